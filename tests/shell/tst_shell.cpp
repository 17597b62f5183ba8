/*
 * Checks the frame around the pages: links that select tabs or open pages, the keys the program
 * swallows, the back key, the stored language and the handing over of a link between two launches.
 * The simplest tests call the router or the key handler directly; others load the window and read
 * its state by running script on Tool, and the last starts the built program twice. A link that
 * comes before anyone has subscribed is held, then reported through routed, while tabs change
 * through pageIndexProvider and pages open through signals of their own. In the window, a stack
 * depth of 1 means the tabs alone, and each opened page adds one.
 */
#include "app/keyboard_handler.h"
#include "app/link_router.h"
#include "app/my_app.h"
#include "app/providers.h"
#include "core/registry/provider_registry.h"
#include "core/services/language.h"
#include "core/services/preferences_store.h"
#include "support/qml_harness.h"
#include "support/testenv.h"

#include <QKeyEvent>
#include <QProcess>
#include <QQuickItem>
#include <QtTest>

class TestShell : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a link, the action and path the router must report, and the tab selected
    // afterwards. routing() starts on tab 2, so a 2 here means that the link left the tab alone.
    // The path comes without scheme, host or query: "/ktebakan/a/b?x=1" is reported as
    // "/ktebakan/a/b".
    void routing_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("tab");
        QTest::newRow("book") << "tovrel:///ktebakan/riyad-us-salihin"
                              << "book"
                              << "/ktebakan/riyad-us-salihin" << 2;
        QTest::newRow("book by web link") << "https://library.example/ktebakan/a/b?x=1"
                                          << "book"
                                          << "/ktebakan/a/b" << 2;
        QTest::newRow("post") << "tovrel:///posts/117"
                              << "post"
                              << "/posts/117" << 2;
        QTest::newRow("support") << "tovrel:///support"
                                 << "support"
                                 << "/support" << 2;
        QTest::newRow("my books") << "tovrel:///mybooks"
                                  << "tab 1"
                                  << "/mybooks" << 1;
        QTest::newRow("my books with more path") << "tovrel:///mybooks/x"
                                                 << "tab 1"
                                                 << "/mybooks/x" << 1;
        QTest::newRow("settings, query ignored") << "https://h/settings?tab=0"
                                                 << "tab 3"
                                                 << "/settings" << 3;
        QTest::newRow("second pdf") << "tovrel:///pdf2"
                                    << "second pdf"
                                    << "/pdf2" << 2;
        // This row and the next both lead to nothing, but the path is reported as it came: "/"
        // here, an empty string there.
        QTest::newRow("only a slash") << "tovrel:///"
                                      << "nothing"
                                      << "/" << 2;
        QTest::newRow("empty path") << "https://library.example"
                                    << "nothing"
                                    << "" << 2;
        QTest::newRow("unknown segment") << "tovrel:///authors/3"
                                         << "nothing"
                                         << "/authors/3" << 2;
        QTest::newRow("segment is case-sensitive") << "tovrel:///Settings"
                                                   << "nothing"
                                                   << "/Settings" << 2;
    }

    void routing()
    {
        QFETCH(QString, link);
        TestEnv env;
        // No link in the table selects tab 2, so starting there makes a changed tab and an
        // untouched one easy to tell apart.
        pageIndexProvider()->setValue(2);
        LinkRouter *router = linkRouterProvider();
        // The spies must exist before the link is delivered, because a QSignalSpy records only
        // what is emitted after its creation.
        QSignalSpy routed(router, &LinkRouter::routed);
        QSignalSpy books(router, &LinkRouter::openBook);
        QSignalSpy posts(router, &LinkRouter::openPost);
        router->receive(QUrl(link));
        QCOMPARE(routed.count(), 0); // waits for the shell
        // Subscribing delivers the held link before it returns, so the results are read without
        // waiting.
        router->subscribe();
        QCOMPARE(routed.count(), 1);
        QTEST(routed.at(0).at(0).toString(), "action");
        QTEST(routed.at(0).at(1).toString(), "path");
        QTEST(pageIndexProvider()->value().toInt(), "tab");
        // Most rows open neither a book nor a post, and at(0) on an empty spy would be out of
        // range.
        if (!books.isEmpty())
            QTEST(books.at(0).at(0).toString(), "path");
        if (!posts.isEmpty())
            QTEST(posts.at(0).at(0).toString(), "path");
        // The "second pdf" link turns the switch on and also stores it. For the other rows both
        // must stay off, and value_or reads a preference that was never written as off.
        const bool pdf = routed.at(0).at(0).toString() == QLatin1String("second pdf");
        QCOMPARE(secPdfProvider()->value().toBool(), pdf);
        QCOMPARE(preferencesProvider()->getBool(QStringLiteral("pdf")).value_or(false), pdf);
    }

    // Escape is consumed when it is first pressed and when Qt asks about shortcuts; its release,
    // its automatic repeats and other keys go through. Event types and keys travel as int and are
    // cast back where the event is built.
    void escapeIsConsumedOtherKeysPass_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("consumed");
        QTest::newRow("escape down") << int(QEvent::KeyPress) << int(Qt::Key_Escape) << false << true;
        // Qt sends ShortcutOverride ahead of the key press to ask whether the key is wanted before
        // shortcuts see it, so swallowing the press alone would leave this event to go on.
        QTest::newRow("escape shortcut check") << int(QEvent::ShortcutOverride) << int(Qt::Key_Escape) << false << true;
        QTest::newRow("escape up") << int(QEvent::KeyRelease) << int(Qt::Key_Escape) << false << false;
        QTest::newRow("escape repeat") << int(QEvent::KeyPress) << int(Qt::Key_Escape) << true << false;
        QTest::newRow("other key down") << int(QEvent::KeyPress) << int(Qt::Key_A) << false << false;
        QTest::newRow("enter down") << int(QEvent::KeyPress) << int(Qt::Key_Return) << false << false;
    }
    void escapeIsConsumedOtherKeysPass()
    {
        QFETCH(int, type);
        QFETCH(int, key);
        QFETCH(bool, repeat);
        // The handler is called directly with an event built here, so neither a window nor the
        // focus plays a part.
        QKeyEvent event(QEvent::Type(type), key, Qt::NoModifier, QString(), repeat);
        QTEST(KeyboardHandler::handleKeyEvent(&event), "consumed");
    }

    void escapeLeavesADialogOpenInTheWindow()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(ui.window()));
        // An empty page is put above the tabs so that a leaking Escape has two ways to show: the
        // popup closes, or the depth falls from 2 to 1.
        ui.run(QStringLiteral("Tool.navigate(Qt.createQmlObject('import QtQuick; Item {}', root))"));
        // A popup that would close on Escape if the key reached it.
        QObject *popup =
            ui.run(QStringLiteral(
                       "const p = Qt.createQmlObject('import QtQuick.Controls; Popup { width: 100; height: 100; "
                       "closePolicy: Popup.CloseOnEscape; focus: true }', root.contentItem); p.open(); return p"))
                .value<QObject *>();
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        QTest::keyClick(ui.window(), Qt::Key_Escape);
        // The test expects no change, so it gives a wrong reaction time to appear and then looks
        // once.
        QTest::qWait(50);
        QVERIFY(popup->property("visible").toBool());
        QCOMPARE(ui.run(QStringLiteral("return Tool.stack.depth")).toInt(), 2);
        popup->setProperty("visible", false);
    }

    // The back key (Alt+Left) closes the topmost dialog that a press outside may close, and the
    // keyboard's focus goes back where it was; then it goes back a page, and on the shell it
    // does nothing. A dialog that waits for its work (the loading dialog) stays; Escape closes
    // nothing.
    void theBackKeyClosesTheDialogThenThePage()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.window()->show();
        ui.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(ui.window()));
        // Gives -1 during a page transition. Polling for a depth thus waits until the stack is at
        // rest, and a plain comparison with 2 also fails if a page has begun to slide away.
        const auto depth = [&] {
            return ui.run(QStringLiteral("return Tool.stack.busy ? -1 : Tool.stack.depth")).toInt();
        };
        // The page holds a single item that can take the focus; it marks the place to which the
        // focus must return once the dialog closes.
        ui.run(QStringLiteral("Tool.navigate(Qt.createQmlObject('import QtQuick; Item { Item { objectName: "
                              "\"spot\"; width: 10; height: 10; activeFocusOnTab: true } }', root))"));
        QTRY_COMPARE(depth(), 2);
        QQuickItem *spot = findVisible(ui, QStringLiteral("spot"));
        QVERIFY(spot);
        spot->forceActiveFocus(Qt::TabFocusReason);

        QObject *loading = ui.run(QStringLiteral("return Tool.loadingDialog()")).value<QObject *>();
        QVERIFY(loading);
        QTRY_VERIFY(loading->property("opened").toBool());
        QTest::keyClick(ui.window(), Qt::Key_Left, Qt::AltModifier);
        QTest::qWait(50);
        QVERIFY(loading->property("visible").toBool());
        QCOMPARE(depth(), 2);
        ui.run(QStringLiteral("Tool.popLoading()"));
        // Waits until the loading dialog is really gone, so that the back key below meets just the
        // dialog opened next.
        QTRY_VERIFY(ui.run(QStringLiteral("return Tool.alertKey === null")).toBool());

        QObject *dialog = ui.run(QStringLiteral("return Tool.quickDialog('…')")).value<QObject *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        // The dialog has to take the focus away first; otherwise finding it on the spot afterwards
        // would prove nothing.
        QVERIFY(ui.window()->activeFocusItem() != spot);
        QTest::keyClick(ui.window(), Qt::Key_Escape);
        QTest::qWait(50);
        QCOMPARE(ui.run(QStringLiteral("return Tool._dialogs.length")).toInt(), 1);
        QTest::keyClick(ui.window(), Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(ui.run(QStringLiteral("return Tool._dialogs.length")).toInt(), 0);
        // One press of the back key does one thing: the dialog is gone, but the page under it
        // stays until the next press.
        QCOMPARE(depth(), 2);
        QCOMPARE(ui.window()->activeFocusItem(), spot);

        QTest::keyClick(ui.window(), Qt::Key_Escape);
        QTest::qWait(50);
        QCOMPARE(depth(), 2);
        QTest::keyClick(ui.window(), Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(depth(), 1);
        // With the depth already at 1 there is nothing left to go back to, and the tabs must not
        // be popped.
        QTest::keyClick(ui.window(), Qt::Key_Left, Qt::AltModifier);
        QTest::qWait(50);
        QCOMPARE(depth(), 1);
    }

    void tabsAreSelectedByLinksInTheWindow()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        // The loaded window has subscribed to the router, so the link acts at once, unlike in
        // routing(), where it waits.
        linkRouterProvider()->receive(QUrl(QStringLiteral("tovrel:///settings")));
        QCOMPARE(pageIndexProvider()->value().toInt(), 3);
        QObject *page = ui.find(QStringLiteral("tabPage"));
        QVERIFY(page);
        auto *item = page->property("item").value<QQuickItem *>();
        QVERIFY(item);
        QCOMPARE(item->objectName(), QStringLiteral("settingsPage"));
        // Selecting a tab makes its page anew, even between two tabs of the same kind.
        QPointer<QQuickItem> settingsPage = item;
        pageIndexProvider()->setValue(2);
        // The pointer clears itself when the page is destroyed, so this waits for the old page to
        // be deleted and not merely hidden.
        QTRY_VERIFY(!settingsPage);
        pageIndexProvider()->setValue(0);
        QTRY_VERIFY(ui.find(QStringLiteral("homePage")));
        linkRouterProvider()->receive(QUrl(QStringLiteral("tovrel:///ktebakan/x-1")));
        QTRY_COMPARE(ui.run(QStringLiteral("return Tool.stack.depth")).toInt(), 2);

        // A link to a tab while pages and a dialog lie above the tabs shows the tab itself.
        linkRouterProvider()->receive(QUrl(QStringLiteral("tovrel:///support")));
        // The book link brought the depth to 2 and this page makes it 3. Waiting for the stack to
        // rest keeps the dialog and the next link out of a running transition.
        QTRY_COMPARE(ui.run(QStringLiteral("return Tool.stack.busy ? -1 : Tool.stack.depth")).toInt(), 3);
        QObject *dialog = ui.run(QStringLiteral("return Tool.quickDialog('…')")).value<QObject *>();
        QVERIFY(dialog);
        linkRouterProvider()->receive(QUrl(QStringLiteral("tovrel:///mybooks")));
        // A single tab link has to undo everything above the tabs: two pages go, from 3 down to 1,
        // and the dialog closes too.
        QTRY_COMPARE(ui.run(QStringLiteral("return Tool.stack.busy ? -1 : Tool.stack.depth")).toInt(), 1);
        QTRY_COMPARE(ui.run(QStringLiteral("return Tool._dialogs.length")).toInt(), 0);
        QCOMPARE(pageIndexProvider()->value().toInt(), 1);
        QTRY_VERIFY(findVisible(ui, QStringLiteral("myBookPage")));
    }

    // The language is stored before the window loads, yet the window starts in Kurdish, mirrored;
    // init() is what applies the stored value to a window that already exists.
    void storedEnglishTurnsTheShellAround()
    {
        TestEnv env;
        preferencesProvider()->setString(QStringLiteral("lang"), QStringLiteral("english"));
        QmlHarness ui;
        QVERIFY(ui.loaded());
        // Joins a translated word and the mirroring flag, so one comparison shows that both turn
        // together. The source texts are Kurdish, so qsTr returns the word itself until the
        // English translation is in use.
        const auto label = [&] {
            return ui.run(QStringLiteral("return qsTr('ماڵەوە') + '|' + Tool.window.LayoutMirroring.enabled"))
                .toString();
        };
        QCOMPARE(label(), QStringLiteral("ماڵەوە|true"));
        myAppProvider()->init();
        QCOMPARE(label(), QStringLiteral("Home|false"));
        // The tab bar itself redraws: the first item now reads in English, at the left.
        auto *home = qobject_cast<QQuickItem *>(ui.find(QStringLiteral("tabItem0")));
        auto *settings = qobject_cast<QQuickItem *>(ui.find(QStringLiteral("tabItem3")));
        QVERIFY(home && settings);
        // Mirrored, the first tab stands at the right; in English its left edge must come before
        // that of the last one. The items move when the layout runs again, hence the polling.
        QTRY_VERIFY(home->mapToScene({0, 0}).x() < settings->mapToScene({0, 0}).x());
        QCOMPARE(home->property("text").toString(), QStringLiteral("Home"));
    }

    // A second launch hands its link to the running program and leaves at once.
    void secondLaunchHandsItsLinkOver()
    {
        TestEnv env;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Both processes get the same data directory and the same instance name, which lets the
        // second find the first. The test's process id in the name keeps them apart from another
        // copy of the program or another test run.
        environment.insert(QStringLiteral("TOVREL_DATA_DIR"), env.root());
        environment.insert(QStringLiteral("TOVREL_INSTANCE_NAME"),
                           QStringLiteral("tovrel-test-%1").arg(QCoreApplication::applicationPid()));
        // The test follows the first process by its log lines, so these debug categories have to
        // be on.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("tovrel.links.debug=true;tovrel.instance.debug=true"));

        QProcess first;
        first.setProcessEnvironment(environment);
        // Qt's log normally goes to standard error; merging the channels lets readAll() return it
        // with the rest.
        first.setProcessChannelMode(QProcess::MergedChannels);
        first.start(QStringLiteral(TOVREL_APP_PATH), {});
        QVERIFY(first.waitForStarted());
        QByteArray output;
        // The text is gathered in one buffer because readAll() empties the pipe and a line may
        // arrive in pieces. The second launch has to wait for this line: started sooner, it would
        // find nobody listening.
        QTRY_VERIFY_WITH_TIMEOUT((output += first.readAll()).contains("listening for other launches"), 20000);

        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(TOVREL_APP_PATH), {QStringLiteral("tovrel:///settings")});
        // The second process has to end by itself, normally and with code 0; one that opened a
        // window of its own would run into the time limit.
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        // The proof is in the log of the first process: it received the link given to the second
        // and chose the settings tab.
        QTRY_VERIFY_WITH_TIMEOUT((output += first.readAll()).contains("/settings -> tab 3"), 10000);
        QCOMPARE(first.state(), QProcess::Running);
        // The first program would go on running, so it is killed once the checks are done, and
        // waiting for its end keeps the QProcess from being destroyed while the process still
        // runs.
        first.kill();
        first.waitForFinished();
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
