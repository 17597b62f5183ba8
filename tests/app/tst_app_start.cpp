/*
 * Checks how the program starts: the forced locale, the font family, the gate that holds work back
 * until the first frame, and how stored settings become theme, language and switches. The settings
 * tests follow one order: make a TestEnv, fill the store and override the platform brightness,
 * then call init() and compare what the providers report. Later changes are checked both in the
 * live objects and in the store, since the two may differ on purpose.
 */
#include "app/my_app.h"
#include "app/providers.h"
#include "app/startup.h"
#include "core/registry/provider_registry.h"
#include "core/services/first_frame.h"
#include "core/services/language.h"
#include "core/services/preferences_store.h"
#include "support/testenv.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

// Start-up: what `init` makes of the stored settings, and the theme rules.
class TestAppStart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theLocaleIsEnglishUnitedStatesWhateverTheMachineSays()
    {
        // A default that differs from the expected one is set first; otherwise the test would pass
        // on an en_US machine even if prepare() did nothing.
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        Startup::prepare();
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
        // Number formatting is checked as well as the name, because grouping marks and digits are
        // where another locale would show up to the reader.
        QCOMPARE(QLocale().toString(1234567), QStringLiteral("1,234,567"));
    }

    // The shipped fonts, read in place from the program's resources, are the "kurdish" family:
    // Arabic-script faces first, each with its regular and bold weights.
    void theShippedFontsAreTheKurdishFamily()
    {
        Startup::initialize();
        const QStringList families = QFont::substitutes(QStringLiteral("kurdish"));
        QVERIFY(families.size() >= 2);
        QVERIFY(families.first().contains(QLatin1String("arabic"), Qt::CaseInsensitive));
        for (const QString &family : families) {
            QVERIFY2(QFontDatabase::styles(family).size() >= 2, qPrintable(family));
            QVERIFY(QFontDatabase::writingSystems(family).size() > 0);
        }
        QFont font(QStringLiteral("kurdish"));
        // QFontInfo reports the font actually matched, while QFont::family() would only repeat the
        // requested "kurdish". So this proves that the substitution leads to the first family;
        // letter case is ignored.
        QCOMPARE(QFontInfo(font).family().toLower(), families.first().toLower());
        // This letter is used in Kurdish but not in the Arabic alphabet, so a font made for Arabic
        // alone could lack it.
        QVERIFY(QFontMetrics(font).inFont(QChar(0x06B5))); // ڵ
    }

    // The first-frame gate: open, work runs at once; held, it waits and then runs in the order
    // given, except the work of an object that has gone; work given while it runs runs at once.
    void workWaitsForTheFirstFrame()
    {
        TestEnv env;
        FirstFrame *gate = FirstFrame::instance();
        QStringList done;
        QObject stays;
        gate->after(&stays, [&] { done << QStringLiteral("open"); });
        // Compared right after the call with no event loop in between, so the work must have run
        // inside after() itself.
        QCOMPARE(done, QStringList{QStringLiteral("open")});

        gate->hold();
        auto *goes = new QObject;
        gate->after(&stays, [&] {
            done << QStringLiteral("first");
            gate->after(&stays, [&] { done << QStringLiteral("given while running"); });
        });
        gate->after(goes, [&] { done << QStringLiteral("gone"); });
        gate->after(&stays, [&] { done << QStringLiteral("second"); });
        // Deleted while its work is still queued: "gone" must not appear in the list below.
        delete goes;
        QCOMPARE(done.size(), 1);
        QVERIFY(gate->waiting());
        gate->shown();
        // "given while running" stands before "second": work handed over during the run is carried
        // out on the spot, not put at the end of the queue.
        QCOMPARE(done, (QStringList{QStringLiteral("open"), QStringLiteral("first"),
                                    QStringLiteral("given while running"), QStringLiteral("second")}));
        QVERIFY(!gate->waiting());
    }

    void firstRunWithAnEmptyStore()
    {
        TestEnv env;
        MyApp *app = myAppProvider();
        // Overridden before init() so that the result does not depend on the desktop the test runs
        // on; true means dark.
        app->platformBrightness().setOverride(true);
        app->init();
        QCOMPARE(app->themeNotifier(), MyApp::ThemeMode::System);
        QVERIFY(app->isDark()); // follows the platform
        LanguageController *lang = languageProvider();
        QCOMPARE(lang->currentLanguage(), QStringLiteral("kurdish"));
        QVERIFY(lang->isRtl());
        // The Kurdish text is itself the lookup key, so in Kurdish it comes back unchanged.
        QCOMPARE(lang->t(QStringLiteral("ماڵەوە")), QStringLiteral("ماڵەوە"));
        // From here on, the defaults for keys that were never stored: the PDF switches off, the
        // notifications on, the first page selected.
        QCOMPARE(secPdfProvider()->value(), QVariant(false));
        QCOMPARE(secPdfDarkProvider()->value(), QVariant(false));
        QCOMPARE(allNotifProvider()->value(), QVariant(true));
        QCOMPARE(bookNotifProvider()->value(), QVariant(true));
        QCOMPARE(postNotifProvider()->value(), QVariant(true));
        QCOMPARE(pageIndexProvider()->value(), QVariant(0));
    }

    void storedSettingsApply_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("platformDark");
        QTest::addColumn<MyApp::ThemeMode>("expectedMode");
        QTest::addColumn<bool>("expectedDark");
        QTest::addColumn<QString>("expectedLang");
        QTest::addColumn<bool>("expectedRtl");
        QTest::addColumn<QString>("home");

        // In the first two rows the stored mode contradicts the platform, so the expected darkness
        // can only come from the store. In the third, "sepia" falls back to System and the dark
        // platform then makes it dark.
        QTest::newRow("dark on a light platform, english")
            << "dark"
            << "english" << false << MyApp::ThemeMode::Dark << true << "english" << false << "Home";
        QTest::newRow("light on a dark platform, arabic")
            << "light"
            << "arabic" << true << MyApp::ThemeMode::Light << false << "arabic" << true << "الصفحة الرئيسية";
        QTest::newRow("unexpected mode and language fall back")
            << "sepia"
            << "french" << true << MyApp::ThemeMode::System << true << "kurdish" << true << "ماڵەوە";
    }

    void storedSettingsApply()
    {
        QFETCH(QString, mode);
        QFETCH(QString, lang);
        QFETCH(bool, platformDark);
        TestEnv env;
        PreferencesStore *store = preferencesProvider();
        // The store has to be filled before init(), which is what applies these values.
        store->setString(QStringLiteral("mode"), mode);
        store->setString(QStringLiteral("lang"), lang);
        // Both values are the opposite of their first-run defaults, so a setting that was not read
        // would show. The book switch is left unset and must keep its default of true.
        store->setBool(QStringLiteral("pdf"), true);
        store->setBool(QStringLiteral("notifPost"), false);
        MyApp *app = myAppProvider();
        app->platformBrightness().setOverride(platformDark);
        app->init();

        // QTEST compares with the named column of the current data row.
        QTEST(app->themeNotifier(), "expectedMode");
        QTEST(app->isDark(), "expectedDark");
        QTEST(languageProvider()->currentLanguage(), "expectedLang");
        QTEST(languageProvider()->isRtl(), "expectedRtl");
        QCOMPARE(languageProvider()->checkEnglish(), !languageProvider()->isRtl());
        QTEST(languageProvider()->t(QStringLiteral("ماڵەوە")), "home");
        QCOMPARE(secPdfProvider()->value(), QVariant(true));
        QCOMPARE(postNotifProvider()->value(), QVariant(false));
        QCOMPARE(bookNotifProvider()->value(), QVariant(true));
    }

    void systemModeFollowsThePlatformWhileRunning()
    {
        TestEnv env;
        MyApp *app = myAppProvider();
        app->platformBrightness().setOverride(false);
        app->init();
        // The spy is attached after init(), so signals sent during start-up do not disturb the
        // count of one.
        QSignalSpy spy(app, &MyApp::isDarkChanged);
        app->platformBrightness().setOverride(true);
        QVERIFY(app->isDark());
        QCOMPARE(spy.count(), 1);

        // Once a mode is chosen, the platform no longer matters.
        app->chooseThemeMode(QStringLiteral("light"));
        // The platform is dark at this point, so it goes to light and back to dark. Ending on dark
        // matters: a light end would agree with the chosen mode and prove nothing.
        app->platformBrightness().setOverride(false);
        app->platformBrightness().setOverride(true);
        QVERIFY(!app->isDark());
        QCOMPARE(preferencesProvider()->getString(QStringLiteral("mode")), QStringLiteral("light"));
    }

    // Starting from System on a dark platform, the first press gives Light and the second an
    // explicit Dark; it does not return to System. Each press must also reach the store as text.
    void themeButtonTurnsSystemIntoLightAndBack()
    {
        TestEnv env;
        MyApp *app = myAppProvider();
        app->platformBrightness().setOverride(true);
        app->init();
        app->toggleTheme();
        QCOMPARE(app->themeNotifier(), MyApp::ThemeMode::Light);
        QVERIFY(!app->isDark());
        QCOMPARE(preferencesProvider()->getString(QStringLiteral("mode")), QStringLiteral("light"));
        app->toggleTheme();
        QCOMPARE(app->themeNotifier(), MyApp::ThemeMode::Dark);
        QVERIFY(app->isDark());
        QCOMPARE(preferencesProvider()->getString(QStringLiteral("mode")), QStringLiteral("dark"));
    }

    void updateLangStoresAndApplies()
    {
        TestEnv env;
        LanguageController *lang = languageProvider();
        QSignalSpy spy(lang, &LanguageController::changed);
        lang->updateLang(*preferencesProvider(), QStringLiteral("english"));
        QCOMPARE(spy.count(), 1);
        QVERIFY(lang->checkEnglish());
        // Asked through Qt's own translate function, which shows that texts looked up outside
        // LanguageController follow the change too.
        QCOMPARE(QCoreApplication::translate("Any", "کتێبەکانم"), QStringLiteral("My books"));
        // An unexpected code applies Kurdish although it stays stored.
        lang->updateLang(*preferencesProvider(), QStringLiteral("klingon"));
        QCOMPARE(lang->currentLanguage(), QStringLiteral("kurdish"));
        // The raw code stays in the store although Kurdish is applied, so the stored text must not
        // be taken for the language in use.
        QCOMPARE(preferencesProvider()->getString(QStringLiteral("lang")), QStringLiteral("klingon"));
    }
};

// The font checks need a GUI application object, which this macro creates before the tests run;
// the guiless variant would not do.
QTEST_MAIN(TestAppStart)
#include "tst_app_start.moc"
