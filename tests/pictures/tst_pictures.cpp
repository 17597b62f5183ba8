/*
 * Loads pictures through the program's QML item, its viewer and its network manager, and checks
 * both what is shown and what was asked of the network. A local HTTP server plays the picture
 * service, and in some tests also the proxy; its list of requests is the evidence for what left
 * the program. Slots ending in _data supply rows, and the slot of the same name runs once per row.
 * A test that needs files or the network builds its TestEnv first, then files, server or manager,
 * and last the item or request. State that outlives a test, such as the picture deadline, the
 * message handler and an environment variable, is put back by scope guards.
 */
#include "core/services/image_cache.h"
#include "core/services/paths.h"
#include "core/services/rounded_image.h"
#include "support/http_test_server.h"
#include "support/qml_harness.h"
#include "support/testenv.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickItem>
#include <QtTest>

#include <memory>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
// Encodes a small picture in memory, so that no test depends on a file for its server's answer.
// QBuffer has no file name to tell the format from, which is why save() is given "PNG" outright.
QByteArray png()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture as a server without any cache headers sends it.
HttpTestServer::Reply pictureReply()
{
    return HttpTestServer::Reply{200, {{"Content-Type", "image/png"}}, png(), false};
}

// Makes a 20 x 20 picture item without a parent, so the caller owns it. The source goes in as an
// initial property and is there before the item completes, as it would be in a QML file. Keep the
// result declared after the harness: it is then destroyed before the engine that made it.
std::unique_ptr<RoundedImage> picture(QmlHarness &ui, const QUrl &source)
{
    QQmlComponent component(&ui.engine());
    component.setData("import Tovrel\nRoundedImage { width: 20; height: 20 }",
                      QUrl(QStringLiteral("qrc:/Tovrel/tests/picture.qml")));
    std::unique_ptr<RoundedImage> item(
        qobject_cast<RoundedImage *>(component.createWithInitialProperties({{QStringLiteral("source"), source}})));
    // Null covers QML that does not compile as well as a root object of another type; the
    // component's text is logged because the caller sees just the null pointer.
    if (!item)
        qWarning().noquote() << component.errorString();
    return item;
}

// Waits up to ten seconds for the item to leave Loading, running the event loop meanwhile so that
// replies can arrive. On a time-out it returns Loading, which no caller expects, so the comparison
// there fails instead of the test hanging. The item must not be null.
RoundedImage::Status settled(RoundedImage *item)
{
    if (!QTest::qWaitFor([item] { return item->status() != RoundedImage::Loading; }, 10000))
        return RoundedImage::Loading;
    return item->status();
}

// The target of a request as absolute address, whether it came to the server as to a proxy
// (absolute form) or as to the origin.
QUrl targetOf(const HttpTestServer::Request &request, quint16 port)
{
    if (request.method == "CONNECT")
        return QUrl(QStringLiteral("https://") + QString::fromLatin1(request.target));
    // A bare path means the request came straight to the server; the address is completed with the
    // server's own port, so both ways of arriving compare equal.
    if (request.target.startsWith('/'))
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port) + QString::fromLatin1(request.target));
    return QUrl(QString::fromLatin1(request.target));
}

// Walks the visual tree depth first, root included, and returns the matches in that order.
// inherits() finds C++ classes by exact name, while a type written in QML has a generated class
// name with a suffix, hence the prefix test. The prefix also matches longer names that begin the
// same way.
QList<QQuickItem *> itemsOf(QQuickItem *root, const char *type)
{
    QList<QQuickItem *> found;
    if (root->inherits(type) || QByteArray(root->metaObject()->className()).startsWith(type))
        found << root;
    for (QQuickItem *child : root->childItems())
        found += itemsOf(child, type);
    return found;
}

// Messages counted since the last reset. It is global because a message handler is a plain
// function and can capture nothing; a test that reads it sets it to zero first.
int internalProblems = 0;
// The handler that was in place before. countInternalProblems calls it without a check, so it must
// be set while that function is installed.
QtMessageHandler previousHandler = nullptr;
// Counts and then passes the message on unchanged, so that Qt Test still sees it for its log and
// its expected messages.
void countInternalProblems(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("Internal problem")))
        ++internalProblems;
    previousHandler(type, context, message);
}
} // namespace

