// The program by the keyboard alone: from the start, with key events only (no clicks), a
// section, a book, its download, the volume in My books, the reader, a page turned, and home.

#include "core/network/app_config.h"
#include "core/services/stored_switch.h"
#include "features/my_books/my_book_database.h"
#include "features/my_books/my_book_providers.h"
#include "support/coro.h"
#include "support/qml_harness.h"
#include "support/stand_in_service.h"
#include "support/testenv.h"

#include <QQuickItem>
#include <QTest>

namespace {
// Presses Tab (or Shift+Tab) until the keyboard's focus lies inside an item called `name`.
bool tabTo(QmlHarness &ui, const QString &name, Qt::Key key = Qt::Key_Tab)
{
    for (int presses = 0; presses < 300; ++presses) {
        if (within(ui.window()->activeFocusItem(), name))
            return true;
        QTest::keyClick(ui.window(), key);
    }
    return false;
}

QString shownPage(QmlHarness &ui)
{
    return ui.run(QStringLiteral("return Tool.stack.busy ? '' : Tool.stack.currentItem.objectName")).toString();
}

int depth(QmlHarness &ui)
{
    return ui.run(QStringLiteral("return Tool.stack.busy ? -1 : Tool.stack.depth")).toInt();
}

// One press of the back key (Alt+Left); true once the shell is all that is left.
bool backHome(QmlHarness &ui)
{
    if (depth(ui) == 1)
        return true;
    QTest::keyClick(ui.window(), Qt::Key_Left, Qt::AltModifier);
    return false;
}
} // namespace

class TestKeyboardRoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromHomeToTheReaderAndBack()
    {
        if (!StandInService::built())
            QSKIP("the stand-in service is not built");
        TestEnv env;
        StandInService service;
        QVERIFY(service.running());
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QVERIFY(showActive(ui));

        // Home: Tab to a section card, Enter opens its books.
        QTRY_VERIFY_WITH_TIMEOUT(findVisible(ui, QStringLiteral("sectionCard")), 10000);
        QVERIFY(tabTo(ui, QStringLiteral("sectionCard")));
        // The arrows move down the grid of cards and back.
        QQuickItem *first = ui.window()->activeFocusItem();
        QTest::keyClick(ui.window(), Qt::Key_Down);
        QVERIFY(ui.window()->activeFocusItem() != first);
        QVERIFY(within(ui.window()->activeFocusItem(), QStringLiteral("sectionCard")));
        QVERIFY(ui.window()->activeFocusItem()->mapToScene({}).y() > first->mapToScene({}).y());
        QTest::keyClick(ui.window(), Qt::Key_Up);
        QCOMPARE(ui.window()->activeFocusItem(), first);
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QTRY_COMPARE(shownPage(ui), QStringLiteral("booksPage"));

        // The section: Tab to a book, Enter opens its page.
        QTRY_VERIFY_WITH_TIMEOUT(findVisible(ui, QStringLiteral("bookCard")), 10000);
        QVERIFY(tabTo(ui, QStringLiteral("bookCard")));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QTRY_COMPARE(shownPage(ui), QStringLiteral("bookViewPage"));

        // The book: Tab to the download button, Space presses it; the volume reaches the library.
        QTRY_VERIFY(findVisible(ui, QStringLiteral("readOrDownload")) &&
                    findVisible(ui, QStringLiteral("readOrDownload"))->isEnabled());
        QVERIFY(tabTo(ui, QStringLiteral("readOrDownload")));
        QTest::keyClick(ui.window(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!run(databaseProvider()->getBooks()).isEmpty(), 30000);

        // The back key closes what is open and goes back, page by page, to the shell.
        QTRY_VERIFY_WITH_TIMEOUT(backHome(ui), 20000);

        // My books: Tab to its tab, Enter chooses it; Tab to the volume, Enter opens the reader
        // (volumes open in the built-in reader with "Second PDF" on).
        secPdfProvider()->setValue(true);
        QVERIFY(tabTo(ui, QStringLiteral("tabItem1"), Qt::Key_Backtab));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(findVisible(ui, QStringLiteral("myBookCard")), 10000);
        QVERIFY(tabTo(ui, QStringLiteral("myBookCard")));
        if (!AppConfig::builtInReader())
            QSKIP("this build has no reader of its own: the volume would open in the system's application");
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QTRY_COMPARE(shownPage(ui), QStringLiteral("readerPage"));

        // The reader: Page Down turns the page.
        QTRY_VERIFY_WITH_TIMEOUT(findVisible(ui, QStringLiteral("readerPageField")), 10000);
        QQuickItem *pageField = findVisible(ui, QStringLiteral("readerPageField"));
        QCOMPARE(pageField->property("text").toString(), QStringLiteral("1"));
        QTest::keyClick(ui.window(), Qt::Key_PageDown);
        QTRY_VERIFY(pageField->property("text").toString() != QLatin1String("1"));

        // Escape is the shell's and leaves the reader open; the back key leaves it. The home tab
        // is chosen from the bar.
        QTest::keyClick(ui.window(), Qt::Key_Escape);
        QTest::qWait(200);
        QCOMPARE(shownPage(ui), QStringLiteral("readerPage"));
        QTest::keyClick(ui.window(), Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(depth(ui), 1);
        QVERIFY(tabTo(ui, QStringLiteral("tabItem0")));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QTRY_VERIFY(findVisible(ui, QStringLiteral("homePage")));
        QTRY_VERIFY(findVisible(ui, QStringLiteral("sectionCard")));
    }
};

QTEST_MAIN(TestKeyboardRoad)
#include "tst_keyboard_road.moc"
