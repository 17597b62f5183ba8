// What a screen reader and the keyboard meet in the real window, through Qt's accessibility
// layer (what the AT-SPI bridge hands on): the tabs as checked page tabs, the focus at start and
// after a tab's shortcut, dialogs' buttons and their ring, and the announcements of changes.

#include "core/services/load_announcement.h"
#include "core/services/stored_switch.h"
#include "support/qml_harness.h"
#include "support/testenv.h"

#include <QAccessible>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {
// The accessible object of the tab `index` (the press area inside its item).
QAccessibleInterface *tab(QmlHarness &ui, int index)
{
    auto *item = qobject_cast<QQuickItem *>(ui.find(QStringLiteral("tabItem%1").arg(index)));
    if (!item)
        return nullptr;
    QQuickItem *found = findItem(item, [](QQuickItem *i) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(i);
        return iface && iface->role() == QAccessible::PageTab;
    });
    return found ? QAccessible::queryAccessibleInterface(found) : nullptr;
}

// What a screen reader is made to say: an alert (the announcer, the snack bar) shown anew with
// its words, which the accessibility layer hands on as the alert's showing.
struct Spoken {
    QStringList said;
    QList<QMetaObject::Connection> connections;
    explicit Spoken(QmlHarness &ui)
    {
        const auto alerts = ui.window()->findChildren<QQuickItem *>();
        for (QQuickItem *item : alerts) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
            const bool alert = item->objectName() == QLatin1String("announcer") ||
                               QByteArray(item->metaObject()->className()).startsWith("SnackBar");
            if (!iface || !alert || iface->role() != QAccessible::AlertMessage)
                continue;
            connections << QObject::connect(item, &QQuickItem::visibleChanged, item, [this, item] {
                if (item->isVisible())
                    said << QAccessible::queryAccessibleInterface(item)->text(QAccessible::Name);
            });
        }
    }
    ~Spoken()
    {
        for (const auto &c : connections)
            QObject::disconnect(c);
    }
};