// Has no members and no init or cleanup slots: a test's surroundings are local variables, torn
// down in reverse order of declaration when it ends or when a failed check returns early.
class TestPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A picture seen once shows from the cache at once, online or with its server gone, even
    // though the server said nothing about how long it may be kept.
    void seenPicturesShowWithoutTheServer()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        // Held by pointer so that the server can be destroyed in the middle of the test while the
        // harness lives on.
        auto server = std::make_unique<HttpTestServer>();
        server->setReply("/seen.png", pictureReply());
        // Both addresses are taken while the server exists, since they carry its port and are
        // still needed after it is gone.
        const QUrl seen = server->url(QStringLiteral("/seen.png"));
        const QUrl unseen = server->url(QStringLiteral("/unseen.png"));

        auto first = picture(ui, seen);
        QVERIFY(first);
        QCOMPARE(settled(first.get()), RoundedImage::Ready);
        QCOMPARE(server->requests().size(), 1);

        // Online: shown from the cache, the server is not asked again.
        auto again = picture(ui, seen);
        QCOMPARE(settled(again.get()), RoundedImage::Ready);
        QCOMPARE(server->requests().size(), 1);

        server.reset(); // the service is gone: its port refuses connections
        auto offline = picture(ui, seen);
        QCOMPARE(settled(offline.get()), RoundedImage::Ready);
        // The counterpart to the check above: an address never fetched has to fail, which shows
        // that the server is really out of reach and that the other picture came from the cache.
        auto never = picture(ui, unseen);
        QCOMPARE(settled(never.get()), RoundedImage::Error);
    }

    // Addresses are used as the service wrote them, as QML hands them over (a text given to the
    // picture's source): a space or a Kurdish letter in the path is encoded, not refused.
    void addressesThatNeedEncodingAreShown_data()
    {
        // "path" is the text as the service would write it; "requested" is the percent-encoded
        // form that has to arrive at the server.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("requested");
        QTest::newRow("space") << "/files/covers/cover art/b1.png" << QByteArray("/files/covers/cover%20art/b1.png");
        // Four letters of two UTF-8 bytes each give eight escapes; the first letter, for instance,
        // becomes %D9%88.
        QTest::newRow("Kurdish") << "/files/covers/وێنە.png"
                                 << QByteArray("/files/covers/%D9%88%DB%8E%D9%86%DB%95.png");
    }
    void addressesThatNeedEncodingAreShown()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, requested);
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        HttpTestServer server;
        // The picture is registered under the encoded path, so a request spelled differently would
        // not be given it.
        server.setReply(requested, pictureReply());
        QQmlComponent component(&ui.engine());
        // The address passes through a string property and a binding, so QML itself turns text
        // into a URL. Handing over a QUrl from C++, as picture() does, would skip the conversion
        // under test.
        component.setData("import Tovrel\nRoundedImage { width: 20; height: 20; property string link; source: link }",
                          QUrl(QStringLiteral("qrc:/Tovrel/tests/picture.qml")));
        // Owns the root object whatever its type turns out to be; the cast below merely looks at
        // it.
        std::unique_ptr<QObject> made(component.createWithInitialProperties(
            {{QStringLiteral("link"), QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(path)}}));
        auto *item = qobject_cast<RoundedImage *>(made.get());
        QVERIFY2(item, qPrintable(component.errorString()));
        QCOMPARE(settled(item), RoundedImage::Ready);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().path, requested);
    }

    // Engines share one factory that the program owns; the managers it makes belong to the
    // engine's objects that ask for them.
    void oneFactoryForTheProgram()
    {
        TestEnv env;
        QQmlNetworkAccessManagerFactory *factory = ImageCache::factory();
        QVERIFY(factory);
        QCOMPARE(ImageCache::factory(), factory);
        QObject owner;
        // QPointer does not own the manager. Its parent does, so it is deleted along with owner
        // when the test ends.
        QPointer<QNetworkAccessManager> manager = factory->create(&owner);
        QVERIFY(manager);
        QCOMPARE(manager->parent(), &owner);
    }

    // Only the program's own pictures are read from the disk: built-in ones, and regular files
    // inside its data folder. Nothing else local is opened (a FIFO would hang the window).
    void localPictures_data()
    {
        // The names are shorthand: "data:" and "outside:" stand for folders that exist only once
        // the test has built its TestEnv, and are replaced there. Other names are taken as
        // complete addresses.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        QTest::newRow("picture in the data folder") << "data:cover.png" << true;
        QTest::newRow("built-in picture") << "qrc:/assets/images/logo.png" << true;
        QTest::newRow("picture outside") << "outside:cover.png" << false;
        QTest::newRow("system file") << "file:///etc/passwd" << false;
        QTest::newRow("standard input") << "file:///dev/stdin" << false;
#ifdef Q_OS_UNIX // Windows has no FIFOs among its files
        QTest::newRow("FIFO outside") << "outside:pipe" << false;
        QTest::newRow("FIFO in the data folder") << "data:pipe" << false;
#endif
#ifndef Q_OS_WIN // QFile::link makes a shell shortcut there: a plain file that no file call follows
        // By its path this file lies in the data folder; it is refused because the link leads out
        // of it.
        QTest::newRow("link in the data folder to a picture outside") << "data:escape.png" << false;
#endif
        QTest::newRow("climbing out of the data folder") << "data:../outside/cover.png" << false;
        // With nothing after the prefix the path is the folder itself, which is inside but no
        // regular file.
        QTest::newRow("data folder itself") << "data:" << false;
        QTest::newRow("missing file in the data folder") << "data:missing.png" << false;
    }
    void localPictures()
    {
        QFETCH(QString, name);
        TestEnv env;
        // Asked for after TestEnv is built, so that the files below land in the folder of this
        // test.
        const QString data = Paths::dataDir();
        const QString outside = env.root() + QStringLiteral("/outside");
        QVERIFY(QDir().mkpath(outside));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(data + QStringLiteral("/cover.png")));
        QVERIFY(image.save(outside + QStringLiteral("/cover.png")));
