// The local library has one owner: the reader and the My books page change it through the same
// state holder, and what one of them changes the other shows.
#include "core/services/paths.h"
#include "features/my_books/my_book_notifier.h"
#include "features/my_books/my_book_page_model.h"
#include "features/my_books/my_book_providers.h"
#include "features/reader/reader_page_model.h"
#include "reader_fixture.h"
#include "support/coro.h"
#include "support/testenv.h"

#include <QSignalSpy>
#include <QtTest>

#include <optional>

namespace {
// Looks through the rows the page model holds, not the database, so a test can compare what the
// page shows with what recordOf reads from storage. Null means that no row has the id.
MyBookPtr shownRecord(const MyBookPageModel &page, int recordId)
{
    for (const MyBookPtr &book : page.bookList()->items()) {
        if (book->id == recordId)
            return book;
    }
    return nullptr;
}

// The content is a dummy, since the delete test checks just whether the cover exists. The file is
// closed and flushed when `file` goes out of scope.
void writeCover(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("PNG");
}
} // namespace

// Each test changes the library through one side and checks both the page's rows and the stored
// records, so a change that reached just one of them fails.
class LibraryOwnerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init and cleanup around each data row too, so the eight delete rows each start
    // from a new environment.
    void init() { m_env.emplace(); }
    void cleanup() { m_env.reset(); }

    void theReadersPageReachesTheMyBooksPage()
    {
        // The page is loaded before the reader opens, so page 4 can reach its row through a change
        // notice but not through the first load.
        const QString path = writeVolume(volumePath(QStringLiteral("a.pdf")), 6);
        const int id = addRecord(path);
        MyBookPageModel page(myBookNotifierProvider());
        QTRY_COMPARE(page.view(), MyBookPageModel::View::Cards);
        // Both spies start after the first load. The single `changed` counted below therefore
        // belongs to the reader's write.
        QSignalSpy changed(myBookNotifierProvider(), &MyBookNotifier::changed);
        QSignalSpy rowChanged(page.books(), &QAbstractItemModel::dataChanged);

        auto reader = openReader(id, path);
        QTRY_COMPARE(reader->status(), ReaderPageModel::Status::Ready);
        QSignalSpy stored(reader.get(), &ReaderPageModel::stored);
        reader->setShownPage(4);
        QVERIFY(stored.wait(3000));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!rowChanged.isEmpty());
        QCOMPARE(shownRecord(page, id)->lastPage, 4);
        QCOMPARE(recordOf(id)->lastPage, 4);

        // A read mark set on the page afterwards keeps the reader's page.
        QSignalSpy toggled(&page, &MyBookPageModel::readToggled);
        // If the page wrote back a stale copy of the record, lastPage would return to 0 here. It
        // has to stay 4 while isRead becomes 1.
        page.toggleRead(id);
        QTRY_COMPARE(toggled.count(), 1);
        QCOMPARE(recordOf(id)->isRead, 1);
        QCOMPARE(recordOf(id)->lastPage, 4);
    }

    // A download's record (new, then the same volume again) reaches the page through the owner;
    // a file that cannot be placed leaves the library as it was.
    void aDownloadsRecordReachesTheMyBooksPage()
    {
        const int kept = addRecord(writeVolume(volumePath(QStringLiteral("kept.pdf")), 2));
        MyBookPageModel page(myBookNotifierProvider());
        QTRY_COMPARE(page.view(), MyBookPageModel::View::Cards);
        QCOMPARE(page.books()->rowCount(), 1);
        QSignalSpy changed(myBookNotifierProvider(), &MyBookNotifier::changed);

        // The copy differs from the kept record in bookId and filePath alone, and that is enough
        // for it to become a second row.
        auto record = std::make_shared<MyBookEntity>(*recordOf(kept));
        record->bookId = 77;
        record->filePath = volumePath(QStringLiteral("new.pdf"));
        // The callback's result tells whether the file was placed. True is enough here, and no PDF
        // is written at the new path.
        const Result<MyBookPtr> saved = run(myBookNotifierProvider()->saveDownloaded(record, [] { return true; }));
        QVERIFY(saved.hasData());
        QVERIFY(!changed.isEmpty());
        QTRY_COMPARE(page.books()->rowCount(), 2);
        QVERIFY(shownRecord(page, record->id));

        // The same volume as the one just saved, but its placing fails: the result has no data,
        // and both the page and the database stay at two records.
        auto again = std::make_shared<MyBookEntity>(*record);
        const Result<MyBookPtr> failed = run(myBookNotifierProvider()->saveDownloaded(again, [] { return false; }));
        QVERIFY(!failed.hasData());
        QCOMPARE(page.books()->rowCount(), 2);
        QCOMPARE(run(databaseProvider()->getBooks()).size(), 2);
    }

    // Four situations for two callers give eight rows, and the expected outcome depends on the
    // situation alone.
    void deletingFromTheReaderAndFromMyBooksIsOneRule_data()
    {
        QTest::addColumn<bool>("fromReader");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("coverStays");
        for (const bool fromReader : {true, false}) {
            const char *who = fromReader ? "reader" : "my books";
            QTest::addRow("%s: the last volume of its book", who) << fromReader << "alone" << true << false;
            QTest::addRow("%s: a volume sharing its cover", who) << fromReader << "shared" << true << true;
            // A failed deletion keeps the record and also the cover, which the remaining record
            // still points to.
            QTest::addRow("%s: a PDF that cannot be deleted", who) << fromReader << "held" << false << true;
            QTest::addRow("%s: a PDF outside the folder", who) << fromReader << "outside" << true << false;
        }
    }
    void deletingFromTheReaderAndFromMyBooksIsOneRule()
    {
        QFETCH(bool, fromReader);
        QFETCH(QString, situation);
        QFETCH(bool, deleted);
        QFETCH(bool, coverStays);

        QTemporaryDir elsewhere;
        QString path = writeVolume(volumePath(QStringLiteral("v1.pdf")), 2);
        if (situation == "outside")
            path = writeVolume(elsewhere.filePath(QStringLiteral("mine.pdf")), 2);
        const int id = addRecord(path);
        // Read before the deletion, because afterwards there may be no record to take the address
        // from.
        const QString cover = recordOf(id)->imageUrl;
        writeCover(cover);
        int sibling = -1;
        // addRecord gives its records the same image address, so a second record is all it takes
        // to share the cover.
        if (situation == "shared")
            sibling = addRecord(writeVolume(volumePath(QStringLiteral("v2.pdf")), 2));
        if (situation == "held") {
            // A folder in the PDF's place cannot be removed as a file, as a file held open by
            // another program cannot on Windows.
            QVERIFY(QFile::remove(path));
            // The inner folder keeps the path from being empty, so removing it as a plain folder
            // would fail as well.
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        }

        MyBookPageModel page(myBookNotifierProvider());
        QTRY_COMPARE(page.view(), MyBookPageModel::View::Cards);
        // Starts as the opposite of the expected result, so the comparison below cannot pass
        // unless a branch has stored the real one.
        bool ok = !deleted;
        if (fromReader) {
            auto reader = openReader(id, path);
            // Accepts a failed reader too: in the held case the path is a folder, and deletion
            // must still be possible to ask for.
            QTRY_VERIFY(reader->status() != ReaderPageModel::Status::Loading);
            QSignalSpy finished(reader.get(), &ReaderPageModel::deleteFinished);
            reader->deleteVolume();
            QTRY_COMPARE(finished.count(), 1);
            ok = finished.first().first().toBool();
        } else {
            QSignalSpy finished(&page, &MyBookPageModel::deleteFinished);
            page.deleteBook(id);
            QTRY_COMPARE(finished.count(), 1);
            ok = finished.first().first().toBool();
        }
        QCOMPARE(ok, deleted);
        // The same condition is checked in storage and then in the page's rows, so a deleted
        // volume must vanish from both and a held one must stay in both.
        QCOMPARE(!recordOf(id), deleted);
        QCOMPARE(!shownRecord(page, id), deleted);
        QCOMPARE(QFileInfo::exists(cover), coverStays);
        if (situation == "outside")
            QVERIFY(QFileInfo::exists(path)); // left alone
        else if (situation != "held")
            QVERIFY(!QFileInfo::exists(path));
        // A sibling of -1 means that none was made. Otherwise its record must survive the deletion
        // of the volume that shared its cover.
        if (sibling >= 0)
            QVERIFY(recordOf(sibling));
    }

private:
    std::optional<TestEnv> m_env;
};

QTEST_MAIN(LibraryOwnerTest)
#include "tst_library_owner.moc"
