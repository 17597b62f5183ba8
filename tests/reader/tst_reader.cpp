/*
 * Drives the reader's page model, bookmark text, launcher and night image from Qt Test slots. A
 * test that needs the library creates a TestEnv first, then writes a volume, stores a record for
 * it and opens a reader on both. Opening finishes while the event loop turns, so the test waits
 * until the reader has settled before asking it anything. What the reader saves is checked by
 * reading the record back from the database, or by opening a second reader on the same record.
 */
#include "app/providers.h"
#include "core/services/language.h"
#include "core/services/paths.h"
#include "core/services/preferences_store.h"
#include "features/my_books/my_book_notifier.h"
#include "features/my_books/my_book_providers.h"
#include "features/reader/reader_launcher.h"
#include "features/reader/reader_page_model.h"
#include "features/reader/reader_records.h"
#include "features/reader/reader_renderer.h"
#include "reader_fixture.h"
#include "support/coro.h"
#include "support/testenv.h"

#include <QAbstractItemModelTester>
#include <QDesktopServices>
#include <QtTest>

#include <cmath>

namespace {
// True for Ready and for Failed alike, so a wait on it also ends for a volume that cannot be
// opened. A test that needs one of the two must still check the status itself.
bool settled(const ReaderPageModel &reader)
{
    return reader.status() != ReaderPageModel::Status::Loading;
}

// Records the file addresses handed to the desktop, in place of starting an application.
class OpenedFiles : public QObject
{
    Q_OBJECT
public:
    // Qt calls the slot by the name in this string, so renaming open() would compile and then fail
    // at run time. The handler holds for the whole process and the file scheme, which is why the
    // destructor takes it down again.
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data runs before its namesake and
// fills a table, and the namesake then runs once per row. The class has no fields, so tests pass
// nothing to each other through it.
class ReaderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bookmarksTextIsReadOnlyWhenWellFormed_data()
    {
        // Column names and types have to match the QFETCH calls in the test, because Qt looks them
        // up at run time.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count"); // -1: not readable
        QTest::newRow("empty array") << "[]" << 0;
        // The second object holds only a page, written as 0.0: the note and the date may be
        // absent, and a number with a zero fraction still counts as a page.
        QTest::newRow("two bookmarks")
            << R"([{"page":3,"note":"وانە","created_at":"2024-05-01T10:00:00.000Z"},{"page":0.0}])" << 2;
        QTest::newRow("not JSON") << "[{" << -1;
        QTest::newRow("an object") << R"({"page":1})" << -1;
        QTest::newRow("numbers") << "[1,2]" << -1;
        QTest::newRow("no page") << R"([{"note":"x"}])" << -1;
        // Types are not converted: a page in quotes makes the text unreadable, as does a note that
        // is a number in the next row.
        QTest::newRow("page as text") << R"([{"page":"3"}])" << -1;
        QTest::newRow("note as number") << R"([{"page":3,"note":7}])" << -1;
        QTest::newRow("empty text") << "" << -1;
    }
    void bookmarksTextIsReadOnlyWhenWellFormed()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        const auto parsed = ReaderBookmarks::parse(text);
        // Folds "not readable" into -1, which no list can have as its size, so it stays distinct
        // from a readable list of 0 bookmarks.
        QCOMPARE(parsed.has_value() ? int(parsed->size()) : -1, count);
    }

