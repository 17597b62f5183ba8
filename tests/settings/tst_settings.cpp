/*
 * Runs Qt Test cases against the settings page, some through SettingsPageModel alone and some by
 * clicking in a real QML window. Each test creates its TestEnv before touching the shared
 * providers, makes a choice, then compares three views of it: the stored text, the live app state
 * and what the page shows. The window tests go through showSettings, which loads the stored
 * settings and switches to the settings tab, and then use choose or click on items found by object
 * name. BrowserSpy must exist before a link is opened, since it takes over web links for as long
 * as it lives.
 */
#include "app/my_app.h"
#include "app/providers.h"
#include "core/network/app_config.h"
#include "core/network/web_address.h"
#include "core/registry/provider_registry.h"
#include "core/services/hijri.h"
#include "core/services/language.h"
#include "core/services/preferences_store.h"
#include "features/settings/settings_page_model.h"
#include "support/qml_harness.h"
#include "support/testenv.h"

#include <QDesktopServices>
#include <QQuickItem>
#include <QtTest>

namespace {
// Stands in for the web browser: remembers what it was asked to open.
class BrowserSpy : public QObject
{
    Q_OBJECT
public:
    BrowserSpy()
    {
        // Qt keeps one handler per scheme, so both are registered. The slot is looked up by its
        // name as text, which is why the class needs Q_OBJECT and why renaming the slot means
        // changing these strings too.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~BrowserSpy() override
    {
        // Unregistering here keeps Qt from calling a destroyed object when a later test opens a
        // link.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    // Kept in the order of the calls, so a test can compare the whole list and notice an extra or
    // missing link.
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// The marker text keeps a missing key apart from a stored empty string, and shows up readably in a
// failed comparison.
QString stored(const char *key)
{
    return preferencesProvider()->getString(QString::fromLatin1(key)).value_or(QStringLiteral("<absent>"));
}

// Null when no object has that name or when the object found is not a visual item; the cast
// accepts a null pointer.
QQuickItem *item(QmlHarness &ui, const QString &name)
{
    return qobject_cast<QQuickItem *>(ui.find(name));
}

// Opens a drop-down field of the page and clicks its entry at `index`.
void choose(QmlHarness &ui, const QString &field, int index)
{
    click(ui, item(ui, field));
    QQuickItem *entry = nullptr;
    // Entry names are built from the field's name and the index, so field "languageField" with
    // index 2 looks for "languageFieldChoice2". Existing is not enough: the entry must be visible
    // and have a height before a click can land on it. The macro leaves the function with a bare
    // return, so this helper has to return void.
    QTRY_VERIFY((entry = item(ui, field + QStringLiteral("Choice%1").arg(index))) && entry->isVisible() &&
                entry->height() > 0);
    QTest::qWait(50); // the popup's opening
    click(ui, entry);
}

// The settings tab shown in a window, with the stored settings loaded.
QQuickItem *showSettings(QmlHarness &ui)
{
    // Settings are loaded before the window is shown, so the page is first drawn with the stored
    // language and mode.
    myAppProvider()->init();
    ui.window()->show();
    if (!QTest::qWaitForWindowExposed(ui.window()))
        return nullptr;
    pageIndexProvider()->setValue(3);
    // The tab's page as the shell shows it (a page it replaced may still await deletion).
    QObject *loader = ui.find(QStringLiteral("tabPage"));
    // Polled with qWaitFor because this function returns a pointer, which the QTRY macros' bare
    // return would not allow. The page is taken from the loader on each pass, and its object name
    // is checked so that another tab's page is not accepted. Without a loader the result is null
    // after the timeout.
    QQuickItem *page = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            page = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
            return page && page->objectName() == QLatin1String("settingsPage");
        },
        5000);
    // One pass of the event loop, which also carries out deferred deletions, so that later lookups
    // by name do not meet items of a replaced page.
    QTest::qWait(0);
    return page;
}
} // namespace

// The test runner calls each private slot, and a slot ending in _data supplies the rows for the
// test of the same name. TestEnv is declared ahead of the models and windows in every test, so it
// is destroyed after them.
class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The mode field shows the stored mode's name in the current language, with no entry chosen.
    void modeTextPerStoredMode_data()
    {
        QTest::addColumn<QString>("mode"); // empty: nothing stored
        QTest::addColumn<QString>("kurdish");
        QTest::addColumn<QString>("english");
        QTest::newRow("absent") << QString() << "سیستەم"
                                << "System";
        QTest::newRow("system") << "system"
                                << "سیستەم"
                                << "System";
        QTest::newRow("dark") << "dark"
                              << "دۆخی تاریک"
                              << "Dark mode";
        QTest::newRow("light") << "light"
                               << "دۆخی ڕوناک"
                               << "Light mode";
        // Only the exact codes count. "sepia" is no code at all, and "Dark mode" in the next row
        // is a label rather than the code "dark", so both show the text for system.
        QTest::newRow("unexpected text") << "sepia"
                                         << "سیستەم"
                                         << "System";
        QTest::newRow("a label stored by an old version") << "Dark mode"
                                                          << "سیستەم"
                                                          << "System";
    }
    void modeTextPerStoredMode()
    {
        QFETCH(QString, mode);
        TestEnv env;
        // The row with an empty mode writes nothing, so it covers a missing key and not a key
        // holding empty text.
        if (!mode.isEmpty())
            preferencesProvider()->setString(QStringLiteral("mode"), mode);
        SettingsPageModel page;
        QTEST(page.modeText(), "kurdish");
        // The index stays at -1 although a text is shown: a stored mode is displayed, but it does
        // not count as a pick in the list.
        QCOMPARE(page.modeIndex(), -1);
        // The spy has to be in place before the language changes. The same page object must
        // announce the change and then give the new text, for example "Dark mode" for the stored
        // code "dark".
        QSignalSpy changed(&page, &SettingsPageModel::changed);
        languageProvider()->apply(QStringLiteral("english"));
        QVERIFY(!changed.isEmpty());
        QTEST(page.modeText(), "english");
    }

