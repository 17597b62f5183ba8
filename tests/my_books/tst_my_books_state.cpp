/*
 * Drives the state holder, page model, repository and store of the downloaded books from the
 * outside and checks what each shows, writes or removes. Tests that depend on timing or read
 * counts use a SlowRepository held in memory, while the rest go through the providers to a real
 * store inside a TestEnv that is rebuilt for each test run. A store's content has to be in place
 * before the notifier or page model is first created, because the tests expect the first load to
 * be over at that point. Coroutines are finished with run(), and page actions that end later are
 * awaited through signal spies.
 */
#include "core/network/app_config.h"
#include "core/services/paths.h"
#include "core/services/platform_share.h"
#include "core/services/preferences_store.h"
#include "core/services/text_fold.h"
#include "features/my_books/my_book_database.h"
#include "features/my_books/my_book_notifier.h"
#include "features/my_books/my_book_page_model.h"
#include "features/my_books/my_book_providers.h"
#include "features/my_books/my_book_repository.h"
#include "features/my_books/my_book_sources.h"
#include "features/my_books/my_book_use_cases.h"
#include "my_books_fixture.h"
#include "support/coro.h"
#include "support/testenv.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoroTimer>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;
using Status = MyBookNotifier::Status;
using View = MyBookPageModel::View;
using Flag = MyBookPageModel::FilterFlag;

namespace {
// A repository whose answers take as long as told, to make reads end out of order.
class SlowRepository final : public MyBookRepository
{
public:
    QList<MyBookPtr> books;
    // Read once as each answer begins, so a test can change it between two calls and give each its
    // own duration.
    std::chrono::milliseconds delay{0};
    bool failReads = false;
    // Makes an update answer with a failure value. Nothing is thrown, which is a different path
    // from an error raised by the store.
    bool failUpdate = false;
    int wholeReads = 0;
    int filteredReads = 0;

    QCoro::Task<Result<QList<MyBookPtr>>> getMybooks() override
    {
        ++wholeReads;
        // A QCoro task runs as soon as it is called, so the list and the delay are taken here,
        // before the await.
        QCoro::Task<Result<QList<MyBookPtr>>> answering = answer(books);
        co_return co_await std::move(answering);
    }
    QCoro::Task<Result<QList<MyBookPtr>>> getMybooksFilter(MyBooksFilterParams filter) override
    {
        ++filteredReads;
        QList<MyBookPtr> found;
        for (const MyBookPtr &book : std::as_const(books)) {
            // Filters with DatabaseHelper's own predicate on the folded name, so no second set of
            // matching rules has to be kept in step here.
            if (DatabaseHelper::passes(MyBookEntityToModel::toModel(*book), TextFold::fold(book->name), filter))
                found.append(book);
        }
        QCoro::Task<Result<QList<MyBookPtr>>> answering = answer(found);
        co_return co_await std::move(answering);
    }
    QCoro::Task<Result<bool>> updateMyBooks(MyBookUpdateParams) override
    {
        if (failUpdate)
            co_return Result<bool>::failure(std::make_shared<const LocalFailure>(QStringLiteral("کێشەیەک ڕوویدا")));
        co_return Result<bool>::success(true);
    }
    // Single records are not asked for by the list's tests.
    QCoro::Task<MyBookPtr> record(int) override { co_return MyBookPtr{}; }
    QCoro::Task<MyBookPtr> volumeRecord(qint64, int) override { co_return MyBookPtr{}; }
    QCoro::Task<bool> changeRecord(int, RecordChange) override { co_return false; }
    QCoro::Task<bool> deleteVolume(int) override { co_return false; }

private:
    // The list is taken by value because the coroutine may sleep: its frame keeps this copy even
    // if the test replaces the repository's books meanwhile.
    QCoro::Task<Result<QList<MyBookPtr>>> answer(QList<MyBookPtr> list)
    {
        const auto wait = delay;
        // With no delay the coroutine never suspends and the answer is ready when the call
        // returns. Tests that look at the page right after constructing it depend on this.
        if (wait.count() > 0)
            co_await QCoro::sleepFor(wait);
        if (failReads)
            co_return Result<QList<MyBookPtr>>::failure(std::make_shared<const LocalFailure>(QStringLiteral("x")));
        co_return Result<QList<MyBookPtr>>::success(list);
    }
};

// A state holder over a SlowRepository.
struct SlowLibrary {
    // Declaration order matters: the use cases take the repository's address and the notifier
    // takes theirs, so each must be declared before its users. Destruction then runs the other
    // way, notifier first.
    SlowRepository repository;
    GetMyBooksUseCase getBooks{&repository};
    GetMyBooksFilterUseCase getFiltered{&repository};
    UpdateMyBookUseCase update{&repository};
    MyBookNotifier notifier{&getBooks, &getFiltered, &update, &repository};
};

// Volumes in the store, oldest first; returns them newest first as stored.
QList<MyBookPtr> fillLibrary(const QStringList &names)
{
    // Book ids count up from 1 in the order of the names. As the result is newest first, last() is
    // the first name given and, for three names, index 1 is the middle one.
    int bookId = 1;
    for (const QString &name : names)
        run(databaseProvider()->createBook(makeBook(bookId++, name)));
    return run(databaseProvider()->getBooks());
}

QStringList shownNames(MyBookPageModel &vm)
{
    // Reads the page's list model and not the notifier, so it also proves that a new list has
    // reached the rows.
    return namesOf(vm.bookList()->items());
}

QList<bool> boxes(const MyBookPageModel &vm)
{
    // The expected lists in the tests rely on this order: Badini, Kteb, Namilka, Read, UnRead.
    return {vm.isBadini(), vm.isKteb(), vm.isNamilka(), vm.isRead(), vm.isUnRead()};
}

// Creates missing parent folders first. It must return void because QVERIFY leaves the function
// with a bare return when it fails.
void writeFile(const QString &path, const QByteArray &bytes = "%PDF-1.4\n")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A volume whose files lie where the download puts them.
MyBookPtr downloadedVolume(qint64 bookId, const QString &name, int volume)
{
    MyBookPtr book = makeBook(bookId, name, volume, 1);
    // The cover is named by the book id alone, so volumes of one book share it, while the PDF name
    // also has the volume: book 40 gives 40.png for both volumes, but 400.pdf and 401.pdf.
    book->imageUrl = Paths::dataDir() + QStringLiteral("/images/%1.png").arg(bookId);
    book->filePath = Paths::dataDir() + QStringLiteral("/books/%1%2.pdf").arg(bookId).arg(volume);
    writeFile(book->imageUrl, "PNG");
    writeFile(book->filePath);
    // Callers use the returned record's id to address the stored one, so they count on createBook
    // having set it on this object.
    run(databaseProvider()->createBook(book));
    return book;
}
} // namespace

