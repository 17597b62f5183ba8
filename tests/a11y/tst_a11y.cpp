// What a screen reader and the keyboard meet in the real window, through Qt's accessibility
// layer (what the AT-SPI bridge hands on): the tabs as checked page tabs, the focus at start and
// after a tab's shortcut, dialogs' buttons and their ring, and the announcements of changes.

#include "core/services/stored_switch.h"
#include "support/qml_harness.h"
#include "support/testenv.h"

#include <QAccessible>
#include <QQuickItem>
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
            {"Tool.showImageDialogList(['http://127.0.0.1:1/a.png', 'http://127.0.0.1:1/b.png'], 1)",
             "وێنەی 1 لە 2"},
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