    // A choice is stored as one of the three codes, applied at once, and applies again after a
    // restart. A choice without a code (what the field reports when nothing is picked, or a
    // label) is "system".
    void choosingAMode_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("platformDark");
        QTest::addColumn<QString>("storedMode");
        QTest::addColumn<MyApp::ThemeMode>("mode");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        // In each row the earlier mode differs from the expected result, so a choice that did
        // nothing would fail. Here "light" is stored first, "dark" is chosen, and the expected
        // index is 2; the entries run system 0, light 1, dark 2.
        QTest::newRow("dark on a light platform")
            << "light"
            << "dark" << false << "dark" << MyApp::ThemeMode::Dark << true << "دۆخی تاریک" << 2;
        QTest::newRow("light on a dark platform")
            << "dark"
            << "light" << true << "light" << MyApp::ThemeMode::Light << false << "دۆخی ڕوناک" << 1;
        // The stored code stays "system" while the theme is dark, because darkness is then derived
        // from the platform and not stored.
        QTest::newRow("system on a dark platform")
            << "light"
            << "system" << true << "system" << MyApp::ThemeMode::System << true << "سیستەم" << 0;
        QTest::newRow("no value") << "dark" << QString() << false << "system" << MyApp::ThemeMode::System << false
                                  << "سیستەم" << 0;
        QTest::newRow("a translated label")
            << "dark"
            << "Dark mode" << false << "system" << MyApp::ThemeMode::System << false << "سیستەم" << 0;
    }
    void choosingAMode()
    {
        QFETCH(QString, before);
        QFETCH(QString, value);
        QFETCH(bool, platformDark);
        QFETCH(QString, storedMode);
        TestEnv env;
        preferencesProvider()->setString(QStringLiteral("mode"), before);
        MyApp *app = myAppProvider();
        // The override replaces the brightness of the machine running the test, so the rows for
        // system give the same result everywhere.
        app->platformBrightness().setOverride(platformDark);
        app->init();

        SettingsPageModel page;
        page.chooseMode(value);
        QCOMPARE(stored("mode"), storedMode);
        QTEST(app->themeNotifier(), "mode");
        QTEST(app->isDark(), "dark");
        QTEST(page.modeText(), "text");
        QTEST(page.modeIndex(), "index");

        // The root applies the same choice.
        app->chooseThemeMode(before);
        // The mode was first put back to the earlier one, so this call has to make the change
        // itself and cannot pass on what the page did.
        app->chooseThemeMode(value);
        QCOMPARE(stored("mode"), storedMode);
        QTEST(app->themeNotifier(), "mode");

        // The next start applies what was stored.
        ProviderRegistry::reset();
        // The app is fetched again after the reset instead of through the old pointer, and the
        // brightness override is set anew. The mode is not chosen again, so it can only come from
        // storage.
        myAppProvider()->platformBrightness().setOverride(platformDark);
        myAppProvider()->init();
        QTEST(myAppProvider()->themeNotifier(), "mode");
        QTEST(myAppProvider()->isDark(), "dark");
    }

    // An unknown stored mode leaves the theme following the system, whatever was applied before.
    void unknownStoredModeLeavesTheThemeAtSystem()
    {
        TestEnv env;
        MyApp *app = myAppProvider();
        app->platformBrightness().setOverride(false);
        app->chooseThemeMode(QStringLiteral("dark"));
        QVERIFY(app->isDark());
        // Written straight to the preferences, past chooseThemeMode, so that init is the one to
        // meet the unknown text while dark is still applied.
        preferencesProvider()->setString(QStringLiteral("mode"), QStringLiteral("sepia"));
        app->init();
        QCOMPARE(app->themeNotifier(), MyApp::ThemeMode::System);
        QVERIFY(!app->isDark());
        // Changing only the platform brightness must turn the theme dark. This tells following the
        // system apart from a fixed light theme, which would also have passed the check above.
        app->platformBrightness().setOverride(true);
        QVERIFY(app->isDark());
    }

    void panelColourFollowsTheTheme()
    {
        TestEnv env;
        SettingsPageModel page;
        QSignalSpy spy(&page, &SettingsPageModel::panelColorChanged);
        myAppProvider()->chooseThemeMode(QStringLiteral("light"));
        QCOMPARE(page.panelColor(), QColor(0xFFEEEEEE));
        myAppProvider()->chooseThemeMode(QStringLiteral("dark"));
        // The count covers both choices: going to light from the starting state reports no change
        // of colour, and going to dark reports one.
        QCOMPARE(spy.count(), 1);
        // Red, green and blue are compared without alpha, which is checked separately with a
        // tolerance. QColor keeps 16 bits per channel, and 0.3 of 65535 is 19660.5, so the value
        // cannot be held exactly.
        QCOMPARE(page.panelColor().rgb(), QColor(0xFF313644).rgb());
        QVERIFY(qAbs(page.panelColor().alphaF() - 0.3f) < 0.01f);
    }

    void languageChoice()
    {
        TestEnv env;
        SettingsPageModel page;
        // Before the stored language is loaded the Kurdish table is in use.
        QCOMPARE(page.languageCode(), QStringLiteral("kurdish"));
        // The language entries run kurdish 0, arabic 1, english 2; the window test picks by these
        // numbers.
        QCOMPARE(page.languageIndex(), 0);
        QCOMPARE(page.languageText(), QStringLiteral("کوردی"));

        page.chooseLanguage(QStringLiteral("english"));
        QCOMPARE(stored("lang"), QStringLiteral("english"));
        QCOMPARE(languageProvider()->currentLanguage(), QStringLiteral("english"));
        QVERIFY(!languageProvider()->isRtl());
        QCOMPARE(page.languageIndex(), 2);
        QCOMPARE(page.languageText(), QStringLiteral("English"));
        // Left to right the date keeps its order too: year, month, day.
        QVERIFY(page.hijriText().startsWith(QChar(0x200E)));
        // U+200E is the invisible left-to-right mark. All of its occurrences are removed, leaving
        // the plain date text to compare.
        QCOMPARE(page.hijriText().remove(QChar(0x200E)), hijriDateText(QDate::currentDate()));

        // No value keeps the current language.
        page.chooseLanguage(QString());
        QCOMPARE(stored("lang"), QStringLiteral("english"));
        QCOMPARE(page.languageCode(), QStringLiteral("english"));

        // A new page starts from the language in use.
        page.chooseLanguage(QStringLiteral("arabic"));
        SettingsPageModel next;
        QCOMPARE(next.languageCode(), QStringLiteral("arabic"));
        QCOMPARE(next.languageIndex(), 1);
        QCOMPARE(next.languageText(), QStringLiteral("عربي"));
    }

    void socialLinksOpenTheDeploymentAddresses()
    {
        TestEnv env;
        BrowserSpy browser;
        SettingsPageModel page;
        const QVariantList links = page.socialLinks();
        QCOMPARE(links.size(), 3);
        QCOMPARE(links[0].toMap().value(QStringLiteral("labelKey")).toString(), QStringLiteral("ئێمە لە فەیسبوک"));
        QCOMPARE(links[1].toMap().value(QStringLiteral("labelKey")).toString(), QStringLiteral("ئێمە لە تیلیگرام"));
        QCOMPARE(links[2].toMap().value(QStringLiteral("labelKey")).toString(), QStringLiteral("ئێمە لە یوتیوب"));
        QVERIFY(page.openLink(0));
        QVERIFY(page.openLink(1));
        QVERIFY(page.openLink(2));
        // An index past the end or below zero returns false. The list comparison that follows also
        // shows that neither call opened anything.
        QVERIFY(!page.openLink(3));
        QVERIFY(!page.openLink(-1));
        QCOMPARE(browser.opened,
                 (QList<QUrl>{AppConfig::facebookUrl(), AppConfig::telegramUrl(), AppConfig::youtubeUrl()}));
        for (const QUrl &url : browser.opened)
            QVERIFY(WebAddress::isWeb(url));
    }

    // Choosing English on the page stores it and turns the whole window around at once; Arabic
    // turns it back to right-to-left.
    void languageFieldTurnsTheShell()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        // QPointer turns null if the page is destroyed, which lets the later check prove that the
        // language change kept the same page.
        QPointer<QQuickItem> page = showSettings(ui);
        QVERIFY(page);
        // Today's date, set right to left: the year at the right.
        const QString date = item(ui, QStringLiteral("hijriDate"))->property("text").toString();
        QVERIFY(date.startsWith(QChar(0x200F)));
        // The removal edits its string in place, so it works on a copy of the constant date.
        QCOMPARE(QString(date).remove(QChar(0x200F)), hijriDateText(QDate::currentDate()));
        auto *home = item(ui, QStringLiteral("tabItem0"));
        auto *settings = item(ui, QStringLiteral("tabItem3"));
        QVERIFY(home && settings);
        // Asks the window anew on every call, so the same helper serves before and after each
        // change of language.
        const auto mirrored = [&] {
            return ui.run(QStringLiteral("return Tool.window.LayoutMirroring.enabled")).toBool();
        };
        QVERIFY(mirrored());

        choose(ui, QStringLiteral("languageField"), 2);
        QCOMPARE(stored("lang"), QStringLiteral("english"));
        QVERIFY(!mirrored());
        QCOMPARE(home->property("text").toString(), QStringLiteral("Home"));
        QCOMPARE(settings->property("text").toString(), QStringLiteral("Setting"));
        // The tabs may move a little after the language changes, so the positions are retried.
        // Scene coordinates make the two comparable: left to right, tab 0 lies left of tab 3.
        QTRY_VERIFY(home->mapToScene({0, 0}).x() < settings->mapToScene({0, 0}).x());
        QCOMPARE(item(ui, QStringLiteral("languageField"))->property("displayText").toString(),
                 QStringLiteral("English"));
        QCOMPARE(item(ui, QStringLiteral("modeField"))->property("displayText").toString(), QStringLiteral("System"));
        QVERIFY(page); // the same page, redrawn

        choose(ui, QStringLiteral("languageField"), 1);
        QCOMPARE(stored("lang"), QStringLiteral("arabic"));
        QVERIFY(mirrored());
        QCOMPARE(home->property("text").toString(), QStringLiteral("الصفحة الرئيسية"));
        QTRY_VERIFY(home->mapToScene({0, 0}).x() > settings->mapToScene({0, 0}).x());
    }

    // The mode field stores and applies the theme; the tab made afresh reads the stored mode.
    void modeFieldSwitchesTheTheme()
    {
        TestEnv env;
        // Set before the window exists, so the theme starts light and the later dark result comes
        // from the choice alone.
        myAppProvider()->platformBrightness().setOverride(false);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QVERIFY(showSettings(ui));
        QCOMPARE(item(ui, QStringLiteral("modeField"))->property("currentIndex").toInt(), -1);
        choose(ui, QStringLiteral("modeField"), 2);
        QCOMPARE(stored("mode"), QStringLiteral("dark"));
        QVERIFY(myAppProvider()->isDark());
        QVERIFY(ui.run(QStringLiteral("return Theme.isDark")).toBool());

        pageIndexProvider()->setValue(0);
        // The old page must be gone before the tab is reopened, or the lookup below could find its
        // field instead of the new one.
        QTRY_VERIFY(!ui.find(QStringLiteral("settingsPage")));
        pageIndexProvider()->setValue(3);
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = item(ui, QStringLiteral("modeField"))));
        QCOMPARE(field->property("displayText").toString(), QStringLiteral("دۆخی تاریک"));
        // The choice made earlier set an index on the old page only; the new one shows the stored
        // mode as text, with nothing picked.
        QCOMPARE(field->property("currentIndex").toInt(), -1);
    }

    void entriesOpenTheirTargets()
    {
        TestEnv env;
        BrowserSpy browser;
        languageProvider()->apply(QStringLiteral("english"));
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QQuickItem *page = showSettings(ui);
        QVERIFY(page);

        click(ui, item(ui, QStringLiteral("socialLink1")));
        QCOMPARE(browser.opened, QList<QUrl>{AppConfig::telegramUrl()});

        // The help panel, below the PDF switches, scrolled into the window.
        page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
        // The scroll offset is the content height less the visible height, the furthest position:
        // 1200 of content in 800 of view gives 400. The pause lets the items settle before one is
        // clicked.
        QTest::qWait(50);
        click(ui, item(ui, QStringLiteral("supportButton")));
        QTRY_COMPARE(ui.run(QStringLiteral("return Tool.stack.depth")).toInt(), 2);
        // The support page itself (it lists the reader's tickets).
        QVERIFY(ui.run(QStringLiteral("return Tool.stack.currentItem !== null")).toBool());
        ui.run(QStringLiteral("Tool.popGator()"));
        // Depth and busy are read in one expression, so both must hold at the same moment. Waiting
        // for the transition to end keeps the next click from landing while pages still move.
        QTRY_COMPARE(ui.run(QStringLiteral("return Tool.stack.depth + ' ' + Tool.stack.busy")).toString(),
                     QStringLiteral("1 false"));

        // The about sheet rises over most of the window and stays right to left in English.
        auto *sheet = page->findChild<QObject *>(QStringLiteral("aboutSheet"));
        QVERIFY(sheet);
        QTRY_VERIFY(item(ui, QStringLiteral("aboutButton"))->isVisible());
        click(ui, item(ui, QStringLiteral("aboutButton")));
        QTRY_VERIFY(sheet->property("opened").toBool());
        // Checked only after the sheet reports being fully open. A window 800 high gives a sheet
        // of 640.
        QCOMPARE(sheet->property("height").toReal(), ui.window()->height() * 0.8);
        auto *intro = item(ui, QStringLiteral("aboutIntro"));
        QVERIFY(intro);
        // The effective alignment is what remains after mirroring is applied, so it shows the side
        // the text is really drawn on, which the plain alignment property would not.
        QCOMPARE(intro->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
    }
};

// Supplies main, which creates the application object and runs the slots. The moc output is
// included below because classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
