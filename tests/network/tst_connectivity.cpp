/*
 * Checks when the program counts as online and which service address it accepts. The tests climb
 * from the plain rule on connection kinds, to a NetworkInfo built around a fixed probe, to the one
 * that networkInfoProvider() hands out for the whole process. The last group passes addresses
 * through AppConfig's check and reads its settings with and without environment overrides. The
 * environment and the process's probe are shared by the tests, so a test that depends on either
 * sets it first.
 */
#include "core/network/app_config.h"
#include "core/network/network_info.h"
#include "core/network/network_providers.h"
#include "support/testenv.h"

#include <QCoroTask>
#include <QtTest>

using Kinds = QList<ConnectionKind>;

class TestConnectivity : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Wifi, mobile data and cable each make a connection by themselves; VPN, Bluetooth and other
    // do not, not even all three together. A loopback service overrides the kinds: with it an
    // empty list already counts as connected.
    void connectionRule_data()
    {
        QTest::addColumn<Kinds>("kinds");
        QTest::addColumn<bool>("loopbackService");
        QTest::addColumn<bool>("connected");
        using K = ConnectionKind;
        QTest::newRow("nothing") << Kinds{} << false << false;
        QTest::newRow("wifi") << Kinds{K::Wifi} << false << true;
        QTest::newRow("mobile data") << Kinds{K::Mobile} << false << true;
        QTest::newRow("cable alone") << Kinds{K::Ethernet} << false << true;
        QTest::newRow("vpn alone") << Kinds{K::Vpn} << false << false;
        QTest::newRow("bluetooth alone") << Kinds{K::Bluetooth} << false << false;
        QTest::newRow("other alone") << Kinds{K::Other} << false << false;
        QTest::newRow("vpn, bluetooth and other") << Kinds{K::Vpn, K::Bluetooth, K::Other} << false << false;
        QTest::newRow("vpn over cable") << Kinds{K::Vpn, K::Ethernet} << false << true;
        QTest::newRow("other and mobile data") << Kinds{K::Other, K::Mobile} << false << true;
        QTest::newRow("local service, nothing") << Kinds{} << true << true;
        QTest::newRow("local service, vpn alone") << Kinds{K::Vpn} << true << true;
    }
    void connectionRule()
    {
        QFETCH(Kinds, kinds);
        QFETCH(bool, loopbackService);
        QFETCH(bool, connected);
        QCOMPARE(NetworkInfo::connectedFor(kinds, loopbackService), connected);
    }

    // Takes the same rule through the object: the host of the base address supplies what
    // connectionRule passes as a flag. Without a local host the probe's kinds decide, so cable
    // gives true and VPN false; with one, an empty list still gives true.
    void networkInfoAsksItsProbeUnlessTheServiceIsLocal_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<Kinds>("kinds");
        QTest::addColumn<bool>("connected");
        QTest::newRow("public, cable") << QStringLiteral("https://library.tovrel.example/public/api/")
                                       << Kinds{ConnectionKind::Ethernet} << true;
        QTest::newRow("public, vpn") << QStringLiteral("https://library.tovrel.example/public/api/")
                                     << Kinds{ConnectionKind::Vpn} << false;
        QTest::newRow("127.0.0.1, offline") << QStringLiteral("http://127.0.0.1:8080/public/api/") << Kinds{} << true;
        QTest::newRow("localhost, offline") << QStringLiteral("http://localhost/public/api/") << Kinds{} << true;
        QTest::newRow("::1, offline") << QStringLiteral("http://[::1]:9000/public/api/") << Kinds{} << true;
    }
    void networkInfoAsksItsProbeUnlessTheServiceIsLocal()
    {
        QFETCH(QString, base);
        QFETCH(Kinds, kinds);
        QFETCH(bool, connected);
        FixedConnectivityProbe probe(kinds);
        NetworkInfo info(&probe, QUrl(base));
        QCOMPARE(QCoro::waitFor(info.isConnected()), connected);
    }

    void testsCanSwapTheProbeOfTheProcess()
    {
        TestEnv env;
        // A public base, because with a loopback one both probes below would give true and the
        // swap would not show.
        qputenv("TOVREL_API_BASE", "https://library.tovrel.example/public/api/");
        // Runs also when a failed check leaves the function early; a variable left set would reach
        // the tests that follow in this process.
        const auto restore = qScopeGuard([] { qunsetenv("TOVREL_API_BASE"); });

        NetworkInfo *info = networkInfoProvider();
        // The provider hands out one object, so the pointer taken here stays the one to ask after
        // both swaps.
        QCOMPARE(info, networkInfoProvider());
        setConnectivityProbeForTests(std::make_unique<FixedConnectivityProbe>(Kinds{ConnectionKind::Vpn}));
        QVERIFY(!QCoro::waitFor(info->isConnected()));
        // A probe swapped after NetworkInfo was made is the one it asks.
        setConnectivityProbeForTests(std::make_unique<FixedConnectivityProbe>(Kinds{ConnectionKind::Wifi}));
        QVERIFY(QCoro::waitFor(info->isConnected()));
    }

    void aTestCanPlayOfflineAgainstALocalService()
    {
        TestEnv env;
        qputenv("TOVREL_API_BASE", "http://127.0.0.1:1/public/api/");
        const auto restore = qScopeGuard([] { qunsetenv("TOVREL_API_BASE"); });

        setConnectivityProbeForTests(std::make_unique<FixedConnectivityProbe>());
        QVERIFY(QCoro::waitFor(networkInfoProvider()->isConnected()));
        // The second argument false switches off the exemption for a local service: same base,
        // same kind of probe, but now the answer is offline.
        setConnectivityProbeForTests(std::make_unique<FixedConnectivityProbe>(), false);
        QVERIFY(!QCoro::waitFor(networkInfoProvider()->isConnected()));
    }

    // Accepted are https with a host, or http to this machine, and in both cases the path must end
    // in a slash.
    void baseUrlCheck_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << QStringLiteral("https://library.tovrel.example/public/api/") << true;
        QTest::newRow("https with port") << QStringLiteral("https://library.tovrel.example:8443/public/api/") << true;
        QTest::newRow("http to 127.0.0.1") << QStringLiteral("http://127.0.0.1:8080/public/api/") << true;
        QTest::newRow("http to 127.1.2.3") << QStringLiteral("http://127.1.2.3/public/api/") << true;
        QTest::newRow("http to localhost") << QStringLiteral("http://localhost:8080/public/api/") << true;
        QTest::newRow("http to LocalHost") << QStringLiteral("http://LocalHost/public/api/") << true;
        QTest::newRow("http to [::1]") << QStringLiteral("http://[::1]:8080/public/api/") << true;
        QTest::newRow("http to a public host") << QStringLiteral("http://library.tovrel.example/public/api/") << false;
        QTest::newRow("http to a LAN address") << QStringLiteral("http://192.168.1.10/public/api/") << false;
        QTest::newRow("http to a host named like loopback")
            << QStringLiteral("http://127.0.0.1.evil.example/public/api/") << false;
        QTest::newRow("http to localhost.example") << QStringLiteral("http://localhost.example/public/api/") << false;
        QTest::newRow("ftp to localhost") << QStringLiteral("ftp://localhost/public/api/") << false;
        // Resolving books against .../public/api replaces the last segment and gives
        // .../public/books; with the slash it gives .../public/api/books.
        QTest::newRow("no trailing slash") << QStringLiteral("https://library.tovrel.example/public/api") << false;
        QTest::newRow("local, no trailing slash") << QStringLiteral("http://127.0.0.1:8080/public/api") << false;
        QTest::newRow("no host") << QStringLiteral("https:///public/api/") << false;
        QTest::newRow("not an address") << QStringLiteral("library") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void baseUrlCheck()
    {
        QFETCH(QString, base);
        QFETCH(bool, accepted);
        const std::optional<QString> problem = AppConfig::problem(QUrl(base));
        // No value means accepted; a refused address must also come with a text that says
        // something.
        QCOMPARE(!problem.has_value(), accepted);
        if (problem)
            QVERIFY(!problem->isEmpty());
    }

    void environmentOverridesTheCompiledSettings()
    {
        // A value inherited from the shell would otherwise hide the compiled-in one.
        qunsetenv("TOVREL_API_BASE");
        qunsetenv("TOVREL_SITE_URL");
        QCOMPARE(AppConfig::apiBase(), QUrl(QString::fromUtf8(TOVREL_DEFAULT_API_BASE)));
        QCOMPARE(AppConfig::siteUrl(), QUrl(QString::fromUtf8(TOVREL_DEFAULT_SITE_URL)));
        // The compiled-in base itself must pass the check.
        QVERIFY(!AppConfig::problem(AppConfig::apiBase()));

        qputenv("TOVREL_API_BASE", "http://127.0.0.1:8080/public/api/");
        qputenv("TOVREL_SITE_URL", "http://127.0.0.1:8081");
        const auto restore = qScopeGuard([] {
            qunsetenv("TOVREL_API_BASE");
            qunsetenv("TOVREL_SITE_URL");
        });
        // The same functions were called above with other results, so the environment has to be
        // read on each call and not remembered from the first.
        QCOMPARE(AppConfig::apiBase(), QUrl(QStringLiteral("http://127.0.0.1:8080/public/api/")));
        QCOMPARE(AppConfig::siteUrl(), QUrl(QStringLiteral("http://127.0.0.1:8081")));
    }
};

QTEST_GUILESS_MAIN(TestConnectivity)
#include "tst_connectivity.moc"
