/*
 * Loads the app's QML window on volumes written for the test and checks the PDF reader from
 * outside: page turning, bookmarks, two pages side by side, search marks, dark paper, and the
 * choice between the reader and the system's application. The environment comes first in a test,
 * then the files and records, then the window, so the window starts with its data in place. A
 * volume is opened by script or from its card; the test then takes the ReaderPageModel from the
 * page's "model" property and compares it with the pictures found in the scene. Steps that finish
 * later are polled with the QTRY_ macros, while a plain QCOMPARE states what must hold as soon as
 * the call before it returns.
 */
#include "app/providers.h"
#include "core/services/paths.h"
#include "core/services/preferences_store.h"
#include "features/my_books/my_book_providers.h"
#include "features/reader/reader_page_image.h"
#include "features/reader/reader_page_model.h"
#include "reader_fixture.h"
#include "support/coro.h"
#include "support/qml_harness.h"
#include "support/testenv.h"

#include <QDesktopServices>
#include <QQuickItem>
#include <QtTest>

namespace {
// Every page picture below `item`, through the visual tree (the view's rows are not its
// QObject children).
inline void collectPageImages(QQuickItem *item, QList<ReaderPageImage *> &found)
{
    // A match does not end the descent: the children of a picture are searched as well.
    if (auto *image = qobject_cast<ReaderPageImage *>(item))
        found.append(image);
    for (QQuickItem *child : item->childItems())
        collectPageImages(child, found);
}

// Takes the place of the system's file opener while it lives: QDesktopServices passes file URLs to
// open() instead of starting an application. The handler is registered for the whole process, so
// the destructor takes it back and the next test starts without it.
class OpenedFiles : public QObject
{
    Q_OBJECT
public:
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // Kept in call order with repeats, so a size that stays at 1 shows that a later step handed
    // nothing over.
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices finds this slot by the name given in the constructor and calls it with one
    // QUrl; a new name or signature has to be changed in both places.
    void open(const QUrl &url) { urls.append(url); }
};

// Opens the volume as a tap does, in the built-in reader ("Second PDF" on) unless told otherwise.
QString openVolume(QmlHarness &ui, int id, const QString &path, bool builtIn = true)
{
    // The switch is set before the script runs because it decides where the volume goes. It keeps
    // this value after the call, so later taps in the same test follow it too.
    secPdfProvider()->setValue(builtIn);
    // The result is the object name of the page that opened, or an empty string when the script
    // got no page, as happens when the file goes to the system's application.
    return ui
        .run(QStringLiteral("const page = Tool.pages.openVolume(%1, \"%2\"); return page ? page.objectName : \"\"")
                 .arg(id)
                 .arg(path))
        .toString();
}

// Walks the scene anew at each call, so the answer holds for that moment only; the pointers should
// not be kept across a wait, during which the view may drop rows. A page scrolled out of sight
// still counts while its item is visible in Qt's sense, since isVisible() does not look at the
// window's edges.
QList<ReaderPageImage *> drawnPages(QmlHarness &ui)
{
    QList<ReaderPageImage *> all;
    collectPageImages(ui.window()->contentItem(), all);
    QList<ReaderPageImage *> drawn;
    for (ReaderPageImage *image : all) {
        if (image->drawn() && image->isVisible())
            drawn.append(image);
    }
    return drawn;
}

// The key goes to the window, which passes it to the item with the focus, so a test has to put the
// focus in the right place before calling this.
void press(QmlHarness &ui, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(ui.window(), key, modifiers);
}
} // namespace