#ifdef Q_OS_UNIX
        // Opening a FIFO for reading blocks until someone writes to it, and nobody does here. An
        // item that tried to open one would therefore hang instead of failing.
        QCOMPARE(::mkfifo(QFile::encodeName(data + QStringLiteral("/pipe")).constData(), 0600), 0);
        QCOMPARE(::mkfifo(QFile::encodeName(outside + QStringLiteral("/pipe")).constData(), 0600), 0);
#endif
        // The files, pipes and link are made for every row, so the rows differ in nothing but the
        // address asked for.
        QVERIFY(QFile::link(outside + QStringLiteral("/cover.png"), data + QStringLiteral("/escape.png")));

        QUrl source;
        // Cuts off the prefix by its length, 5 for "data:" and 8 for "outside:". So "data:pipe"
        // becomes the file "pipe" in the data folder.
        if (name.startsWith(QLatin1String("data:")))
            source = QUrl::fromLocalFile(data + QLatin1Char('/') + name.mid(5));
        else if (name.startsWith(QLatin1String("outside:")))
            source = QUrl::fromLocalFile(outside + QLatin1Char('/') + name.mid(8));
        else
            source = QUrl(name);
        // The path check is tested by itself before any picture is loaded. Among the local rows a
        // single one counts as inside: links, pipes, folders and missing files do not. Built-in
        // pictures have no local path and skip this.
        if (source.isLocalFile())
            QCOMPARE(Paths::isInsideDataDir(source.toLocalFile()),
                     QTest::currentDataTag() == QByteArray("picture in the data folder"));

        QmlHarness ui;
        // Has to be announced before the item is made, since loading may start at once. Qt Test
        // fails a test whose announced message does not come, so this line also demands the
        // warning for each refused row.
        if (!name.startsWith(QLatin1String("qrc:")) && !name.startsWith(QLatin1String("data:cover")))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused local picture")));
        auto item = picture(ui, source);
        QVERIFY(item);
        QFETCH(bool, shown);
        QCOMPARE(settled(item.get()), shown ? RoundedImage::Ready : RoundedImage::Error);
    }

    // A cover of the data folder is decoded once for every card that shows it, and read anew
    // when it is written anew.
    void aCoverWrittenAnewIsShownAnew()
    {
        TestEnv env;
        const QString path = Paths::dataDir() + QStringLiteral("/images/7.png");
        QVERIFY(QDir().mkpath(Paths::dataDir() + QStringLiteral("/images")));
        // The two versions differ in shape, 4 x 6 and 8 x 3, so sourceSize() alone tells which one
        // an item holds.
        QImage first(4, 6, QImage::Format_RGB32);
        first.fill(Qt::red);
        QVERIFY(first.save(path));
        QmlHarness ui;
        auto card = picture(ui, QUrl::fromLocalFile(path));
        auto again = picture(ui, QUrl::fromLocalFile(path));
        QCOMPARE(settled(again.get()), RoundedImage::Ready);
        QCOMPARE(again->sourceSize(), QSize(4, 6));

        QImage second(8, 3, QImage::Format_RGB32);
        second.fill(Qt::blue);
        // Written over the same path, so the address gives no hint that the content has changed.
        QVERIFY(second.save(path));
        auto renewed = picture(ui, QUrl::fromLocalFile(path));
        QCOMPARE(settled(renewed.get()), RoundedImage::Ready);
        QCOMPARE(renewed->sourceSize(), QSize(8, 3));
        QCOMPARE(card->sourceSize(), QSize(4, 6)); // a card already shown keeps its picture
    }

    // A large cover is decoded at the size its box shows, not whole, and again larger once the
    // box grows; a picture smaller than its box stays whole.
    void aCoverIsDecodedAtTheSizeItIsShown()
    {
        TestEnv env;
        QVERIFY(QDir().mkpath(Paths::dataDir() + QStringLiteral("/images")));
        const QString large = Paths::dataDir() + QStringLiteral("/images/large.jpg");
        // Sides of 2 to 3, far larger than the 20 x 20 box, so a picture decoded whole is easy to
        // tell from a reduced one.
        QImage cover(1200, 1800, QImage::Format_RGB32);
        cover.fill(Qt::darkGreen);
        QVERIFY(cover.save(large, "JPG"));
        QmlHarness ui;
        auto card = picture(ui, QUrl::fromLocalFile(large)); // a box of 20 x 20
        QCOMPARE(settled(card.get()), RoundedImage::Ready);
        // The upper bound shows that the cover was reduced, the lower one that it still fills the
        // width of the box. The exact size is left open.
        QVERIFY2(card->sourceSize().width() <= 256 && card->sourceSize().width() >= 20,
                 qPrintable(QStringLiteral("%1").arg(card->sourceSize().width())));
        // Compares the 2 to 3 shape without division: the whole cover gives 1800 * 2 = 1200 * 3 =
        // 3600, and a reduced one has to balance in the same way.
        QCOMPARE(card->sourceSize().height() * 2, card->sourceSize().width() * 3); // its shape kept

        card->setSize(QSizeF(400, 600));
        // Polled, because the larger version may arrive some time after the resize. It must cover
        // the new width of 400 and still stay below the full 1200.
        QTRY_VERIFY(card->sourceSize().width() >= 400);
        QVERIFY(card->sourceSize().width() < 1200);
        QCOMPARE(card->status(), RoundedImage::Ready);

        QImage small(30, 10, QImage::Format_RGB32);
        small.fill(Qt::blue);
        const QString smallPath = Paths::dataDir() + QStringLiteral("/images/small.png");
        QVERIFY(small.save(smallPath));
        // The box is again 20 x 20, and the picture must come back at its own 30 x 10, neither
        // reduced nor enlarged.
        auto other = picture(ui, QUrl::fromLocalFile(smallPath));
        QCOMPARE(settled(other.get()), RoundedImage::Ready);
        QCOMPARE(other->sourceSize(), QSize(30, 10));
    }

    // Where the program may write or delete: inside its data folder, links on the way resolved.
    void placesForWriting_data()
    {
        // The rows together give the rule: the folder that holds the path must exist and, with its
        // links resolved, lie in the data folder. The last part of the path is not followed and
        // need not exist.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("placed");
        QTest::newRow("a new file in the data folder") << "data:books/new.pdf" << true;
        QTest::newRow("the data folder's own file") << "data:new.pdf" << true;
        QTest::newRow("a link in the data folder (removed, not followed)") << "data:link.png" << true;
        QTest::newRow("climbing out") << "data:books/../../outside/x.pdf" << false;
#ifndef Q_OS_WIN // as above: the shortcut is a file, not a folder that leads outside
        QTest::newRow("a folder that is a link to outside") << "data:away/x.pdf" << false;
#endif
        QTest::newRow("outside") << "outside:x.pdf" << false;
        QTest::newRow("relative") << "relative:books/x.pdf" << false;
        // The same kind of path as the first row, but its folder is never made, so there is
        // nothing to resolve.
        QTest::newRow("a folder that does not exist") << "data:nowhere/x.pdf" << false;
        QTest::newRow("empty") << "" << false;
    }
    void placesForWriting()
    {
        QFETCH(QString, path);
        QFETCH(bool, placed);
        TestEnv env;
        const QString data = Paths::dataDir();
        const QString outside = env.root() + QStringLiteral("/outside");
        // "books" has to be there for the new file in it to be accepted, and so that the climbing
        // row starts from a real folder.
        QVERIFY(QDir().mkpath(outside) && QDir().mkpath(data + QStringLiteral("/books")));
        QVERIFY(QFile::link(outside, data + QStringLiteral("/away")));
        // The target x.png is never created, so the link dangles; it is accepted all the same
        // because its own place is what counts.
        QVERIFY(QFile::link(outside + QStringLiteral("/x.png"), data + QStringLiteral("/link.png")));
        // Replaces the shorthand as in localPictures(). "relative:" is simply dropped, leaving
        // "books/x.pdf", and the empty row matches no prefix and stays empty.
        if (path.startsWith(QLatin1String("data:")))
            path = data + QLatin1Char('/') + path.mid(5);
        else if (path.startsWith(QLatin1String("outside:")))
            path = outside + QLatin1Char('/') + path.mid(8);
        else if (path.startsWith(QLatin1String("relative:")))
            path = path.mid(9);
        QCOMPARE(Paths::isPlacedInDataDir(path), placed);
    }

    // The zoomable viewer (the gallery, a post's picture) shows network and built-in pictures
    // and never reads a local file a link names.
    void viewerReadsNoLocalFile_data()
    {
        QTest::addColumn<QString>("source");
        // Refused sources are expected to end as Null and not as an error: the viewer is left as
        // if it had no source at all.
        QTest::addColumn<int>("status"); // Image.Null = 0, Image.Ready = 1
        QTest::newRow("system file") << "file:///etc/passwd" << 0;
#ifdef Q_OS_UNIX
        QTest::newRow("FIFO") << "fifo" << 0;
#endif
        QTest::newRow("network picture") << "network" << 1;
        QTest::newRow("built-in picture") << "qrc:/assets/images/logo.png" << 1;
    }
    void viewerReadsNoLocalFile()
    {
        QFETCH(QString, source);
        TestEnv env;
        HttpTestServer server;
        server.setReply("/p.png", pictureReply());
        // The words "network" and "fifo" are placeholders, since the port and the folder are known
        // only while the test runs.
        if (source == QLatin1String("network"))
            source = server.url(QStringLiteral("/p.png")).toString();
        if (source == QLatin1String("fifo")) {
            source = QUrl::fromLocalFile(env.root() + QStringLiteral("/pipe")).toString();
#ifdef Q_OS_UNIX
            QCOMPARE(::mkfifo(QFile::encodeName(env.root() + QStringLiteral("/pipe")).constData(), 0600), 0);
#endif
        }
        QmlHarness ui;
        // The source is assigned after the viewer is made, as text put into the script between
        // single quotes, so it must contain none itself. The window's content item is the parent
        // and owns the viewer, so the pointer is not deleted here.
        QObject *viewer =
            ui.run(QStringLiteral("const v = Qt.createQmlObject('import Tovrel; ZoomableImage { width: 100; "
                                  "height: 100 }', root.contentItem); v.source = '%1'; return v")
                       .arg(source))
                .value<QObject *>();
        QVERIFY(viewer);
        QFETCH(int, status);
        QTRY_COMPARE(viewer->property("status").toInt(), status);
        // Null is also the state before anything has loaded, so the first check can pass too
        // early. Looking again after 50 ms catches a load that was merely late.
        QTest::qWait(50);
        QCOMPARE(viewer->property("status").toInt(), status);
        // The network picture is fetched exactly once, and a refused or built-in one leaves no
        // request behind.
        QCOMPARE(server.requests().size(), source.startsWith(QLatin1String("http")) ? 1 : 0);
    }

    // The picture manager keeps the web service's rule for every user of it: https anywhere,
    // plain http only to this machine; nothing else leaves the program. The test server is
    // also the manager's proxy, so it sees every request, even one to another host.
    void pictureAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("seen"); // the request that reaches the network, if any
        // A secure address reaches a proxy as CONNECT, so only host and port are seen.
        QTest::newRow("https elsewhere") << "https://pictures.example/a.png" << true << "https://pictures.example:443";
        QTest::newRow("http elsewhere") << "http://pictures.example/a.png" << false << "";
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:%1/a.png" << true << "http://127.0.0.1:%1/a.png";
        QTest::newRow("http to localhost") << "http://localhost:%1/a.png" << true << "http://localhost:%1/a.png";
        QTest::newRow("local file") << "file:///etc/hostname" << false << "";
        // The host is this machine, so it is the scheme alone that gets this row refused.
        QTest::newRow("ftp") << "ftp://127.0.0.1:%1/a.png" << false << "";
        QTest::newRow("data address") << "data:image/png;base64,iVBORw0KGgo=" << false << "";
        // Three slashes leave the host empty, and https without a host is no exception to the
        // rule.
        QTest::newRow("https without host") << "https:///a.png" << false << "";
    }
    void pictureAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QFETCH(QString, seen);
        TestEnv env;
        HttpTestServer server;
        server.setHandler([&](const HttpTestServer::Request &request) {
            // The server cannot speak for the secure host, so it turns the tunnel down. The reply
            // then fails, but with another error than a refused address, and the row still counts
            // as allowed.
            if (request.method == "CONNECT")
                return HttpTestServer::Reply{502, {}, {}, false};
            return pictureReply();
        });
        // Made without a parent, so the test owns the manager.
        std::unique_ptr<QNetworkAccessManager> manager(ImageCache::createManager(nullptr));
        manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.port()));
        if (!allowed)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused picture address")));
        // Filled in only where there is a placeholder, because QString::arg() warns when it finds
        // none.
        if (address.contains(QLatin1String("%1")))
            address = address.arg(server.port());
        if (seen.contains(QLatin1String("%1")))
            seen = seen.arg(server.port());
        // Declared after the manager and so destroyed before it. The other way round, the manager
        // would delete the reply first, as its child, and the pointer would delete it again.
        std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(QUrl(address))));
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
        // ProtocolUnknownError is the mark of a refused address; whatever else goes wrong with an
        // allowed one does not matter here.
        QCOMPARE(reply->error() == QNetworkReply::ProtocolUnknownError, !allowed);
        QStringList requests;
        for (const auto &request : server.requests())
            requests << targetOf(request, server.port()).toString();
        // Compares the whole list, so a request too many fails the test just as a missing one
        // does. An empty "seen" means that nothing may reach the network.
        QCOMPARE(requests, seen.isEmpty() ? QStringList() : QStringList{seen});
    }

    // A redirect is followed to https, or from this machine to this machine, five times at most.
    void redirects_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("error"); // -1: any error
        QTest::addColumn<QStringList>("seen");
        // The port's placeholder stays open here, because rows are made before the test has a
        // server; redirects() fills it in.
        const QString port = QStringLiteral("http://127.0.0.1:%1");
        QTest::newRow("to plain http elsewhere")
            << "/to-plain" << int(QNetworkReply::InsecureRedirectError) << QStringList{port + "/to-plain"};
        QTest::newRow("to https elsewhere") // the proxy turns it down; what matters is that it went
            << "/to-secure" << -1 << QStringList{port + "/to-secure", "https://pictures.example:443"};
        QTest::newRow("within this machine, relative")
            << "/hop/1" << int(QNetworkReply::NoError) << QStringList{port + "/hop/1", port + "/hop/0"};
        // Five redirects make six requests, /hop/5 down to /hop/0, and the last one brings the
        // picture. In the loop arg(n) binds to the second text alone, so the placeholder for the
        // port survives.
        QStringList five;
        for (int n = 5; n >= 0; --n)
            five << port + QStringLiteral("/hop/%1").arg(n);
        QTest::newRow("five hops") << "/hop/5" << int(QNetworkReply::NoError) << five;
        // Also six requests, but they end at /hop/1: its answer would be the sixth redirect, and
        // that one is not followed.
        QStringList six;
        for (int n = 6; n >= 1; --n)
            six << port + QStringLiteral("/hop/%1").arg(n);
        QTest::newRow("six hops") << "/hop/6" << int(QNetworkReply::TooManyRedirectsError) << six;
    }
    void redirects()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, seen);
        TestEnv env;
        HttpTestServer server;
        server.setHandler([&](const HttpTestServer::Request &request) {
            // Requests come in proxy form or directly; after this step the handler need not care
            // which.
            const QUrl target = targetOf(request, server.port());
            const auto moved = [](const QByteArray &to) {
                return HttpTestServer::Reply{302, {{"Location", to}}, {}, false};
            };
            // Stands in for every other host: such a request is recorded by the server and then
            // fails, and nothing goes out to the real network.
            if (request.method == "CONNECT" || target.host() != QLatin1String("127.0.0.1"))
                return HttpTestServer::Reply{502, {}, {}, false};
            const QString path = target.path();
            if (path == QLatin1String("/to-plain"))
                return moved("http://pictures.example/a.png");
            if (path == QLatin1String("/to-secure"))
                return moved("https://pictures.example/a.png");
            if (path.startsWith(QLatin1String("/hop/"))) {
                // The number in the path is how many redirects are left. /hop/2 sends to /hop/1,
                // that to /hop/0, and 0 gives the picture. The Location is a bare path, so
                // relative redirects are tested as well.
                const int left = path.mid(5).toInt();
                return left > 0 ? moved("/hop/" + QByteArray::number(left - 1)) : pictureReply();
            }
            return HttpTestServer::Reply{404, {}, {}, false};
        });
        std::unique_ptr<QNetworkAccessManager> manager(ImageCache::createManager(nullptr));
        manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.port()));
        if (QTest::currentDataTag() == QByteArray("to plain http elsewhere"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused picture redirect")));
        std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(server.url(start))));
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
        QFETCH(int, error);
        // Which error a declined tunnel gives is of no interest, so that row asks for some error
        // and leaves the proof to the list of requests.
        if (error < 0)
            QVERIFY(reply->error() != QNetworkReply::NoError);
        else
            QCOMPARE(int(reply->error()), error);
        QStringList requests;
        for (const auto &request : server.requests())
            requests << targetOf(request, server.port()).toString();
        for (QString &expected : seen)
            expected = expected.arg(server.port());
        QCOMPARE(requests, seen);
    }

    // An answer past the size cap is dropped as it arrives, whether its length is announced or
    // not; a small picture still comes through.
    void oversizedAnswersFail_data()
    {
        QTest::addColumn<HttpTestServer::Reply>("reply");
        QTest::addColumn<bool>("whole");
        QTest::newRow("a small picture") << pictureReply() << true;
        // Announces 31,457,280 bytes and sends just a small picture. The request has to fail on
        // the announced length, since the rest never comes.
        QTest::newRow("30 MB announced, then silence")
            << HttpTestServer::Reply::stall(png(), qint64(30) * 1024 * 1024) << false;
        // Here 22,020,096 bytes are really sent, so the limit has to act on the amount received or
        // announced.
        QTest::newRow("21 MB sent") << HttpTestServer::Reply{200,
                                                             {{"Content-Type", "image/png"}},
                                                             QByteArray(21 * 1024 * 1024, 'x'),
                                                             false}
                                    << false;
    }
    void oversizedAnswersFail()
    {
        QFETCH(HttpTestServer::Reply, reply);
        QFETCH(bool, whole);
        TestEnv env;
        HttpTestServer server;
        server.setReply("/a.png", reply);
        std::unique_ptr<QNetworkAccessManager> manager(ImageCache::createManager(nullptr));
        if (!whole)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("picture larger than")));
        std::unique_ptr<QNetworkReply> answer(manager->get(QNetworkRequest(server.url(QStringLiteral("/a.png")))));
        QVERIFY(QTest::qWaitFor([&] { return answer->isFinished(); }, 10000));
        QCOMPARE(answer->error() == QNetworkReply::NoError, whole);
        // Checked besides the error: what can still be read from a dropped answer must not decode
        // to a picture, and the small one must.
        QCOMPARE(!ImageCache::decode(answer->readAll()).isNull(), whole);
    }

    // A picture that comes a byte at a time, never silent long enough for the stall time-out,
    // fails at its deadline.
    void aDrippingPictureEndsAtItsDeadline()
    {
        TestEnv env;
        HttpTestServer server;
        server.setReply("/a.png", HttpTestServer::Reply::drip(pictureReply(), 100));
        // The deadline is set for the whole process, and before the manager is made and the
        // request starts. The guard below restores the default even if a check returns early, so
        // later tests keep the normal limit.
        ImageCache::setDeadlineMs(1000);
        const auto restore = qScopeGuard([] { ImageCache::setDeadlineMs(ImageCache::kDeadlineMs); });
        std::unique_ptr<QNetworkAccessManager> manager(ImageCache::createManager(nullptr));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not come whole in time")));
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QNetworkReply> answer(manager->get(QNetworkRequest(server.url(QStringLiteral("/a.png")))));
        QVERIFY(QTest::qWaitFor([&] { return answer->isFinished(); }, 10000));
        QVERIFY(answer->error() != QNetworkReply::NoError);
        // Well below the ten seconds the test is ready to wait and above the deadline of one
        // second, with room for a slow machine.
        QVERIFY(clock.elapsed() < 5000);
    }

    // A picture whose header promises more pixels than the cap is not decoded at all.
    void hugePicturesAreNotDecoded_data()
    {
        // The large rows are bare PPM headers without pixels, so a few bytes can promise 81 or 90
        // million pixels.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("decoded");
        QTest::newRow("9000 x 9000") << QByteArray("P6\n9000 9000\n255\n") << false;
        QTest::newRow("30000 x 3000") << QByteArray("P6\n30000 3000\n255\n") << false;
        QTest::newRow("8 x 8") << png() << true;
    }
    void hugePicturesAreNotDecoded()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, decoded);
        // A header without pixels could fail to decode for other reasons too; the expected warning
        // is what shows that it was turned down for its size.
        if (!decoded)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not decoded")));
        QCOMPARE(!ImageCache::decode(bytes).isNull(), decoded);
    }

    // The home slider, whatever the number of its links, working or failing: its pages are
    // made once and each picture is asked for once, while it stands and while it turns.
    void sliderAsksForEachPictureOnce_data()
    {
        QTest::addColumn<int>("links");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<int>("width");
        for (int n : {1, 2, 3, 5, 6, 7, 10, 11, 12, 15, 20})
            QTest::addRow("%d links", n) << n << false << 1280;
        for (int n : {1, 3, 11, 20})
            QTest::addRow("%d failing links", n) << n << true << 1280;
        for (int n : {3, 7, 11})
            QTest::addRow("%d links, narrow window", n) << n << false << 450;
        QTest::addRow("11 failing links, middle window") << 11 << true << 700;
    }
    void sliderAsksForEachPictureOnce()
    {
        QFETCH(int, links);
        QFETCH(bool, failing);
        QFETCH(int, width);
        TestEnv env;
        HttpTestServer server;
        QByteArray sliders;
        // Builds the list of quoted addresses for the JSON, with a comma before all but the first:
        // "…/slider/0.png","…/slider/1.png".
        for (int i = 0; i < links; ++i)
            sliders += (i ? "," : "") + ('"' + server.url(QStringLiteral("/slider/%1.png").arg(i)).toEncoded() + '"');
        const QByteArray catalogue = R"({"sections":[{"id":1,"name":"a","language":"k","locked":0,)"
                                     R"("orderSection":1,"books_count":1}],"sliders":[)" +
                                     sliders + "]}";
        // Any path outside /slider/ gets the catalogue, so whatever else the program asks for at
        // its start has a valid answer.
        server.setHandler([&](const HttpTestServer::Request &request) {
            if (request.path.startsWith("/slider/"))
                return failing ? HttpTestServer::Reply{404, {}, {}, false} : pictureReply();
            return HttpTestServer::Reply::json(catalogue);
        });
        // Set before the harness is built, so that the program finds the test server's address
        // when it starts.
        qputenv("TOVREL_API_BASE", server.url(QStringLiteral("/public/api/")).toString().toUtf8());
        internalProblems = 0;
        previousHandler = qInstallMessageHandler(countInternalProblems);
        // Declared before the harness and so run after it is gone: messages from closing the
        // window still pass through the counter.
        const auto restore = qScopeGuard([] {
            qInstallMessageHandler(previousHandler);
            qunsetenv("TOVREL_API_BASE");
        });

        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.window()->resize(width, 800);
        ui.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(ui.window()));
        QTRY_VERIFY(ui.find(QStringLiteral("homeCatalogue")));
        const auto carousels = itemsOf(ui.window()->contentItem(), "Carousel");
        // The pages and pictures below are read from this one carousel, so a second one would make
        // the counts meaningless.
        QCOMPARE(carousels.size(), 1);
        QQuickItem *carousel = carousels.first();
        carousel->setProperty("autoPlay", false); // the test turns it, at its own pace
        QTRY_COMPARE(carousel->property("count").toInt(), links);
        // Collects the pictures that exist at this moment. QPointer turns null when its item is
        // deleted, which later shows whether a page was thrown away.
        const auto pictures = [&] {
            QList<QPointer<QQuickItem>> found;
            for (QQuickItem *item : itemsOf(carousel, "RoundedImage"))
                found << item;
            return found;
        };
        const auto allSettled = [&] {
            const auto now = pictures();
            // An empty list has to count as not settled: none_of is true for it, and the wait
            // would end before any page was made.
            return !now.isEmpty() && std::none_of(now.begin(), now.end(), [](const QPointer<QQuickItem> &item) {
                return qobject_cast<RoundedImage *>(item.data())->status() == RoundedImage::Loading;
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(), 10000);
        // The pictures made before the first turn, kept to be compared with those present after
        // the last.
        const QList<QPointer<QQuickItem>> made = pictures();
        for (const auto &item : made)
            QCOMPARE(qobject_cast<RoundedImage *>(item.data())->status(),
                     failing ? RoundedImage::Error : RoundedImage::Ready);

        // Standing still, then two turns.
        QTest::qWait(300);
        const auto turnTo = [carousel](int index) {
            // A turn asked for while one runs is dropped: ask until it is under way.
            QMetaObject::invokeMethod(carousel, "next");
            return carousel->property("currentIndex").toInt() == index;
        };
        // The remainder wraps round at the end: two links go to page 1 and back to 0, three go to
        // 1 and 2. A single link has nowhere to turn and skips the loop.
        for (int turn = 1; links > 1 && turn <= 2; ++turn)
            QTRY_VERIFY_WITH_TIMEOUT(turnTo(turn % links), 10000);
        QTest::qWait(1000); // the last turn comes to rest
        // Pages are made as they come near the middle one, and then kept.
        const int pages = carousel->findChild<QQuickItem *>()->property("count").toInt();
        const int reach = carousel->findChild<QQuickItem *>()->property("reach").toInt();
        // The page in the middle and "reach" pages on either side may exist before the first turn:
        // a reach of 2 allows 5, and fewer if there are fewer pages.
        QVERIFY2(made.size() <= std::min(pages, 2 * reach + 1), qPrintable(QString::number(made.size())));
        QVERIFY(pictures().size() >= made.size());
        // A null pointer here means that an item from before the turns was deleted, even if
        // another has taken its place.
        for (const auto &item : made)
            QVERIFY2(item, "a slider page was made anew");

        // Counts requests by path and leaves out those for the catalogue; a path seen for the
        // first time starts at zero.
        QHash<QByteArray, int> asked;
        for (const auto &request : server.requests()) {
            if (request.path.startsWith("/slider/"))
                ++asked[request.path];
        }
        // Not an equality, because pages that never came near the middle were not made and their
        // pictures not asked for.
        QVERIFY(asked.size() <= links);
        // Holds for failing links as well: a picture answered with 404 must not be asked for again
        // when the slider turns.
        for (auto it = asked.cbegin(); it != asked.cend(); ++it)
            QVERIFY2(
                it.value() == 1,
                qPrintable(QStringLiteral("%1 asked %2 times").arg(QString::fromLatin1(it.key())).arg(it.value())));
        QCOMPARE(internalProblems, 0);
    }
};

// Supplies main() with the application object whose event loop the waits above rely on. The moc
// file is included after it because the Q_OBJECT class is declared in this source file and not in
// a header.
QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