int shownTab(QmlHarness &ui)
{
    return ui.run(QStringLiteral("return Providers.pageIndex.value")).toInt();
}
} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QAccessible::setActive(true); }

    void theTabsAreCheckedPageTabsAndTheirShortcutsChooseThem()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QVERIFY(showActive(ui));

        // At start the keyboard is on the tab shown.
        QTRY_VERIFY(within(ui.window()->activeFocusItem(), QStringLiteral("tabItem0")));
        for (int i = 0; i < 4; ++i) {
            QAccessibleInterface *iface = tab(ui, i);
            QVERIFY2(iface, qPrintable(QStringLiteral("tab %1 is no page tab").arg(i)));
            QVERIFY(!iface->text(QAccessible::Name).isEmpty());
            QVERIFY(iface->state().checkable);
            QCOMPARE(bool(iface->state().checked), i == 0);
        }

        // Ctrl+N and Alt+N choose tab N; the keyboard goes with it, the checked state too.
        const struct {
            Qt::KeyboardModifier modifier;
            Qt::Key key;
            int tab;
        } presses[] = {{Qt::ControlModifier, Qt::Key_2, 1},
                       {Qt::AltModifier, Qt::Key_4, 3},
                       {Qt::ControlModifier, Qt::Key_3, 2},
                       {Qt::AltModifier, Qt::Key_1, 0}};
        for (const auto &press : presses) {
            QTest::keyClick(ui.window(), press.key, press.modifier);
            QTRY_COMPARE(shownTab(ui), press.tab);
            QTRY_VERIFY(within(ui.window()->activeFocusItem(), QStringLiteral("tabItem%1").arg(press.tab)));
            QTRY_VERIFY(tab(ui, press.tab)->state().checked);
            QVERIFY(!tab(ui, (press.tab + 1) % 4)->state().checked);
        }
        pageIndexProvider()->setValue(0);
    }

    void dialogsSayTheirQuestionAndShowTheRingOnTheirButtons()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QVERIFY(showActive(ui));

        Spoken spoken(ui);
        ui.run(QStringLiteral("Tool.quickDialog('دڵنیایت؟', { buttonCancel: true, btnOkText: 'بەڵێ' })"));
        QTRY_VERIFY(spoken.said.contains(QStringLiteral("دڵنیایت؟")));
        // The keyboard starts on OK, with its ring; Tab goes to the other button and back.
        QTRY_COMPARE(ui.window()->activeFocusItem()->objectName(), QStringLiteral("okButton"));
        const auto ringShown = [&] {
            QQuickItem *ring = findItem(ui.window()->activeFocusItem(),
                                        [](QQuickItem *i) { return i->objectName() == QLatin1String("focusRing"); });
            return ring && ring->isVisible();
        };
        QVERIFY(ringShown());
        QTest::keyClick(ui.window(), Qt::Key_Tab);
        QCOMPARE(ui.window()->activeFocusItem()->objectName(), QStringLiteral("cancelButton"));
        QVERIFY(ringShown());
        QTest::keyClick(ui.window(), Qt::Key_Tab);
        QCOMPARE(ui.window()->activeFocusItem()->objectName(), QStringLiteral("okButton"));
        // Escape leaves it open; the back key closes it.
        QTest::keyClick(ui.window(), Qt::Key_Escape);
        QCOMPARE(ui.run(QStringLiteral("return Tool._dialogs.length")).toInt(), 1);
        QTest::keyClick(ui.window(), Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(ui.run(QStringLiteral("return Tool._dialogs.length")).toInt(), 0);
    }

    // Every pop-up is a dialog named by its title, else its question, else the first text it
    // shows (a page's own sheet too).
    void dialogsAreNamedDialogs()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        const struct {
            const char *open;
            const char *name;
        } cases[] = {
            {"Tool.quickDialog('دڵنیایت؟', { buttonCancel: true })", "دڵنیایت؟"},
            {"Tool.quickDialog('', { title: 'پەیامی نوێ', widget: Qt.createQmlObject('import QtQuick; "
             "Component { Text { text: \\'ناو\\' } }', root) })",
             "پەیامی نوێ"},
            {"Tool.loadingDialog()", "بار دەکرێت"},
            {"Tool.showImageDialogList(['http://127.0.0.1:1/a.png', 'http://127.0.0.1:1/b.png'], 1)", "وێنەی 1 لە 2"},
            {"(function () { const p = Qt.createQmlObject('import QtQuick; import QtQuick.Controls; Popup { "
             "Column { Text { text: \\'یەکەم دێڕ\\' } Text { text: \\'دووەم\\' } } }', root.contentItem); "
             "Tool.keepSheet(p); p.open(); return p })()",
             "یەکەم دێڕ"},
        };
        for (const auto &c : cases) {
            auto *popup = qvariant_cast<QObject *>(ui.run(QStringLiteral("return %1").arg(QString::fromUtf8(c.open))));
            QVERIFY2(popup, c.open);
            auto *content = popup->property("contentItem").value<QQuickItem *>();
            QVERIFY(content && content->parentItem());
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(content->parentItem());
            QVERIFY(iface);
            QCOMPARE(iface->role(), QAccessible::Dialog);
            QTRY_COMPARE(iface->text(QAccessible::Name), QString::fromUtf8(c.name));
            QMetaObject::invokeMethod(popup, "close");
            QTRY_VERIFY(!popup->property("visible").toBool());
        }
    }

    // In an open drop-down the keyboard stays on the field; the choice the arrows move to is the
    // one a screen reader is told is selected and focused (Qt sends the change of those states,
    // which offscreen goes nowhere), the one left is neither.
    void theDropDownsChoicesAreSelectedAsTheArrowsMove()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QVERIFY(showActive(ui));
        ui.run(QStringLiteral("Providers.pageIndex.value = 3"));
        QTRY_VERIFY(findVisible(ui, QStringLiteral("modeField")));
        QQuickItem *field = findVisible(ui, QStringLiteral("modeField"));
        field->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(ui.window(), Qt::Key_Space);
        QTRY_VERIFY(findVisible(ui, QStringLiteral("modeFieldChoice1")));
        QTest::keyClick(ui.window(), Qt::Key_Down);
        const int from = field->property("highlightedIndex").toInt();
        QVERIFY(from >= 0 && from < 2);
        QTest::keyClick(ui.window(), Qt::Key_Down);
        QAccessibleInterface *to =
            QAccessible::queryAccessibleInterface(findVisible(ui, QStringLiteral("modeFieldChoice%1").arg(from + 1)));
        QAccessibleInterface *left =
            QAccessible::queryAccessibleInterface(findVisible(ui, QStringLiteral("modeFieldChoice%1").arg(from)));
        QVERIFY(to && left);
        QVERIFY(within(ui.window()->activeFocusItem(), QStringLiteral("modeField")));
        QVERIFY(to->state().selected && to->state().focused);
        QVERIFY(!left->state().selected && !left->state().focused);
        QVERIFY(!to->text(QAccessible::Name).isEmpty());
        QTest::keyClick(ui.window(), Qt::Key_Left, Qt::AltModifier);
        pageIndexProvider()->setValue(0);
    }

    // A load says it starts and, once the page has taken the answer, what the page now shows; an
    // end overtaken by a new load, or by the page going, is not said.
    void aLoadSaysItsStartAndItsEnd()
    {
        TestEnv env;
        const QString loading = QStringLiteral("بار دەکرێت");
        auto made = [](bool busy) {
            auto *load = new LoadAnnouncement;
            load->classBegin();
            load->setBusy(busy);
            load->componentComplete();
            return load;
        };
        {
            std::unique_ptr<LoadAnnouncement> load(made(true));
            QSignalSpy said(load.get(), &LoadAnnouncement::spoken);
            // (Made while it loads, it said so before the spy was there: see `arriving` below.)
            load->setBusy(false);
            load->setDoneText(QStringLiteral("12 کتێب")); // the count moves after the flag
            QVERIFY(said.isEmpty());
            QTRY_COMPARE(said.size(), 1);
            QCOMPARE(said.takeFirst().first().toString(), QStringLiteral("12 کتێب"));
            // Loading again before the end is said: only the start of the new load.
            load->setBusy(true);
            load->setBusy(false);
            load->setBusy(true);
            QTest::qWait(20);
            QCOMPARE(said.size(), 2);
            QCOMPARE(said.at(0).first().toString(), loading);
            QCOMPARE(said.at(1).first().toString(), loading);
            // No text of the page's: "loaded".
            load->setDoneText(QString());
            load->setBusy(false);
            QTRY_COMPARE(said.size(), 3);
            QCOMPARE(said.at(2).first().toString(), QStringLiteral("بارکرا"));
            // Gone before its end is said: nothing, and nothing breaks.
            load->setBusy(true);
            load->setBusy(false);
            load.reset();
            QTest::qWait(20);
        }
        // Made idle, it says nothing; made loading, it says so as it completes.
        for (const bool busy : {false, true}) {
            auto *load = new LoadAnnouncement;
            QSignalSpy said(load, &LoadAnnouncement::spoken);
            load->classBegin();
            load->setBusy(busy);
            load->componentComplete();
            QTest::qWait(20);
            QCOMPARE(said.size(), busy ? 1 : 0);
            delete load;
        }
    }

    // The service down: the home page's failure is said (its loading was, before the window
    // showed), and on the posts tab its loading, then how it ended.
    void aFailedFirstLoadIsSaid()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        Spoken spoken(ui);
        const QString loading = QStringLiteral("بار دەکرێت");
        QTRY_VERIFY(spoken.said.contains(QStringLiteral("هیچ داتایەک نیە")));
        spoken.said.clear();
        ui.run(QStringLiteral("Providers.pageIndex.value = 2"));
        QTRY_COMPARE(spoken.said.size(), 2);
        QCOMPARE(spoken.said.first(), loading);
        // What the page shows as its load ended: no posts, or an empty feed from the cache.
        QCOMPARE(spoken.said.last(), findVisible(ui, QStringLiteral("postsNoPosts")) ? QStringLiteral("هیچ پۆستێک نیە")
                                                                                     : QStringLiteral("بارکرا"));
        ui.run(QStringLiteral("Providers.pageIndex.value = 0"));
    }

    // Every message is spoken, also one that replaces another still shown, and one said twice.
    void changesAreAnnounced()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        Spoken spoken(ui);
        ui.run(QStringLiteral("Tool.showSnackBar('یەکەم'); Tool.showSnackBar('دووەم')"));
        ui.run(QStringLiteral("Tool.announce('بار دەکرێت'); Tool.announce('بار دەکرێت')"));
        QCOMPARE(spoken.said, (QStringList{QStringLiteral("یەکەم"), QStringLiteral("دووەم"),
                                           QStringLiteral("بار دەکرێت"), QStringLiteral("بار دەکرێت")}));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_a11y.moc"