class TestMyBooksState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row, so no row sees the preferences or files of the one
    // before.
    void init() { m_env.emplace(); }
    void cleanup()
    {
        // The revealer set by the sharing test captures a local list by reference. Clearing it
        // here also covers a test that a failed check ended early.
        PlatformShare::setRevealerForTests({});
        m_env.reset();
    }

    void theLayersTurnAnUnreadableLibraryIntoAFailure()
    {
        // Valid JSON, but an object, which the store does not accept as a library.
        preferencesProvider()->setString(DatabaseHelper::kKey, QStringLiteral("{}"));
        // Caught by hand because the message is checked too; QVERIFY_THROWS_EXCEPTION looks only
        // at the type.
        try {
            run(myBookLocalDataSourceProvider()->getMyBooks());
            QFAIL("the data source read an unreadable library");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Failed to get"));
        }
        // Both reads finish before the loop body starts. The exception seen above must arrive here
        // as a LocalFailure with its own message, for the whole and the filtered read alike.
        for (const Result<QList<MyBookPtr>> &result : {run(myBookRepositoryProvider()->getMybooks()),
                                                       run(myBookRepositoryProvider()->getMybooksFilter({"a"}))}) {
            QVERIFY(!result.hasData());
            QVERIFY(dynamic_cast<const LocalFailure *>(result.failure().get()));
            QCOMPARE(result.failure()->message(), QStringLiteral("هیچ کتێبێکت دانەگرتووە نیە"));
        }
        // An error of the store on update passes through the repository.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 run(myBookRepositoryProvider()->updateMyBooks({1, makeBook(1, "x")})));
    }

    void theInitialLoadShowsAnEmptyLibraryForAMissingOrUnreadableStore_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        // An empty optional means that the key is not written at all, which is a different case
        // from a key holding bad text.
        QTest::newRow("absent") << std::optional<QString>();
        QTest::newRow("unreadable") << std::optional<QString>(QStringLiteral("not json"));
    }
    void theInitialLoadShowsAnEmptyLibraryForAMissingOrUnreadableStore()
    {
        QFETCH(std::optional<QString>, text);
        if (text)
            preferencesProvider()->setString(DatabaseHelper::kKey, *text);
        // The first load is expected to be over when the provider returns, so the text has to be
        // stored before this line.
        MyBookNotifier *notifier = myBookNotifierProvider();
        QCOMPARE(notifier->status(), Status::Data);
        QVERIFY(notifier->books().isEmpty());
        QCOMPARE(notifier->filter(), MyBooksFilterParams{});
        // The page shows its search row and no cards, not the error text.
        MyBookPageModel vm;
        QCOMPARE(vm.view(), View::Cards);
        QCOMPARE(vm.books()->rowCount(), 0);
    }

    void anUnreadableLibraryMakesAFilteredReadAnErrorAndKeepsItForTheWholeReads()
    {
        fillLibrary({"قاموس"});
        MyBookNotifier *notifier = myBookNotifierProvider();
        QCOMPARE(notifier->books().size(), 1);
        // A JSON array whose one element is a number and not a record. The notifier has already
        // loaded a good library, so this hits a later read, not the first.
        preferencesProvider()->setString(DatabaseHelper::kKey, QStringLiteral("[7]"));
        run(notifier->bookFilter({"", true}));
        // Unlike the first load, which shows an empty library for bad text, a filtered read
        // reports the error.
        QCOMPARE(notifier->status(), Status::Error);
        QCOMPARE(notifier->errorText(), QStringLiteral("Failed to load books"));
        // A whole read that meets the same bad text must not turn the error into an empty library;
        // refresh() is held to the same rule.
        run(notifier->getAllBooks());
        QCOMPARE(notifier->status(), Status::Error);
        run(notifier->refresh());
        QCOMPARE(notifier->status(), Status::Error);
        // Readable again: the next read leaves the error.
        preferencesProvider()->remove(DatabaseHelper::kKey);
        run(notifier->refresh());
        QCOMPARE(notifier->status(), Status::Data);
        QVERIFY(notifier->books().isEmpty());
    }

    void bookFilterTakesTheFlagsAtOnceAndKeepsTheKey()
    {
        SlowLibrary library;
        library.repository.books = {makeBook(1, "قاموس")};
        // Long enough for bookFilter to be suspended in its read while the filter is inspected
        // below.
        library.repository.delay = 50ms;
        // filter() gives access to the notifier's own filter, so this sets the key without
        // starting a read.
        library.notifier.filter().key = QStringLiteral("قا");
        // The task already runs up to the read. The key passed here must be ignored: only the
        // flags are taken over.
        QCoro::Task<> pending = library.notifier.bookFilter({"another key", false, false, false, true});
        // Before the read ends.
        QCOMPARE(library.notifier.filter(), (MyBooksFilterParams{"قا", false, false, false, true}));
        // The pending read has to be finished before the library it uses goes out of scope.
        run(std::move(pending));
        QCOMPARE(library.notifier.filter().key, QStringLiteral("قا"));
        QCOMPARE(library.repository.filteredReads, 1);

        // Neither a key nor a flag: the whole library, through the other use case.
        library.notifier.filter().key.clear();
        run(library.notifier.bookFilter({}));
        // The filtered count stays at 1 and the whole count goes to 1. build() was never run on
        // this notifier, so that one whole read can only come from the line above.
        QCOMPARE(library.repository.filteredReads, 1);
        QCOMPARE(library.repository.wholeReads, 1);
        QCOMPARE(library.notifier.status(), Status::Data);
    }

    void theLatestReadDecidesWhatIsShown()
    {
        SlowLibrary library;
        library.repository.books = {makeBook(1, "قاموس"), makeBook(2, "قورئان"), makeBook(3, "فیقه")};
        library.repository.delay = 20ms;
        // Creating the page model starts the first load, and the 20 ms delay keeps it in Loading
        // long enough to be seen.
        MyBookPageModel vm(&library.notifier);
        // Checks the model's row signals and indexes while the test runs and reports any
        // inconsistency as a test failure.
        QAbstractItemModelTester tester(vm.books(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(vm.view(), View::Loading);
        QTRY_COMPARE(vm.view(), View::Cards);
        QCOMPARE(vm.books()->rowCount(), 3);

        // "ق" is slow, "قا" quick: "قا" is typed last and decides, though "ق" ends later.
        QSignalSpy changed(&library.notifier, &MyBookNotifier::changed);
        library.repository.delay = 150ms;
        // The read must start before search() returns, since the delay is changed on the next
        // line: this one takes 150 ms and the next 10 ms.
        vm.search(QStringLiteral("ق"));
        library.repository.delay = 10ms;
        vm.search(QStringLiteral("قا"));
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(shownNames(vm), QStringList{"قاموس"});
        // Waits past the 150 ms of the first search. If its late answer were applied, changed
        // would fire a second time and قورئان would be back in the list.
        QTest::qWait(250);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(shownNames(vm), QStringList{"قاموس"});
    }

    void aNewListKeepsTheRowsItShares_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<bool>("readAnew"); // the new list's records are new ones, else the shown ones
        QTest::addColumn<int>("announced"); // rows told as changed in place
        // With all records read anew, each of the five kept rows holds a new object and must be
        // announced. In the next row the objects are the shown ones, so none is.
        QTest::newRow("the same records, read anew")
            << QList<int>{5, 4, 3, 2, 1} << QList<int>{5, 4, 3, 2, 1} << true << 5;
        QTest::newRow("the same records, unchanged")
            << QList<int>{5, 4, 3, 2, 1} << QList<int>{5, 4, 3, 2, 1} << false << 0;
        // Only the kept rows count: 4 and 2 stay and hold new records, which makes 2. The rows for
        // 5, 3 and 1 are removed, not announced as changed.
        QTest::newRow("narrowed") << QList<int>{5, 4, 3, 2, 1} << QList<int>{4, 2} << true << 2;
        QTest::newRow("narrowed, unchanged") << QList<int>{5, 4, 3, 2, 1} << QList<int>{4, 2} << false << 0;
        QTest::newRow("widened") << QList<int>{4, 2} << QList<int>{5, 4, 3, 2, 1} << true << 2;
        QTest::newRow("widened, unchanged") << QList<int>{4, 2} << QList<int>{5, 4, 3, 2, 1} << false << 0;
        // With no common id there is no row to keep, so rows are only removed and inserted and no
        // change is announced.
        QTest::newRow("nothing shared") << QList<int>{5, 3, 1} << QList<int>{4, 2} << true << 0;
        QTest::newRow("emptied") << QList<int>{5, 3, 1} << QList<int>{} << true << 0;
        QTest::newRow("filled") << QList<int>{} << QList<int>{5, 3, 1} << true << 0;
        // Ids that do not fall (never in a stored library): still the new list, row for row.
        QTest::newRow("another order") << QList<int>{5, 4, 3} << QList<int>{3, 4, 5} << true << 1;
        // Between {5, 4, 3} and {3, 4, 5} no two ids keep their relative order, so at most one row
        // can stay. It is announced when read anew and not when its record is the one already
        // shown.
        QTest::newRow("another order, unchanged") << QList<int>{5, 4, 3} << QList<int>{3, 4, 5} << false << 0;
        // Every other row of a long list goes: too many runs to apply one by one.
        QList<int> all;
        QList<int> even;
        // Ids fall, as in a stored library with the newest first. This gives 600 ids in all and
        // 300 even ones.
        for (int id = 600; id > 0; --id) {
            all << id;
            if (id % 2 == 0)
                even << id;
        }
        QTest::newRow("scattered, narrowed") << all << even << true << 300;
        // Rows are rewritten by position here. Row 0 shows 600 before and after, but row 1 goes
        // from 599 to 598 and so on to row 299, so 299 of the 300 remaining rows change.
        QTest::newRow("scattered, narrowed, unchanged") << all << even << false << 299;
        // The 300 rows already there are rewritten to 600 down to 301 and each is announced. The
        // other 300 are inserted and do not count.
        QTest::newRow("scattered, widened") << even << all << true << 300;
    }
    void aNewListKeepsTheRowsItShares()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(bool, readAnew);
        QFETCH(int, announced);
        // Remembers the record last made for each id, so that the second list can reuse the shown
        // objects when readAnew is false.
        QHash<int, MyBookPtr> made;
        auto library = [&](const QList<int> &ids) {
            QList<MyBookPtr> books;
            for (int id : ids) {
                // A reference into the hash, null for an id not seen yet. It is used up before the
                // next lookup, which could move the entries.
                MyBookPtr &book = made[id];
                if (!book || readAnew) {
                    book = makeBook(id, QStringLiteral("کتێبی %1").arg(id));
                    // These records never go through the store, so the id by which rows are
                    // matched has to be set by hand.
                    book->id = id;
                }
                books.append(book);
            }
            return books;
        };
        SlowLibrary slow;
        slow.repository.books = library(before);
        MyBookPageModel vm(&slow.notifier);
        QAbstractItemModelTester tester(vm.books(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // No waiting is needed: the repository has no delay, so the load ended inside the
        // constructor.
        QCOMPARE(idsOf(vm.bookList()->items()), before);
        QSignalSpy resets(vm.books(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(vm.books(), &QAbstractItemModel::dataChanged);
        slow.repository.books = library(after);
        run(slow.notifier.getAllBooks());
        QCOMPARE(idsOf(vm.bookList()->items()), after);
        // The fresh records are the ones shown.
        for (int row = 0; row < after.size(); ++row)
            QCOMPARE(vm.bookList()->at(row), slow.notifier.books().at(row));
        // Never a reset: a view keeps its delegates (rows in another order are rewritten in place).
        QCOMPARE(resets.count(), 0);
        // A row that shows the record it showed is not told to draw itself again.
        int told = 0;
        // The arguments of dataChanged are the first and last index, both included: rows 0 to 4
        // give 4 - 0 + 1 = 5. Summing rows instead of signals leaves the model free to join
        // neighbours into one signal.
        for (const QList<QVariant> &change : std::as_const(changes))
            told += change.at(1).toModelIndex().row() - change.at(0).toModelIndex().row() + 1;
        QCOMPARE(told, announced);
    }

    void updateBookShowsTheWholeLibraryAndKeepsTheFilter()
    {
        const QList<MyBookPtr> stored = fillLibrary({"قاموس", "قورئان", "فیقه"});
        MyBookNotifier *notifier = myBookNotifierProvider();
        notifier->filter().key = QStringLiteral("قا");
        // The key set above stays in force beside the flag. No book has been read yet, so nothing
        // passes.
        run(notifier->bookFilter({"", false, false, false, true}));
        QVERIFY(notifier->books().isEmpty());

        MyBookPtr record = stored.last();
        record->isRead = 1;
        run(notifier->updateBook(record));
        // All three books show although the kept filter would let only قاموس through. After an
        // update the shown list and the filter may therefore disagree.
        QCOMPARE(namesOf(notifier->books()), (QStringList{"فیقه", "قورئان", "قاموس"}));
        QCOMPARE(notifier->filter(), (MyBooksFilterParams{"قا", false, false, false, true}));
        QCOMPARE(run(databaseProvider()->getBooks()).last()->isRead, 1);

        // refresh: a neutral filter and the whole library.
        run(notifier->bookFilter({"", true}));
        // The key قا has survived up to here, because bookFilter does not replace it. refresh() is
        // what clears key and flags together.
        run(notifier->refresh());
        QCOMPARE(notifier->filter(), MyBooksFilterParams{});
        QCOMPARE(notifier->books().size(), 3);
    }

    void updateBookReloadsAfterAFailureButNotAfterAStoreError()
    {
        SlowLibrary library;
        library.repository.books = {makeBook(1, "قاموس")};
        // This is the first whole read, so the count of 2 below means one reload after the failed
        // update.
        run(library.notifier.build());
        library.repository.failUpdate = true;
        run(library.notifier.updateBook(library.repository.books.first()));
        QCOMPARE(library.repository.wholeReads, 2);

        // A record the store does not have: the error is dropped and nothing changes.
        fillLibrary({"قاموس"});
        MyBookNotifier *notifier = myBookNotifierProvider();
        // Created after the first load, so the count starts at zero and any reload caused by the
        // update would show.
        QSignalSpy changed(notifier, &MyBookNotifier::changed);
        // The raw stored text is compared, so even a rewrite that kept the same number of books
        // would be noticed.
        const QString before = preferencesProvider()->getString(DatabaseHelper::kKey).value();
        MyBookPtr stranger = makeBook(9, "نامۆ");
        // The one stored record has another id. The store's error must end inside updateBook; if
        // it came out, run() would throw and fail the test.
        stranger->id = 42;
        run(notifier->updateBook(stranger));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(preferencesProvider()->getString(DatabaseHelper::kKey).value(), before);
    }

    void widthRules_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("searchRow");
        QTest::addColumn<bool>("flow");
        QTest::addColumn<qreal>("card");
        // width, search row, cards side by side, card width (0: the whole width)
        QTest::newRow("500") << 500.0 << 500.0 << false << 0.0;
        QTest::newRow("509") << 509.0 << 509.0 << false << 0.0;
        // The limit of 510 is inclusive: at 509 the search row takes the whole width, at 510 it
        // takes half, 255, and the cards begin to flow.
        QTest::newRow("510") << 510.0 << 255.0 << true << 0.0;
        QTest::newRow("600") << 600.0 << 300.0 << true << 0.0;
        QTest::newRow("649") << 649.0 << 324.5 << true << 0.0;
        // The second inclusive limit. From 650 on a card is 300 wide however wide the page gets,
        // while the search row still takes half: 325 here, 500 at 1000.
        QTest::newRow("650") << 650.0 << 325.0 << true << 300.0;
        QTest::newRow("1000") << 1000.0 << 500.0 << true << 300.0;
    }
    void widthRules()
    {
        QFETCH(qreal, width);
        QTEST(MyBookPageModel::searchRowWidthFor(width), "searchRow");
        QTEST(MyBookPageModel::cardsFlowFor(width), "flow");
        QTEST(MyBookPageModel::cardWidthFor(width), "card");
    }

    void cardTexts()
    {
        MyBookPtr book = makeBook(5, QStringLiteral("قاموس"), 0, 1);
        // Volumes are stored from zero and shown from one, so 0 reads as 1 and 2 as 3.
        QCOMPARE(MyBookPageModel::volumeText(*book), QStringLiteral("بەرگی 1"));
        book->volume = 2;
        QCOMPARE(MyBookPageModel::volumeText(*book), QStringLiteral("بەرگی 3"));
        // Without the volume mark the page count is shown and the volume number, still 2, is
        // ignored.
        book->isVolume = 0;
        book->pageNumber = 350;
        QCOMPARE(MyBookPageModel::volumeText(*book), QStringLiteral("350 لاپەڕە"));
        // Month and day have no leading zeros and the time is dropped.
        QCOMPARE(MyBookPageModel::publishDate(QDateTime(QDate(2024, 1, 5), QTime(8, 5), Qt::UTC)),
                 QStringLiteral("2024/1/5"));

        const QUrl site(QStringLiteral("https://library.example/"));
        book->deepLinkName = QStringLiteral("qamus-5");
        // The site address already ends in a slash, so the path must follow without a second one.
        // Name, link and library name are set apart by blank lines.
        QCOMPARE(MyBookPageModel::shareText(*book, site),
                 QStringLiteral("قاموس\n\nhttps://library.example/ktebakan/qamus-5\n\nکتێبخانەی تۆڤرێل"));
        // Without a link name there is no address to give.
        book->deepLinkName.reset();
        QCOMPARE(MyBookPageModel::shareText(*book, site), QStringLiteral("قاموس\n\nکتێبخانەی تۆڤرێل"));
    }

    void typingClearsTheFiveBoxes()
    {
        fillLibrary({"قاموس", "قورئان", "فیقه"});
        MyBookPageModel vm;
        QAbstractItemModelTester tester(vm.books(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(vm.view(), View::Cards);
        vm.setFilterFlag(Flag::Read, true);
        vm.setFilterFlag(Flag::Badini, true);
        QCOMPARE(boxes(vm), (QList<bool>{true, false, false, true, false}));
        // Flags add up: Badini is set on top of Read, and none of these books has been read.
        QCOMPARE(vm.books()->rowCount(), 0);

        QSignalSpy filterChanged(&vm, &MyBookPageModel::filterChanged);
        vm.search(QStringLiteral("قو"));
        // At least one signal is asked for, not an exact number, so the page may announce the
        // cleared boxes in more than one step.
        QVERIFY(filterChanged.count() >= 1);
        QCOMPARE(boxes(vm), (QList<bool>{false, false, false, false, false}));
        QCOMPARE(shownNames(vm), QStringList{"قورئان"});
        // A box set now keeps the typed text in force.
        vm.setFilterFlag(Flag::Kteb, true);
        QCOMPARE(shownNames(vm), QStringList{"قورئان"});
        // An empty text removes the key and, like any typing, clears the Kteb box as well, so all
        // three books return.
        vm.search(QString());
        QCOMPARE(vm.books()->rowCount(), 3);
    }

    void contradictoryBoxesShowNoCards_data()
    {
        QTest::addColumn<Flag>("first");
        QTest::addColumn<Flag>("second");
        QTest::newRow("books and booklets") << Flag::Kteb << Flag::Namilka;
        QTest::newRow("read and unread") << Flag::Read << Flag::UnRead;
    }
    void contradictoryBoxesShowNoCards()
    {
        QFETCH(Flag, first);
        QFETCH(Flag, second);
        const QList<MyBookPtr> books = fillLibrary({"قاموس", "نامیلکە", "فیقه"});
        // One record is made both a booklet and read. Each first box then has something to show:
        // Kteb the other two books, Read this one.
        MyBookPtr booklet = books[1];
        booklet->bookType = QStringLiteral("نامیلکە");
        booklet->isRead = 1;
        run(databaseProvider()->updateBook(booklet->id, booklet));
        MyBookPageModel vm;
        vm.setFilterFlag(first, true);
        // Shows that the first box alone finds books, so the empty list below comes from the pair.
        QVERIFY(vm.books()->rowCount() > 0);
        vm.setFilterFlag(second, true);
        // Finding nothing is a normal result and must not switch the page to an error view.
        QCOMPARE(vm.view(), View::Cards);
        QCOMPARE(vm.books()->rowCount(), 0);
    }

    void markingAsReadUnderTheUnreadBoxShowsTheWholeLibrary()
    {
        const int id = fillLibrary({"قاموس", "قورئان", "فیقه"})[1]->id;
        MyBookPageModel vm;
        QAbstractItemModelTester tester(vm.books(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        vm.setFilterFlag(Flag::UnRead, true);
        QCOMPARE(vm.books()->rowCount(), 3);
        // Keeps the very object the card shows, to see it change in place and later to see that
        // nobody else holds it.
        const MyBookPtr shown = vm.bookList()->at(1);
        QSignalSpy toggled(&vm, &MyBookPageModel::readToggled);
        vm.toggleRead(id);
        // Checked without waiting: the record must change before toggleRead returns, ahead of the
        // signal that reports the finished update.
        QCOMPARE(shown->isRead, 1); // the card turns at once; the disk follows
        QTRY_COMPARE(toggled.count(), 1);
        // The list holds fresh records now; the card's old one is held here alone, and whole.
        QCOMPARE(shown.use_count(), 1);
        QCOMPARE(shown->isRead, 1);
        QCOMPARE(toggled.first().first().toInt(), id);
        QCOMPARE(vm.books()->rowCount(), 3);
        // The box stays set although the reloaded list now includes a book that has been read.
        QVERIFY(vm.isUnRead());
        // Roles are addressed by number in these tests, so the order of the model's roles cannot
        // change without changing them too.
        QCOMPARE(vm.books()->data(vm.books()->index(1, 0), Qt::UserRole + 7).toBool(), true); // isRead
        QCOMPARE(run(databaseProvider()->getBooks())[1]->isRead, 1);
        // And back.
        vm.toggleRead(id);
        QTRY_COMPARE(toggled.count(), 2);
        QCOMPARE(run(databaseProvider()->getBooks())[1]->isRead, 0);
    }

    void deletingAVolumeKeepsTheCoverOfTheOtherVolume()
    {
        MyBookPtr first = downloadedVolume(40, QStringLiteral("قاموس"), 0);
        MyBookPtr second = downloadedVolume(40, QStringLiteral("قاموس"), 1);
        MyBookPtr other = downloadedVolume(41, QStringLiteral("فیقه"), 0);
        QCOMPARE(first->imageUrl, second->imageUrl);

        MyBookPageModel vm;
        // The order matters, since typing clears the boxes: the flag has to be set after the
        // search for both to be in force when the deletion starts.
        vm.search(QStringLiteral("قا"));
        vm.setFilterFlag(Flag::Kteb, true);
        QSignalSpy finished(&vm, &MyBookPageModel::deleteFinished);
        vm.deleteBook(first->id);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!QFile::exists(first->filePath));
        QVERIFY(QFile::exists(second->filePath));
        QVERIFY(QFile::exists(first->imageUrl)); // the other volume still names it
        // Newest first, so the book stored last leads. Only the deleted volume is missing.
        QCOMPARE(idsOf(run(databaseProvider()->getBooks())), (QList<int>{other->id, second->id}));
        // The flags are cleared and the whole library shows.
        QCOMPARE(boxes(vm), (QList<bool>{false, false, false, false, false}));
        // Book 41 does not match the key typed earlier, so two rows prove that the key no longer
        // narrows the list either.
        QCOMPARE(vm.books()->rowCount(), 2);
        const QModelIndex secondRow = vm.books()->index(1, 0);
        QCOMPARE(vm.books()->data(secondRow, Qt::UserRole + 1).toInt(), second->id);
        QVERIFY(QFile::exists(vm.books()->data(secondRow, Qt::UserRole + 6).toUrl().toLocalFile()));

        // The last volume takes the cover with it.
        vm.deleteBook(second->id);
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(finished.last().first().toBool(), true);
        QVERIFY(!QFile::exists(second->filePath));
        QVERIFY(!QFile::exists(second->imageUrl));
        // The cover of book 41 has a name of its own and must outlive the last volume of book 40.
        QVERIFY(QFile::exists(other->imageUrl));
    }

    void aFailedStepStopsTheDeletion_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("the PDF cannot be deleted") << "held";
        QTest::newRow("the record is already gone") << "gone";
    }
    void aFailedStepStopsTheDeletion()
    {
        QFETCH(QString, fault);
        MyBookPtr volume = downloadedVolume(40, QStringLiteral("قاموس"), 0);
        // Created before the fault is set up, so in the "gone" case the page still lists a volume
        // that the store no longer has.
        MyBookPageModel vm;
        if (fault == "held") {
            // A folder in the PDF's place cannot be removed as a file, as a file held open by
            // another program cannot on Windows.
            QVERIFY(QFile::remove(volume->filePath));
            // Writing a file below the PDF's path makes that path a folder, and one that is not
            // empty.
            writeFile(volume->filePath + QStringLiteral("/inside"));
        } else {
            run(databaseProvider()->deleteBook(volume->id));
        }
        // Taken after the fault is in place, so it already lacks the record in the "gone" case.
        // Any difference later comes from deleteBook.
        const QString before = preferencesProvider()->getString(DatabaseHelper::kKey).value();
        QSignalSpy finished(&vm, &MyBookPageModel::deleteFinished);
        vm.deleteBook(volume->id);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(preferencesProvider()->getString(DatabaseHelper::kKey).value(), before);
        // True for the folder as well as for a file. In the "gone" case it shows that the missing
        // record stops the deletion before any file is touched.
        QVERIFY(QFile::exists(volume->filePath));
        QVERIFY(QFile::exists(volume->imageUrl));
    }

    void filesOutsideTheProgramsFolderAreLeftAlone()
    {
        QTemporaryDir elsewhere;
        MyBookPtr volume = downloadedVolume(40, QStringLiteral("قاموس"), 0);
        const QString outsidePdf = elsewhere.filePath(QStringLiteral("mine.pdf"));
        const QString outsideCover = elsewhere.filePath(QStringLiteral("mine.png"));
        writeFile(outsidePdf);
        writeFile(outsideCover);
        // An edited store, or an older layout: paths that lead out of the folder.
        volume->filePath = outsidePdf;
        // Begins with the images folder as text but leaves it through "..". Comparing only the
        // start of the path would take it for one of the program's own files.
        volume->imageUrl =
            Paths::dataDir() + QStringLiteral("/images/../") + QDir(Paths::dataDir()).relativeFilePath(outsideCover);
        run(databaseProvider()->updateBook(volume->id, volume));
        QCOMPARE(Paths::removeFile(volume->imageUrl), Paths::Removal::Outside);

        MyBookPageModel vm;
        QSignalSpy finished(&vm, &MyBookPageModel::deleteFinished);
        vm.deleteBook(volume->id);
        QTRY_COMPARE(finished.count(), 1);
        // Files that lie outside do not count as a failed step: the deletion succeeds and the
        // record goes, while both files stay.
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(QFile::exists(outsidePdf));
        QVERIFY(QFile::exists(outsideCover));
        QVERIFY(run(databaseProvider()->getBooks()).isEmpty());
        // A missing file inside the folder has its own answer, distinct from a path that leads
        // outside.
        QCOMPARE(Paths::removeFile(Paths::dataDir() + "/nothing.pdf"), Paths::Removal::NotFound);
    }

    void sharingPutsTheFileOnTheClipboardAndShowsIt()
    {
        MyBookPtr volume = downloadedVolume(40, QStringLiteral("قاموس"), 0);
        QStringList revealed;
        // Stands in for showing the file in its folder and records each path instead.
        PlatformShare::setRevealerForTests([&](const QString &path) { revealed << path; });
        MyBookPageModel vm;
        const QString message = vm.shareBook(volume->id);
        QCOMPARE(message, QStringLiteral("فایلەکە کۆپی کرا و لە فۆڵدەرەکەیدا پیشان درا"));
        QCOMPARE(revealed, QStringList{volume->filePath});
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        // The same clipboard data holds the file as a URL and the share text, so it can be pasted
        // as either.
        QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(volume->filePath)});
        QCOMPARE(data->text(), MyBookPageModel::shareText(*volume, AppConfig::siteUrl()));

        // A volume whose PDF is gone cannot be shared.
        QVERIFY(QFile::remove(volume->filePath));
        QCOMPARE(vm.shareBook(volume->id), QStringLiteral("کێشەیەک ڕوویدا"));
        // Still the one path from the first call: when sharing fails, nothing is revealed.
        QCOMPARE(revealed.size(), 1);
    }

private:
    // Optional so that init() and cleanup() decide its lifetime; QtTest uses a single test object
    // for all tests.
    std::optional<TestEnv> m_env;
};

// The clipboard needs a GUI application object, which this macro creates when Qt Gui or Widgets is
// linked. The moc output is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestMyBooksState)
#include "tst_my_books_state.moc"
