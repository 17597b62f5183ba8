#include "app/providers.h"
#include "core/services/language.h"
#include "core/services/paths.h"
#include "features/home/home_view_model.h"
#include "features/my_books/my_book_database.h"
#include "features/my_books/my_book_notifier.h"
#include "features/my_books/my_book_page_model.h"
#include "features/my_books/my_book_providers.h"
#include "my_books_fixture.h"
#include "support/coro.h"
#include "support/qml_harness.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QtTest>

namespace {
// A library of `count` volumes of a book in volumes, all naming one cover inside the program's
// folder; written at once, as a long-used library would be.
void writeLibrary(int count)
{
    const QString cover = Paths::dataDir() + QStringLiteral("/images/7.png");
    QDir().mkpath(QFileInfo(cover).absolutePath());
    QImage picture(90, 140, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(cover));
    QList<MyBookPtr> books;
    for (int i = count; i >= 1; --i) {
        MyBookPtr book = makeBook(7, QStringLiteral("ژیانی پێغەمبەر"), i - 1, 1);
        book->id = i;
        book->imageUrl = cover;
        book->filePath = Paths::dataDir() + QStringLiteral("/books/7-%1.pdf").arg(i - 1);
        books.append(book);
    }
    run(databaseProvider()->saveBook(books));
}

int countItems(QQuickItem *item, const QString &objectName)
{
    int n = item->objectName() == objectName ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        n += countItems(child, objectName);
    return n;
}

// The button of that name showing that text, among everything on the window and its popups.
QQuickItem *findButton(QQuickWindow *window, const QString &objectName, const QString &text)
{
    QQuickItem *found = nullptr;
    std::function<void(QQuickItem *)> scan = [&](QQuickItem *item) {
        if (item->objectName() == objectName && item->property("text").toString() == text)
            found = item;
        for (QQuickItem *child : item->childItems())
            scan(child);
    };
    QQuickItem *root = window->contentItem();
    while (root->parentItem())
        root = root->parentItem();
    scan(root);
    return found;
}

// The cards a reader can see or reach: visible ones, drawn at a place (not only kept by the list).
QList<QQuickItem *> shownCards(QQuickItem *grid)
{
    QList<QQuickItem *> cards;
    std::function<void(QQuickItem *)> scan = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("myBookCard") && item->isVisible())
            cards.append(item);
        for (QQuickItem *child : item->childItems())
            scan(child);
    };
    scan(grid);
    return cards;
}

// The records whose cards take the keyboard's focus, Tab after Tab from `from` until the focus
// has gone round once.
QList<int> tabbedCards(QQuickItem *from)
{
    QList<int> records;
    QQuickItem *item = from;
    for (int i = 0; i < 400; ++i) {
        item = item->nextItemInFocusChain(true);
        if (!item || item == from)
            break;
        if (item->objectName() == QLatin1String("myBookCard"))
            records.append(item->property("recordId").toInt());
    }
    return records;
}

void click(QObject *button)
{
    QVERIFY(button);
    QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
}
} // namespace

class TestMyBooksPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env.emplace(); }
    void cleanup() { m_env.reset(); }

    // The home page follows the library: it is loaded with the first home page, and its changes
    // reach the home page's model.
    void theHomePageFollowsTheLibrary()
    {
        QmlHarness ui;
        QVERIFY(ui.loaded());
        auto *home = ui.find(QStringLiteral("homePage"));
        QVERIFY(home);
        auto *vm = home->findChild<HomeViewModel *>();
        QVERIFY(vm);
        QSignalSpy libraryChanged(vm, &HomeViewModel::libraryChanged);
        run(databaseProvider()->createBook(makeBook(1, QStringLiteral("قاموس"))));
        run(myBookNotifierProvider()->refresh());
        QCOMPARE(libraryChanged.count(), 1);
    }

    // The title, the search field and the filter button stand above the cards, and above an
    // empty library too; typing narrows the cards, the button opens the filter panel.
    void theSearchRowIsThereAndWorks_data()
    {
        QTest::addColumn<int>("volumes");
        QTest::newRow("empty library") << 0;
        QTest::newRow("three volumes") << 3;
    }
    void theSearchRowIsThereAndWorks()
    {
        QFETCH(int, volumes);
        if (volumes > 0)
            writeLibrary(volumes);
        run(databaseProvider()->createBook(makeBook(9, QStringLiteral("قاموس"))));
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.window()->resize(1280, 800);
        pageIndexProvider()->setValue(1);
        QTRY_VERIFY(findVisible(ui, QStringLiteral("myBookSearchField")));
        QVERIFY(findVisible(ui, QStringLiteral("myBookFilterButton")));
        QVERIFY(findVisible(ui, QStringLiteral("myBookHeader")));
        auto *grid = qobject_cast<QQuickItem *>(ui.find(QStringLiteral("myBookCards")));
        QVERIFY(grid);
        QTRY_COMPARE(grid->property("count").toInt(), volumes + 1);

        auto *field = findVisible(ui, QStringLiteral("myBookSearchField"));
        field->forceActiveFocus();
        for (const QChar c : QStringLiteral("قام"))
            QTest::sendKeyEvent(QTest::Click, ui.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTRY_COMPARE(grid->property("count").toInt(), 1);
        QVERIFY(findVisible(ui, QStringLiteral("myBookSearchField")));

        click(ui, findVisible(ui, QStringLiteral("myBookFilterButton")));
        QTRY_VERIFY(findVisible(ui, QStringLiteral("filterRead")));
    }

    void theSecondTabShowsOnlyTheCardsOnScreen()
    {
        writeLibrary(3000);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.window()->resize(1280, 800);
        pageIndexProvider()->setValue(1);
        QTRY_VERIFY(ui.find(QStringLiteral("myBookCards")));
        QTest::qWait(50);
        auto *grid = qobject_cast<QQuickItem *>(ui.find(QStringLiteral("myBookCards")));
        QTRY_COMPARE(grid->property("count").toInt(), 3000);
        QTRY_VERIFY(countItems(grid, QStringLiteral("myBookCardFace")) > 0);
        const int made = countItems(grid, QStringLiteral("myBookCardFace"));
        QVERIFY2(made < 80, qPrintable(QString::number(made)));
        // Four cards of 300 side by side in a 1280 window.
        QCOMPARE(grid->property("cellWidth").toReal(), 310.0);

        // A read mark far down the list leaves the reader where they were.
        grid->setProperty("contentY", 30000.0);
        QTest::qWait(50);
        auto *vm = ui.find(QStringLiteral("myBookPage"))->findChild<MyBookPageModel *>();
        QVERIFY(vm);
        vm->toggleRead(2500);
        QTest::qWait(50);
        QCOMPARE(grid->property("contentY").toReal(), 30000.0);
        QCOMPARE(run(databaseProvider()->getBooks()).at(500)->isRead, 1);
    }

    void theMenuMarksAsReadAndDeletesThroughItsDialogs()
    {
        writeLibrary(2);
        const QString pdf = Paths::dataDir() + QStringLiteral("/books/7-1.pdf");
        QFile(pdf).open(QIODevice::WriteOnly);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        pageIndexProvider()->setValue(1);
        QTRY_VERIFY(ui.find(QStringLiteral("myBookCards")));
        QTest::qWait(50); // the tab's first page, replaced at once, is gone
        const QPointer<QObject> page = ui.find(QStringLiteral("myBookPage"));
        QVERIFY(page);

        // Mark as read: stored, and the menu closes.
        QVERIFY(page && QMetaObject::invokeMethod(page, "openMenu", Q_ARG(QVariant, 0)));
        QTRY_VERIFY(ui.find(QStringLiteral("myBookReadMark")));
        click(ui.find(QStringLiteral("myBookReadMark")));
        QTRY_VERIFY(!ui.find(QStringLiteral("myBookReadMark")));
        QCOMPARE(run(databaseProvider()->getBooks()).first()->isRead, 1);

        // Delete: the question, the waiting dialog, then everything closes and the card goes.
        QVERIFY(page && QMetaObject::invokeMethod(page, "openMenu", Q_ARG(QVariant, 0)));
        QTRY_VERIFY(ui.find(QStringLiteral("myBookDelete")));
        click(ui.find(QStringLiteral("myBookDelete")));
        QTRY_VERIFY(ui.find(QStringLiteral("cancelButton")));
        click(findButton(ui.window(), QStringLiteral("okButton"), QStringLiteral("بەڵێ")));
        QTRY_VERIFY(!ui.find(QStringLiteral("myBookDelete")));
        QTRY_VERIFY(!ui.find(QStringLiteral("cancelButton")));
        QCOMPARE(idsOf(run(databaseProvider()->getBooks())), QList<int>{1});
        QVERIFY(!QFile::exists(pdf));
        auto *grid = ui.find(QStringLiteral("myBookCards"));
        QTRY_COMPARE(grid->property("count").toInt(), 1);

        // A PDF that cannot be deleted: the dialogs close, the snack bar says so, the volume stays.
        const QString held = Paths::dataDir() + QStringLiteral("/books/7-0.pdf");
        QDir().mkpath(held + QStringLiteral("/inside"));
        QVERIFY(page && QMetaObject::invokeMethod(page, "openMenu", Q_ARG(QVariant, 0)));
        QTRY_VERIFY(ui.find(QStringLiteral("myBookDelete")));
        click(ui.find(QStringLiteral("myBookDelete")));
        QTRY_VERIFY(ui.find(QStringLiteral("cancelButton")));
        click(findButton(ui.window(), QStringLiteral("okButton"), QStringLiteral("بەڵێ")));
        QTRY_VERIFY(!ui.find(QStringLiteral("myBookDelete")));
        QTRY_VERIFY(!ui.find(QStringLiteral("cancelButton")));
        QCOMPARE(ui.run(QStringLiteral("return Tool.snackBar.visible ? Tool.snackBar.text : ''")).toString(),
                 QStringLiteral("کێشەیەک ڕوویدا"));
        QCOMPARE(idsOf(run(databaseProvider()->getBooks())), QList<int>{1});
        QCOMPARE(grid->property("count").toInt(), 1);
    }

    // Cards the list keeps aside for later (a search hid their volume, a deletion removed it) are
    // neither shown nor in the keyboard's order; the focus on a deleted card goes to the card that
    // took its place.
    void hiddenCardsAreOutOfReach()
    {
        writeLibrary(5);
        run(databaseProvider()->createBook(makeBook(9, QStringLiteral("قاموس"))));
        QDir().mkpath(Paths::dataDir() + QStringLiteral("/books"));
        for (int i = 1; i <= 6; ++i)
            QFile(Paths::dataDir() + QStringLiteral("/books/7-%1.pdf").arg(i - 1)).open(QIODevice::WriteOnly);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.window()->resize(1280, 800);
        QVERIFY(showActive(ui));
        pageIndexProvider()->setValue(1);
        QTRY_VERIFY(ui.find(QStringLiteral("myBookCards")));
        auto *grid = qobject_cast<QQuickItem *>(ui.find(QStringLiteral("myBookCards")));
        QTRY_COMPARE(shownCards(grid).size(), 6);
        auto *field = findVisible(ui, QStringLiteral("myBookSearchField"));
        QVERIFY(field);
        QTRY_COMPARE(tabbedCards(field), (QList<int>{6, 5, 4, 3, 2, 1}));

        field->forceActiveFocus();
        for (const QChar c : QStringLiteral("قام"))
            QTest::sendKeyEvent(QTest::Click, ui.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTRY_COMPARE(grid->property("count").toInt(), 1);
        QTRY_COMPARE(shownCards(grid).size(), 1);
        QTRY_COMPARE(tabbedCards(field), QList<int>{6});
        QTest::keyClick(ui.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ui.window(), Qt::Key_Backspace);
        QTRY_COMPARE(shownCards(grid).size(), 6);

        // The third card's menu, opened from its button, deletes its volume.
        // Cards made anew and cards reused take the keyboard in the order of their rows (put in
        // order one turn after the list changed, hence the wait).
        QTRY_COMPARE(tabbedCards(field), (QList<int>{6, 5, 4, 3, 2, 1}));
        QQuickItem *third = nullptr;
        for (QQuickItem *card : shownCards(grid)) {
            if (card->property("recordId").toInt() == 4)
                third = card;
        }
        QVERIFY(third);
        QQuickItem *menuButton = findItem(third, [](QQuickItem *i) { return i->objectName() == "myBookMenuButton"; });
        QVERIFY(menuButton);
        menuButton->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QTRY_VERIFY(ui.find(QStringLiteral("myBookDelete")));
        // The menu opens on OK; Tab goes on round its rows.
        for (int i = 0; i < 6 && ui.window()->activeFocusItem()->objectName() != QLatin1String("myBookDelete"); ++i)
            QTest::keyClick(ui.window(), Qt::Key_Tab);
        QCOMPARE(ui.window()->activeFocusItem()->objectName(), QStringLiteral("myBookDelete"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QTRY_VERIFY(ui.find(QStringLiteral("cancelButton")));
        click(findButton(ui.window(), QStringLiteral("okButton"), QStringLiteral("بەڵێ")));
        QTRY_VERIFY(!ui.find(QStringLiteral("cancelButton")));
        QTRY_VERIFY(!ui.find(QStringLiteral("myBookDelete")));
        QTRY_COMPARE(shownCards(grid).size(), 5);
        QTRY_COMPARE(tabbedCards(field), (QList<int>{6, 5, 3, 2, 1}));
        QTRY_VERIFY(ui.window()->activeFocusItem() &&
                    ui.window()->activeFocusItem()->objectName() == QLatin1String("myBookCard"));
        QQuickItem *focused = ui.window()->activeFocusItem();
        QVERIFY(focused->isVisible());
        QCOMPARE(focused->property("recordId").toInt(), 3);
    }

    // A card's labelled lines and what a screen reader says of it are in the language in use, and
    // follow it when it changes.
    void theCardsWordsFollowTheLanguage()
    {
        MyBookPtr book = makeBook(9, QStringLiteral("قاموس"));
        book->isRead = 1;
        run(databaseProvider()->createBook(book));
        MyBookPageModel vm;
        QTRY_COMPARE(vm.bookList()->count(), 1);
        const auto role = [&](const char *name) {
            return vm.books()->data(vm.books()->index(0), vm.books()->roleNames().key(name)).toString();
        };
        QCOMPARE(role("authorLine"), QStringLiteral("نووسەر:\u200F مەلا ئەحمەد"));
        QCOMPARE(role("spokenName"), QStringLiteral("قاموس, نووسەر:\u200F مەلا ئەحمەد, 129 لاپەڕە, بابەت:\u200F فیقه"));
        QCOMPARE(role("readText"), QStringLiteral("خوێندراوەکان"));
        QSignalSpy changed(vm.books(), &QAbstractItemModel::dataChanged);
        languageProvider()->apply(QStringLiteral("english"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(role("authorLine"), QStringLiteral("Author:\u200E مەلا ئەحمەد"));
        QCOMPARE(role("readText"), QStringLiteral("Read"));
        languageProvider()->apply(QStringLiteral("kurdish"));
    }

private:
    std::optional<TestEnv> m_env;
};

QTEST_MAIN(TestMyBooksPage)
#include "tst_my_books_page.moc"