// QtTest runs each private slot as a test of its own. Each one builds its environment and window
// afresh, so none relies on what another left behind.
class ReaderPageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Pages count from 0, so the 12 pages end at 11. The record starts at page 6 and the keys lead
    // through 7, 8, 11 and 0; the 0 found in the record at the end therefore differs from the
    // value it was created with and shows that closing wrote it.
    void aVolumeOpensInTheReaderAtItsPageOrInTheSystemsApplication()
    {
        TestEnv env;
        OpenedFiles desktop;
        const QString path = writeVolume(Paths::dataDir() + QStringLiteral("/books/a.pdf"), 12);
        const int id = addRecord(path, QStringLiteral("[]"), 6);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.window()->resize(900, 700);

        QCOMPARE(openVolume(ui, id, path), QStringLiteral("readerPage"));
        QObject *page = ui.find(QStringLiteral("readerPage"));
        QVERIFY(page);
        auto *vm = page->property("model").value<ReaderPageModel *>();
        QVERIFY(vm);
        QTRY_COMPARE(vm->status(), ReaderPageModel::Status::Ready);
        QTRY_VERIFY(!drawnPages(ui).isEmpty());
        QTRY_COMPARE(vm->currentPage(), 6);
        // The built-in route must not also pass the file to the system.
        QVERIFY(desktop.urls.isEmpty());
        // Only the remembered page and its neighbours stay drawn (the view's current row, the
        // first, once stayed made and drawn far above the page read).
        const auto onlyNearTheRemembered = [&] {
            // With page 6 remembered, pages 4 to 8 pass and page 0 fails. all_of is also true for
            // an empty list, so the wait for drawn pages has to come before this check.
            const QList<ReaderPageImage *> drawn = drawnPages(ui);
            return std::all_of(drawn.cbegin(), drawn.cend(),
                               [](const ReaderPageImage *image) { return qAbs(image->page() - 6) <= 2; });
        };
        QTRY_VERIFY(onlyNearTheRemembered());

        // The keyboard turns the pages; the back key closes the reader.
        QVERIFY(QMetaObject::invokeMethod(page, "forceActiveFocus"));
        // Each turn is awaited before the next key is sent, because the next key counts from the
        // page reached.
        press(ui, Qt::Key_PageDown);
        QTRY_COMPARE(vm->currentPage(), 7);
        press(ui, Qt::Key_Left); // a Kurdish volume: the following page is to the left
        QTRY_COMPARE(vm->currentPage(), 8);
        press(ui, Qt::Key_End);
        QTRY_COMPARE(vm->currentPage(), 11);
        press(ui, Qt::Key_Home);
        QTRY_COMPARE(vm->currentPage(), 0);
        // Escape is the shell's and leaves the reader open; the back key closes it.
        const QPointer<QObject> open(page);
        press(ui, Qt::Key_Escape);
        // Nothing is expected to happen, so there is no condition to poll: the fixed wait gives a
        // wrong close the time to show. The QPointer becomes null once the page object is
        // destroyed.
        QTest::qWait(100);
        QVERIFY(open);
        QTest::keyClick(ui.window(), Qt::Key_Left, Qt::AltModifier);
        QTRY_VERIFY(!open);
        QCOMPARE(recordOf(id)->lastPage, 0); // written as the reader closed

        // With "Second PDF" off, the system's application gets the file and no page opens.
        QCOMPARE(openVolume(ui, id, path, false), QString());
        // Comparing the whole list also shows that the file was handed over once and that the
        // earlier opening in the reader added nothing.
        QCOMPARE(desktop.urls, QList<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(!ui.find(QStringLiteral("readerPage")));
    }

    // The bookmarks by the keyboard alone: the note dialog takes Return, and the panel's rows
    // and their delete buttons are Tab stops that Enter and Space press.
    void bookmarksAreAddedOpenedAndRemovedByTheKeyboard()
    {
        TestEnv env;
        const QString path = writeVolume(Paths::dataDir() + QStringLiteral("/books/a.pdf"), 12);
        const int id = addRecord(path, QStringLiteral("[]"), 3);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.window()->resize(900, 700);
        // The test follows the window's active focus item from here on, so the window is made
        // active before the reader opens.
        QVERIFY(showActive(ui));
        QCOMPARE(openVolume(ui, id, path), QStringLiteral("readerPage"));
        QObject *page = ui.find(QStringLiteral("readerPage"));
        auto *vm = page->property("model").value<ReaderPageModel *>();
        QTRY_COMPARE(vm->status(), ReaderPageModel::Status::Ready);
        QTRY_COMPARE(vm->currentPage(), 3);

        // The record starts with an empty bookmark list, so toggling on page 3 asks for a note,
        // and the bookmark is counted after Return.
        QVERIFY(QMetaObject::invokeMethod(page, "toggleBookmark"));
        // Letters typed before the note field has the focus would go to whatever item held it.
        QTRY_VERIFY(within(ui.window()->activeFocusItem(), QStringLiteral("readerNoteField")));
        for (const char letter : {'n', 'o'})
            QTest::keyClick(ui.window(), letter);
        press(ui, Qt::Key_Return);
        QTRY_COMPARE(vm->bookmarkCount(), 1);
        QTRY_VERIFY(!findVisible(ui, QStringLiteral("readerNoteDialog")));

        // Moving away to page 9 gives the row something to prove: opened from page 3, it would
        // leave the page unchanged whether it worked or not.
        QVERIFY(QMetaObject::invokeMethod(page, "goToPage", Q_ARG(QVariant, 9)));
        QTRY_COMPARE(vm->currentPage(), 9);
        QVERIFY(QMetaObject::invokeMethod(page, "openBookmarks"));
        QTRY_VERIFY(findVisible(ui, QStringLiteral("readerBookmarkList")));
        // The keyboard starts on the row; Enter opens it, Tab goes on to its delete button.
        QTRY_COMPARE(ui.window()->activeFocusItem()->objectName(), QStringLiteral("readerBookmarkRow"));
        press(ui, Qt::Key_Return);
        QTRY_COMPARE(vm->currentPage(), 3);
        QTRY_VERIFY(!findVisible(ui, QStringLiteral("readerBookmarkList")));

        // Opening the bookmark closed the panel, so it is opened again. Tab moves on from the item
        // that has the focus, hence the wait for the row before the key.
        QVERIFY(QMetaObject::invokeMethod(page, "openBookmarks"));
        QTRY_COMPARE(ui.window()->activeFocusItem()->objectName(), QStringLiteral("readerBookmarkRow"));
        press(ui, Qt::Key_Tab);
        QCOMPARE(ui.window()->activeFocusItem()->objectName(), QStringLiteral("readerBookmarkDelete"));
        press(ui, Qt::Key_Space);
        QTRY_COMPARE(vm->bookmarkCount(), 0);
    }

    // Opens at page 4 of 9 and switches to two pages a row. Reading runs from right to left, so
    // page 4 must stand on the right and page 5 on the left at the same height.
    void twoPagesSideBySideFollowFromRightToLeft()
    {
        TestEnv env;
        const QString path = writeVolume(Paths::dataDir() + QStringLiteral("/books/d.pdf"), 9);
        const int id = addRecord(path, QStringLiteral("[]"), 4);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.window()->resize(1000, 700);
        QCOMPARE(openVolume(ui, id, path), QStringLiteral("readerPage"));
        auto *vm = ui.find(QStringLiteral("readerPage"))->property("model").value<ReaderPageModel *>();
        QTRY_COMPARE(vm->status(), ReaderPageModel::Status::Ready);
        QTRY_COMPARE(vm->currentPage(), 4);
        QVERIFY(QMetaObject::invokeMethod(ui.find(QStringLiteral("readerTwoPagesButton")), "clicked"));
        QVERIFY(vm->sideBySide());
        // Pages 4 and 5 share a row, 5 on the left; every page is shown once, in its own place,
        // and the zoom that follows resizes the pages without mixing them up.
        const auto pairShown = [&] {
            QMap<int, QRectF> places;
            for (const ReaderPageImage *image : drawnPages(ui)) {
                // Positions are taken in scene coordinates, because an item's own x and y count
                // from its parent and the pictures need not share one.
                const QRectF place = image->mapRectToScene(QRectF(0, 0, image->width(), image->height()));
                // A second picture of the same page fails the check, even when both stand in
                // sensible places.
                if (places.contains(image->page()))
                    return false;
                places.insert(image->page(), place);
            }
            // contains() is asked before operator[], which would insert an empty rectangle for a
            // missing page. Tops may differ by less than half a pixel, which leaves room for
            // fractional layout, and the right edge of 5 has to end before the left edge of 4.
            return places.contains(4) && places.contains(5) && qAbs(places[4].top() - places[5].top()) < 0.5 &&
                   places[5].right() < places[4].left();
        };
        QTRY_VERIFY(pairShown());
        QVERIFY(QMetaObject::invokeMethod(vm, "zoomOut"));
        QTRY_VERIFY(pairShown());
        // Changing the zoom lays the rows out again but must not move the reader to another page.
        QCOMPARE(vm->currentPage(), 4);
    }

    // Opens at page 2, which holds the one hit, so the mark has to be added to a picture that
    // already exists instead of arriving with a newly built page.
    void searchHitsAreMarkedOnTheirPages()
    {
        TestEnv env;
        const QString path = writeVolume(Paths::dataDir() + QStringLiteral("/books/e.pdf"), 4);
        const int id = addRecord(path, QStringLiteral("[]"), 2, QStringLiteral("English"));
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.window()->resize(700, 900);
        QCOMPARE(openVolume(ui, id, path), QStringLiteral("readerPage"));
        QObject *page = ui.find(QStringLiteral("readerPage"));
        auto *vm = page->property("model").value<ReaderPageModel *>();
        // Gives the number of marks on a drawn page, or -1 when that page is not drawn, so "no
        // marks" and "no page" stay apart.
        const auto marksOn = [&](int number) {
            for (ReaderPageImage *image : drawnPages(ui)) {
                if (image->page() != number)
                    continue;
                int marks = 0;
                // Any visible child with an area counts as a mark. A permanent decoration added as
                // a child of the page picture would therefore break the check for 0 before the
                // search.
                for (const QQuickItem *child : image->childItems())
                    marks += child->isVisible() && child->width() > 0 && child->height() > 0 ? 1 : 0;
                return marks;
            }
            return -1;
        };
        QTRY_COMPARE(vm->status(), ReaderPageModel::Status::Ready);
        QTRY_COMPARE(vm->currentPage(), 2);
        QTRY_VERIFY(!drawnPages(ui).isEmpty());
        QTRY_COMPARE(marksOn(2), 0);
        QVERIFY(QMetaObject::invokeMethod(page, "search", Q_ARG(QVariant, QStringLiteral("needle"))));
        // The page shown holds the first hit: its mark comes on the page already built.
        QTRY_COMPARE(vm->hitCount(), 1);
        QTRY_COMPARE(vm->currentPage(), 2);
        QTRY_VERIFY(marksOn(2) > 0);
    }

    // Follows the path from a card's signal to the reader page; here the switch is on before the
    // window loads.
    void withTheSwitchOnAMyBooksCardOpensTheReader()
    {
        TestEnv env;
        secPdfProvider()->setValue(true);
        const QString path = writeVolume(Paths::dataDir() + QStringLiteral("/books/b.pdf"), 3);
        addRecord(path);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        pageIndexProvider()->setValue(1);
        QTRY_VERIFY(ui.find(QStringLiteral("myBookCards")));
        QTest::qWait(50);
        QQuickItem *grid = qobject_cast<QQuickItem *>(ui.find(QStringLiteral("myBookCards")));
        QTRY_COMPARE(grid->property("count").toInt(), 1);
        QQuickItem *card = nullptr;
        const auto findCard = [&] {
            // A Qt Quick view parents its delegates to its contentItem, not to itself, and other
            // items may live there too. The card is told apart by its opened signal; the signature
            // must match exactly, so giving the signal a parameter would hide the card from this
            // search.
            for (QQuickItem *item : grid->property("contentItem").value<QQuickItem *>()->childItems()) {
                if (item->metaObject()->indexOfSignal("opened()") >= 0)
                    card = item;
            }
            return card != nullptr;
        };
        QTRY_VERIFY(findCard());
        // Invoking a signal emits it, so this tests what is connected to the card and leaves out
        // the mouse.
        QVERIFY(QMetaObject::invokeMethod(card, "opened"));
        QTRY_VERIFY(ui.find(QStringLiteral("readerPage")));
        QCOMPARE(ui.find(QStringLiteral("readerPage"))->property("filePath").toString(), path);
    }

    // The name ends in .pdf but the content is plain text, so the reader page does open and the
    // failure appears inside it, with the file's name and the remaining choices.
    void aFileThatCannotBeOpenedShowsTheMessageAndTheChoices()
    {
        TestEnv env;
        OpenedFiles desktop;
        const QString path = Paths::dataDir() + QStringLiteral("/books/notes.pdf");
        // QFile does not create missing folders, so the folder has to exist before the file is
        // opened for writing.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plain text, not a volume");
        // Closing flushes the buffer, so the reader finds the whole text on disk.
        file.close();
        const int id = addRecord(path);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QCOMPARE(openVolume(ui, id, path), QStringLiteral("readerPage"));
        // The whole expression is evaluated again at each try; && keeps property() from being
        // called on a null pointer while the item does not exist yet.
        QTRY_VERIFY(ui.find(QStringLiteral("readerFailure")) &&
                    ui.find(QStringLiteral("readerFailure"))->property("visible").toBool());
        QCOMPARE(ui.find(QStringLiteral("readerFileName"))->property("text").toString(), QStringLiteral("notes.pdf"));
        QVERIFY(ui.find(QStringLiteral("readerFailText"))->property("text").toString().contains(QStringLiteral("PDF")));
        QVERIFY(ui.find(QStringLiteral("readerFailDelete"))->property("visible").toBool());
        QVERIFY(QMetaObject::invokeMethod(ui.find(QStringLiteral("readerFailSystem")), "clicked"));
        // openVolume turned the switch on, so the one URL here comes from the button and not from
        // the opening.
        QCOMPARE(desktop.urls, QList<QUrl>{QUrl::fromLocalFile(path)});
    }

    // Presses the reader's night button, then checks three results: the stored preference, the
    // provider's value and the pixels on screen.
    void nightReadingFromTheReaderIsStoredAndDrawsDarkPages()
    {
        TestEnv env;
        const QString path = writeVolume(Paths::dataDir() + QStringLiteral("/books/c.pdf"), 2);
        const int id = addRecord(path);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.window()->resize(600, 700);
        QCOMPARE(openVolume(ui, id, path), QStringLiteral("readerPage"));
        QTRY_VERIFY(!drawnPages(ui).isEmpty());
        // The paper of the page's margin below the bars, away from the page's text, turns dark.
        const auto paperIsDark = [&] {
            const QImage shot = ui.window()->grabWindow();
            // Cuts off the top 120 pixels, where the bars lie: in the window of 600 by 700,
            // samples come from y = 120 downwards.
            const QRect below = shot.rect().adjusted(0, 120, 0, 0);
            bool seen = false;
            for (const ReaderPageImage *image : drawnPages(ui)) {
                const QRectF shown =
                    image->mapRectToScene(QRectF(0, 0, image->width(), image->height())).intersected(below);
                // Samples lie 8 pixels inside the upper and lower edge. At a height of 16 the two
                // meet in the middle; below that they would change places, so such a strip is
                // passed over.
                if (shown.height() < 16)
                    continue;
                // The x of this point, 8 units in from the picture's left edge, keeps the samples
                // in the margin; its y is not used.
                const QPoint point = image->mapToScene(QPointF(8, 0)).toPoint();
                for (const int y : {int(shown.top()) + 8, int(shown.center().y()), int(shown.bottom()) - 8}) {
                    // qGray runs from 0 to 255, so white paper gives 255 and fails. One light
                    // sample is enough to reject the whole window.
                    if (qGray(shot.pixel(point.x(), y)) >= 60)
                        return false;
                    seen = true;
                }
            }
            // Stays false when no picture was tall enough to sample, so an empty view is not taken
            // for a dark one.
            return seen;
        };
        QVERIFY(!paperIsDark());
        QVERIFY(QMetaObject::invokeMethod(ui.find(QStringLiteral("readerNightButton")), "clicked"));
        // An unset preference would be an empty optional, which differs from a stored false. Both
        // values are there as soon as the signal returns; the repainting comes later and is
        // polled.
        QCOMPARE(preferencesProvider()->getBool(QStringLiteral("pdfDark")), std::optional(true));
        QCOMPARE(secPdfDarkProvider()->value().toBool(), true);
        QTRY_VERIFY(paperIsDark());
    }

    // Uses real clicks on the card and its menu, first with the switch off, then on. The number of
    // URLs handed to the desktop tells the two routes apart: 1 after the first tap, still 1 after
    // both visits to the reader, 2 after the last menu choice.
    void aCardOpensWhereTheSwitchSaysAndItsMenuOffersTheOtherPlace()
    {
        TestEnv env;
        OpenedFiles desktop;
        const QString path = writeVolume(Paths::dataDir() + QStringLiteral("/books/m.pdf"), 3);
        addRecord(path);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.window()->resize(900, 700);
        pageIndexProvider()->setValue(1);
        // The named item that shows inside the window (a list keeps items it laid out for a wider
        // window, and a page sliding back is beside the window for a moment).
        const auto shownItem = [&](const QString &name) {
            // Asks for the item's centre to lie inside the window, because a click aimed at an
            // item outside would hit nothing. A card cut off at the edge still counts while its
            // centre is inside.
            return findItem(ui.window()->contentItem(), [&](QQuickItem *item) {
                if (item->objectName() != name || !item->isVisible() || item->width() <= 0)
                    return false;
                const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
                return QRectF(0, 0, ui.window()->width(), ui.window()->height()).contains(centre);
            });
        };
        QTRY_VERIFY(shownItem(QStringLiteral("myBookCard")));

        // The menu is open and its rows have found their place (the dialog centres itself again
        // once its content is laid out).
        QPointF lastPlace(-1, -1);
        // Remembers the row's place between calls and answers true when two calls in a row find it
        // unmoved. A first sighting at (120, 300) differs from the starting (-1, -1) and fails;
        // the next, 30 ms later, passes if the dialog has come to rest. Clicking sooner could miss
        // the row.
        const auto menuOpen = [&] {
            if (!ui.run(QStringLiteral("return Tool._dialogs.length === 1 && Tool._dialogs[0].opened")).toBool())
                return false;
            QQuickItem *row = shownItem(QStringLiteral("myBookOpenElsewhere"));
            if (!row)
                return false;
            const QPointF place = row->mapToScene(QPointF(0, 0));
            const bool steady = place == lastPlace;
            lastPlace = place;
            QTest::qWait(30);
            return steady;
        };
        // The switch off: a tap goes to the system's application.
        click(ui, shownItem(QStringLiteral("myBookCard")));
        // This test has not touched the switch yet, so the result rests on its being off in a
        // fresh environment.
        QCOMPARE(desktop.urls, QList<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(!ui.find(QStringLiteral("readerPage")));

        // The menu's first row is the built-in reader.
        click(ui, shownItem(QStringLiteral("myBookMenuButton")));
        QTRY_VERIFY(menuOpen());
        // The same row serves both directions under one object name, so the label is what tells
        // which place it offers.
        QCOMPARE(shownItem(QStringLiteral("myBookOpenElsewhere"))->property("label").toString(),
                 QStringLiteral("کردنەوە لە خوێنەری بەرنامەکە"));
        click(ui, shownItem(QStringLiteral("myBookOpenElsewhere")));
        QTRY_VERIFY(shownItem(QStringLiteral("readerPage")));
        QCOMPARE(desktop.urls.size(), 1);
        const QPointer<QObject> reader(ui.find(QStringLiteral("readerPage")));
        ui.run(QStringLiteral("Tool.popGator()"));
        QTRY_VERIFY(!reader);
        // The page being gone is not enough: the next click has to wait until the stack has
        // finished its transition and the card is back in place.
        QTRY_VERIFY(!ui.run(QStringLiteral("return Tool.stack.busy")).toBool());

        // The switch on: a tap opens the reader, and the menu offers the system's application.
        secPdfProvider()->setValue(true);
        click(ui, shownItem(QStringLiteral("myBookCard")));
        QTRY_VERIFY(shownItem(QStringLiteral("readerPage")));
        QCOMPARE(desktop.urls.size(), 1);
        ui.run(QStringLiteral("Tool.popGator()"));
        QTRY_VERIFY(!ui.find(QStringLiteral("readerPage")));
        QTRY_VERIFY(!ui.run(QStringLiteral("return Tool.stack.busy")).toBool());
        click(ui, shownItem(QStringLiteral("myBookMenuButton")));
        QTRY_VERIFY(menuOpen());
        click(ui, shownItem(QStringLiteral("myBookOpenElsewhere")));
        // The second URL can come only from the menu row, since the tap before it opened the
        // reader and left the count at 1.
        QTRY_COMPARE(desktop.urls.size(), 2);
        QVERIFY(!ui.find(QStringLiteral("readerPage")));
    }

    // Checks both directions: the first switch writes to the preference and the provider, and the
    // second follows a value set elsewhere while the page is open.
    void theSettingsSwitchesAreStored()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        pageIndexProvider()->setValue(3);
        QTRY_VERIFY(ui.find(QStringLiteral("secondPdfSwitchControl")));
        QObject *second = ui.find(QStringLiteral("secondPdfSwitchControl"));
        QObject *dark = ui.find(QStringLiteral("pdfDarkSwitchControl"));
        QCOMPARE(second->property("checked").toBool(), false);
        // In Qt Quick Controls toggle() changes the checked state without emitting toggled, which
        // is kept for the user's own action. The signal is therefore emitted by hand, after the
        // state it reports has changed.
        QVERIFY(QMetaObject::invokeMethod(second, "toggle"));
        QVERIFY(QMetaObject::invokeMethod(second, "toggled"));
        QCOMPARE(preferencesProvider()->getBool(QStringLiteral("pdf")), std::optional(true));
        QCOMPARE(secPdfProvider()->value().toBool(), true);
        secPdfDarkProvider()->setValue(true); // from the reader's button
        QTRY_COMPARE(dark->property("checked").toBool(), true);
    }
};

// The .moc file below has to be included because classes with Q_OBJECT are defined in this source
// file; without it their meta-objects would be missing at link time.
QTEST_MAIN(ReaderPageTest)
#include "tst_reader_page.moc"