    void bookmarksAreWrittenInTheirOwnKeyOrder()
    {
        // The quotes must be escaped on writing, and the %1 must come through as it stands: text
        // put together by chained QString::arg calls would replace it.
        const QList<ReaderBookmarkModel> marks{
            {4, QStringLiteral("\"quoted\" %1 وتە"), QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC)}};
        const QString text = ReaderBookmarks::toText(marks);
        // Compares the exact text, so the order page, note, created_at counts. A QJsonObject would
        // sort its keys and put created_at first.
        QCOMPARE(text,
                 QStringLiteral(
                     "[{\"page\":4,\"note\":\"\\\"quoted\\\" %1 وتە\",\"created_at\":\"2024-05-01T10:00:00.000Z\"}]"));
        QCOMPARE(ReaderBookmarks::parse(text), std::optional(marks));
    }

    void volumesOfKurdishAndArabicReadRightToLeft_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("Kurdish") << "کوردی" << true;
        QTest::newRow("Arabic") << "عەرەبی" << true;
        // The name is in Arabic script but the language is not, so the direction has to follow the
        // language and not the letters of its name.
        QTest::newRow("English, named in Kurdish") << "ئینگلیزی" << false;
        QTest::newRow("English") << "English" << false;
        QTest::newRow("unknown, empty") << "" << true;
    }
    void volumesOfKurdishAndArabicReadRightToLeft()
    {
        QFETCH(QString, language);
        QFETCH(bool, rtl);
        QCOMPARE(readerVolumeIsRtl(language), rtl);
    }

    void theShownPageIsRememberedAndTheVolumeReopensThere()
    {
        TestEnv env;
        const QString path = writeVolume(volumePath(QStringLiteral("a.pdf")), 8);
        const int id = addRecord(path);
        MyBookNotifier *notifier = myBookNotifierProvider();
        // The tab's list must be loaded before the reader writes, since its copy of the record is
        // compared further down.
        QTRY_COMPARE(notifier->status(), MyBookNotifier::Status::Data);
        {
            auto reader = openReader(id, path);
            QTRY_VERIFY(settled(*reader));
            QCOMPARE(reader->status(), ReaderPageModel::Status::Ready);
            QCOMPARE(reader->pageCount(), 8);
            QCOMPARE(reader->startPage(), 0);

            // Meanwhile the My books tab marks the volume as read: the reader keeps that mark.
            MyBookPtr marked = recordOf(id);
            // Written straight to the database after the reader has opened. A reader that stored a
            // whole copy of the record taken at opening would lose this mark.
            marked->isRead = 1;
            run(databaseProvider()->updateBook(id, marked));

            // The spy has to exist before the page changes, or it could miss the signal.
            QSignalSpy stored(reader.get(), &ReaderPageModel::stored);
            QElapsedTimer clock;
            clock.start();
            reader->setShownPage(5);
            // Follows the change to 5 at once, so both fall into one write: a single signal is
            // expected, and 6 is the page stored.
            reader->setShownPage(6);
            QCOMPARE(recordOf(id)->lastPage, 0); // not at once: at most once a second
            QVERIFY(stored.wait(3000));
            // A coarse Qt timer may fire up to 5% early, so a delay of one second can measure 950
            // ms; the limit of 900 allows for that.
            QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(stored.count(), 1);
            QCOMPARE(recordOf(id)->lastPage, 6);
            QCOMPARE(recordOf(id)->isRead, 1);
            // The tab's own copy of the record follows, so that it never writes page 0 back.
            QCOMPARE(notifier->books().first()->lastPage, 6);

            // The page shown when the reader closes is written as it closes.
            reader->setShownPage(7);
        }
        // Nothing waits for a signal here, because the reader is already gone: its destruction
        // must have brought page 7 to the record.
        QCOMPARE(recordOf(id)->lastPage, 7);
        auto again = openReader(id, path);
        QTRY_VERIFY(settled(*again));
        QCOMPARE(again->startPage(), 7);
        QCOMPARE(again->currentPage(), 7);
    }

    void aRememberedPageOutsideTheVolumeOpensAtTheFirst_data()
    {
        QTest::addColumn<int>("lastPage");
        QTest::addColumn<int>("start");
        // With 8 pages the valid range is 0 to 7. A page of 40 goes back to 0 and is not clamped
        // to 7.
        QTest::newRow("beyond the last") << 40 << 0;
        QTest::newRow("negative") << -3 << 0;
        QTest::newRow("the last") << 7 << 7;
    }
    void aRememberedPageOutsideTheVolumeOpensAtTheFirst()
    {
        QFETCH(int, lastPage);
        QFETCH(int, start);
        TestEnv env;
        const QString path = writeVolume(volumePath(QStringLiteral("b.pdf")), 8);
        auto reader = openReader(addRecord(path, QStringLiteral("[]"), lastPage), path);
        QTRY_VERIFY(settled(*reader));
        QCOMPARE(reader->startPage(), start);
    }

    void bookmarksAreAddedRemovedAndReadBack()
    {
        TestEnv env;
        const QString path = writeVolume(volumePath(QStringLiteral("c.pdf")), 8);
        const int id = addRecord(path);
        {
            auto reader = openReader(id, path);
            // Attached before the volume is ready, so it checks the model's row signals while
            // bookmarks are loaded, added and removed, and reports a broken one as a test failure.
            QAbstractItemModelTester tester(reader->bookmarks());
            QTRY_VERIFY(settled(*reader));
            QSignalSpy stored(reader.get(), &ReaderPageModel::stored);
            reader->setShownPage(4);
            QVERIFY(!reader->currentBookmarked());
            // Spaces at both ends are dropped and inner runs shrink to one, as the stored note
            // shows below.
            reader->addBookmark(QStringLiteral("  بەشی   دووەم  "));
            QVERIFY(reader->currentBookmarked());
            reader->setShownPage(1);
            reader->addBookmark(QString());
            // Both additions must have been stored before the record is read, or the second could
            // still be absent.
            QTRY_COMPARE(stored.count(), 2);

            const auto marks = ReaderBookmarks::parse(recordOf(id)->bookmarks);
            QVERIFY(marks);
            QCOMPARE(marks->size(), 2);
            // Page 4 was marked first and page 1 second, so the order here comes from sorting and
            // not from adding.
            QCOMPARE(marks->at(0).page, 1); // in page order
            QCOMPARE(marks->at(1).page, 4);
            QCOMPARE(marks->at(1).note, QStringLiteral("بەشی دووەم"));
            QVERIFY(qAbs(marks->at(1).createdAt.secsTo(QDateTime::currentDateTimeUtc())) < 60);
            QCOMPARE(reader->bookmarkList()->count(), 2);

            // Takes a page counted from 0, not a place in the list, which has only two entries.
            reader->removeBookmark(4);
            QTRY_COMPARE(stored.count(), 3);
        }
        const auto left = ReaderBookmarks::parse(recordOf(id)->bookmarks);
        QVERIFY(left && left->size() == 1 && left->first().page == 1);
        auto again = openReader(id, path);
        QTRY_VERIFY(settled(*again));
        QCOMPARE(again->bookmarkList()->count(), 1);
        // The list gives page numbers for display, counted from 1: the bookmark on page 1 shows as
        // 2.
        QCOMPARE(again->bookmarkList()->get(0).value(QStringLiteral("pageNumber")).toInt(), 2);
    }

    void aMalformedBookmarksTextIsLeftAloneUntilTheReaderAddsOne()
    {
        TestEnv env;
        const QString path = writeVolume(volumePath(QStringLiteral("d.pdf")), 8);
        // Valid JSON, but an object where an array is expected, so it cannot be read as bookmarks.
        const QString malformed = QStringLiteral(R"({"page": 2, "kept": "as it was"})");
        const int id = addRecord(path, malformed);
        auto reader = openReader(id, path);
        QTRY_VERIFY(settled(*reader));
        QCOMPARE(reader->status(), ReaderPageModel::Status::Ready);
        QCOMPARE(reader->bookmarkList()->count(), 0);
        QVERIFY(!reader->bookmarksReadable());

        QSignalSpy stored(reader.get(), &ReaderPageModel::stored);
        reader->setShownPage(2);
        // No bookmark was read for this page, so nothing is removed, and the call must not cause
        // an empty list to replace the stored text.
        reader->removeBookmark(2);
        QVERIFY(stored.wait(3000)); // the page is written ...
        QCOMPARE(recordOf(id)->lastPage, 2);
        QCOMPARE(recordOf(id)->bookmarks, malformed); // ... the bookmarks are not

        reader->addBookmark(QStringLiteral("نوێ"));
        // Adding a bookmark is what gives up the old text: the record now holds a list with the
        // new mark alone.
        QTRY_COMPARE(stored.count(), 2);
        const auto marks = ReaderBookmarks::parse(recordOf(id)->bookmarks);
        QVERIFY(marks && marks->size() == 1 && marks->first().page == 2);
    }

    void aVolumeThatCannotBeOpenedSaysWhyAndNamesTheFile_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("The file was not found");
        QTest::newRow("not a PDF") << QByteArray("<html>not a volume</html>")
                                   << QStringLiteral("This file is not a PDF or it is damaged");
        // The header is right but the first object breaks off, so a check of the opening bytes
        // alone would not catch it.
        QTest::newRow("cut short") << QByteArray("%PDF-1.4\n1 0 obj\n<<")
                                   << QStringLiteral("This file is not a PDF or it is damaged");
        // An encrypted volume whose password is not empty.
        QTest::newRow("password")
            << QByteArray("%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                          "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
                          "3 0 obj\n<< /Filter /Standard /V 1 /R 2 /O "
                          "<0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef> "
                          "/U <fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210> /P -4 >>\nendobj\n"
                          "trailer\n<< /Root 1 0 R /Encrypt 3 0 R /ID [<00112233445566778899aabbccddeeff> "
                          "<00112233445566778899aabbccddeeff>] >>\n%%EOF\n")
            << QStringLiteral("This file is protected by a password");
    }
    void aVolumeThatCannotBeOpenedSaysWhyAndNamesTheFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        TestEnv env;
        // The expected reasons are English texts, so the language is set before the reader opens.
        languageProvider()->apply(QStringLiteral("english"));
        const QString path = volumePath(QStringLiteral("ڕیازی ئیمان 1.pdf"));
        if (!bytes.isEmpty()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            // The file closes at the end of this block, so its bytes are on disk before the reader
            // opens it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        auto reader = openReader(addRecord(path), path);
        QTRY_VERIFY(settled(*reader));
        QCOMPARE(reader->status(), ReaderPageModel::Status::Failed);
        QCOMPARE(reader->failText(), reason);
        QCOMPARE(reader->fileName(), QStringLiteral("ڕیازی ئیمان 1.pdf"));
        QCOMPARE(reader->pageCount(), 0);
        QCOMPARE(reader->rowCount(), 0);
        reader->setShownPage(3); // nothing to remember
        reader->addBookmark(QStringLiteral("x"));
        QCOMPARE(reader->bookmarkList()->count(), 0);
    }

    void theSwitchChoosesWhereAVolumeOpens()
    {
        TestEnv env;
        // Has to stand before the first openVolume call, or the address would go to a real
        // application. The file itself is never written, as only its address is compared.
        OpenedFiles desktop;
        const QString path = volumePath(QStringLiteral("e.pdf"));
        // Off (the default): the system's application, and the built-in reader as the other place.
        QCOMPARE(ReaderLauncher::openVolume(path), ReaderLauncher::Choice::System);
        QCOMPARE(desktop.urls, QList<QUrl>{QUrl::fromLocalFile(path)});
        QCOMPARE(ReaderLauncher::openVolumeElsewhere(path), ReaderLauncher::Choice::BuiltIn);
        // The same two calls now answer the other way round, so the switch is read at each call.
        secPdfProvider()->setValue(true);
        QCOMPARE(ReaderLauncher::openVolume(path), ReaderLauncher::Choice::BuiltIn);
        QCOMPARE(ReaderLauncher::openVolumeElsewhere(path), ReaderLauncher::Choice::System);
        // Of the four calls two answered System, and only those handed over an address.
        QCOMPARE(desktop.urls.size(), 2);
    }

    void searchFindsTheWordOnItsPagesAndGoesRound()
    {
        TestEnv env;
        const QString path = writeVolume(volumePath(QStringLiteral("f.pdf")), 8);
        auto reader = openReader(addRecord(path), path);
        QTRY_VERIFY(settled(*reader));
        // Page 3 lies between the hits on pages 2 and 5, so a search that started at the first hit
        // would return 2 below instead of 5.
        reader->setShownPage(3);
        reader->setSearchText(QStringLiteral("needle"));
        QTRY_COMPARE(reader->hitCount(), 2);
        QSignalSpy chosen(reader.get(), &ReaderPageModel::hitChosen);
        QCOMPARE(reader->nextHit(), 5); // the first hit from the page shown on
        QCOMPARE(reader->hitText(), QStringLiteral("2 / 2"));
        QCOMPARE(reader->nextHit(), 2); // round to the first
        QCOMPARE(reader->previousHit(), 5);
        QCOMPARE(chosen.count(), 3);

        // The last step went back to page 5, so the hit there is the current one.
        const QVariantList hits = reader->hitsOnPage(5);
        QVERIFY(!hits.isEmpty());
        const QVariantMap hit = hits.first().toMap();
        QVERIFY(hit.value(QStringLiteral("current")).toBool());
        for (const char *key : {"x", "y", "width", "height"}) {
            const double v = hit.value(QLatin1String(key)).toDouble();
            // Positions and sizes are fractions of the page. The word is drawn more than 40 units
            // from the left, so a value in page units would fail here.
            QVERIFY2(v > 0 && v < 1, key);
        }
        QVERIFY(reader->hitsOnPage(4).isEmpty());

        reader->setSearchText(QStringLiteral("nothing like it"));
        QTRY_COMPARE(reader->hitCount(), 0);
        QCOMPARE(reader->nextHit(), -1);
    }

    void zoomFitsTheWidthOrThePageAndStepsFromThere()
    {
        TestEnv env;
        const QString path = writeVolume(volumePath(QStringLiteral("g.pdf")), 3);
        auto reader = openReader(addRecord(path), path);
        QTRY_VERIFY(settled(*reader));
        reader->setViewWidth(1000);
        reader->setViewHeight(600);
        const QSizeF page = reader->renderer()->pageSize(0);
        QCOMPARE(reader->zoomMode(), ReaderPageModel::ZoomMode::FitWidth);
        // The 24 is the margin left beside the page. Dividing and multiplying by the same width
        // looks idle, but it can land just under 976, which floor turns into 975; the test repeats
        // the arithmetic so that both round alike.
        QCOMPARE(reader->pageSizeOnScreen(0).width(), std::floor((1000 - 24) / page.width() * page.width()));
        reader->fitPage();
        QVERIFY(reader->pageSizeOnScreen(0).height() <= 600 - 24);
        const qreal fitted = reader->scale();
        reader->zoomIn();
        QCOMPARE(reader->zoomMode(), ReaderPageModel::ZoomMode::Custom);
        QVERIFY(qFuzzyCompare(reader->scale(), fitted * 1.25));
        // A wheel notch is 120, so -240 is two steps down: 1.25 * 1.25 = 1.5625. From 1.25 times
        // the fitted scale this gives 0.8 times.
        reader->zoomByWheel(-240);
        QVERIFY(qFuzzyCompare(reader->scale(), fitted * 1.25 / 1.5625));
        // Forty steps of 1.25 would multiply the scale by several thousand, so this surely runs
        // into the upper limit of 8.
        for (int i = 0; i < 40; ++i)
            reader->zoomIn();
        QVERIFY(reader->scale() <= 8);

        reader->setSideBySide(true);
        // Three pages make two rows, and the last row holds page 2 alone.
        QCOMPARE(reader->rowCount(), 2);
        QCOMPARE(reader->pagesOfRow(0), (QList<int>{0, 1}));
        QCOMPARE(reader->pagesOfRow(1), QList<int>{2});
        QCOMPARE(reader->rowOfPage(2), 1);
    }

    void pageNumbersAreTypedInAnyDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page");
        // Readers type pages counted from 1 and the result counts from 0, so 3 gives 2; -1 means
        // the text names no page.
        QTest::newRow("latin") << "3" << 2;
        QTest::newRow("arabic-indic") << "٣" << 2;
        // Spaces around the number are ignored, and 8 is the last page of this volume.
        QTest::newRow("persian") << " ۸ " << 7;
        QTest::newRow("zero") << "0" << -1;
        QTest::newRow("beyond") << "9" << -1;
        // The whole text must be a number: a leading 3 is not taken from it.
        QTest::newRow("words") << "3a" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void pageNumbersAreTypedInAnyDigits()
    {
        QFETCH(QString, text);
        QFETCH(int, page);
        TestEnv env;
        const QString path = writeVolume(volumePath(QStringLiteral("h.pdf")), 8);
        auto reader = openReader(addRecord(path), path);
        QTRY_VERIFY(settled(*reader));
        QCOMPARE(reader->pageFromText(text), page);
    }

    void nightPagesTurnPaperDarkAndKeepColours()
    {
        QImage page(4, 1, QImage::Format_RGB32);
        page.setPixel(0, 0, qRgb(255, 255, 255)); // paper
        page.setPixel(1, 0, qRgb(0, 0, 0));       // ink
        page.setPixel(2, 0, qRgb(200, 30, 30));   // a picture's red
        // Not quite white and slightly tinted: its channels differ by 20, against 170 for the red
        // above, and it must still darken as paper does.
        page.setPixel(3, 0, qRgb(250, 245, 230)); // cream paper
        const QImage night = ReaderRenderer::nightImage(page);
        QVERIFY(qGray(night.pixel(0, 0)) < 50);
        QVERIFY(qGray(night.pixel(1, 0)) > 200);
        // Compared exactly, so a strong colour has to pass through unchanged.
        QCOMPARE(night.pixel(2, 0), qRgb(200, 30, 30));
        QVERIFY(qGray(night.pixel(3, 0)) < 60);
    }

    void deletingTheVolumeRemovesItsFileAndRecord()
    {
        TestEnv env;
        const QString path = volumePath(QStringLiteral("broken.pdf"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a pdf");
        // Flushes the bytes before the reader looks at them, and leaves no open handle that could
        // block the deletion on Windows.
        file.close();
        const int kept = addRecord(writeVolume(volumePath(QStringLiteral("other.pdf")), 2));
        const int id = addRecord(path);
        // This volume is not a PDF, so the deletion is asked of a reader that could not open its
        // file.
        auto reader = openReader(id, path);
        QTRY_VERIFY(settled(*reader));
        QSignalSpy finished(reader.get(), &ReaderPageModel::deleteFinished);
        reader->deleteVolume();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!recordOf(id));
        // addRecord gives both records the same bookId, so this also shows that the deletion goes
        // by the record's own id.
        QVERIFY(recordOf(kept));
    }
};

// Both Q_OBJECT classes are defined in this .cpp, so the moc output has to be included after them.
QTEST_MAIN(ReaderTest)
#include "tst_reader.moc"
