// The download dialog over the download queue, against the stand-in library service: whole
// downloads, the faults that end the work at once (or after its tries), the counter request,
// the dialog going away while its volume downloads, and downloading a volume again.

#include "catalogue.h"
#include "core/services/paths.h"
#include "core/services/preferences_store.h"
#include "features/downloads/download_client.h"
#include "features/downloads/download_dialog_model.h"
#include "features/downloads/download_names.h"
#include "features/downloads/download_providers.h"
#include "features/downloads/download_queue.h"
#include "features/my_books/my_book_database.h"
#include "features/my_books/my_book_providers.h"
#include "support/http_test_server.h"
#include "support/testenv.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <optional>

namespace {
// Paths come back relative to root and sorted, so a test can compare them with a written list:
// "books/..." sorts before "images/...". Hidden files are listed too, so a leftover temporary file
// would show. The +1 drops the slash after root, which must therefore come without a trailing one.
// A folder that does not exist adds nothing.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    for (const char *folder : {"/images", "/books"}) {
        QDirIterator it(root + QLatin1String(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next().mid(root.size() + 1);
    }
    files.sort();
    return files;
}

// Asks the database and waits for its asynchronous answer, so the tests check the stored records
// and not the list the notifier holds.
QList<MyBookPtr> library()
{
    return run(databaseProvider()->getBooks());
}

// The phases at which the work stops. runDialog polls this, so a new final phase must be added
// here or the wait runs to its time limit.
bool ended(DownloadDialogModel::Phase phase)
{
    return phase == DownloadDialogModel::Phase::Done || phase == DownloadDialogModel::Phase::Failed ||
           phase == DownloadDialogModel::Phase::Cancelled;
}

// Opens the dialog's work and waits for its end.
DownloadDialogModel::Phase runDialog(DownloadDialogModel &model)
{
    // The wait runs the event loop, which the download needs to advance. Its result is dropped on
    // purpose: after 60 seconds without an end the phase returned is still a working one, and the
    // caller's comparison fails showing it.
    model.start();
    (void)QTest::qWaitFor([&] { return ended(model.phase()); }, 60000);
    return model.phase();
}

// The requests of the service for a file ("books/3.pdf").
qsizetype requestsFor(const StandInService &service, const QString &file)
{
    // One list is held for both iterators, which must come from the same container.
    const QList<QJsonObject> all = service.requests();
    return std::count_if(all.cbegin(), all.cend(),
                         [&](const QJsonObject &r) { return r.value(QStringLiteral("file")).toString() == file; });
}

// How many different places the file was asked from. Qt's HTTP layer sends a request once more
// by itself when the connection closes under it before it has read the answer's head, so two
// requests from the same byte may be one try of the program's.
qsizetype startsFor(const StandInService &service, const QString &file)
{
    // The set folds repeats from the same byte: starts at 0, 0, 1 and 2 give 3 here, while
    // requestsFor counts 4. An entry without "from" counts as starting at byte 0.
    QSet<qint64> froms;
    for (const QJsonObject &r : service.requests()) {
        if (r.value(QStringLiteral("file")).toString() == file)
            froms.insert(r.value(QStringLiteral("from")).toInteger(0));
    }
    return froms.size();
}

} // namespace

// Drives DownloadDialogModel and the queue behind it through real transfers, then checks four
// places: the signals, the files on disk, the stored records and the service's own request log.
// initTestCase picks two books by their properties, and the tests look them up again by link name.
// Each test starts its own service, because faults are chosen by start-up flags, and works in an
// environment made anew by init. The last tests leave the dialog out and drive DownloadClient
// against a small scripted server.
class TestDownloads : public QObject
{
    Q_OBJECT

    // Found once in the catalogue (the same at every start of the service).
    QString m_multi;       // link name of a book in three or more volumes
    QString m_single;      // link name of a book in one volume
    QString m_singlePdf;   // its volume's file, "books/<n>.pdf"
    QString m_singleCover; // its cover's file, "covers/<id>.png"
    std::optional<TestEnv> m_env;

    // Dereferences m_env, so it is valid only between init and cleanup; initTestCase runs before
    // the first init and builds its own path.
    QString log() const { return m_env->root() + QStringLiteral("/service.log"); }

    // Needs m_single from initTestCase. The callers start their service first and then change the
    // returned book's title, links or cover to set up a case.
    BookEntityPtr single() const { return Catalogue::bookByLink(m_single); }

private Q_SLOTS:
    // Books are chosen by what the tests need of them instead of by fixed ids, so a changed
    // catalogue still works as long as it holds one book of each kind.
    void initTestCase()
    {
        // A skip in initTestCase makes Qt Test skip the other test functions as well, so they need
        // no check of their own.
        if (!StandInService::built())
            QSKIP("the stand-in service is not built");
        // Declared before the service, so it is destroyed after it and the folder of the log
        // outlives the process that writes there.
        TestEnv env;
        StandInService service({}, env.root() + QStringLiteral("/discovery.log"));
        QVERIFY(service.running());
        // deepLinkName is required because it is dereferenced below and is the key by which the
        // tests find the book again.
        const BookEntityPtr multi =
            Catalogue::findBook([](const BookEntity &b) { return b.links.size() >= 3 && b.deepLinkName; });
        // One link gives a record with isVolume 0, and the absent translator gives the empty
        // translatorName that the single-volume test checks.
        const BookEntityPtr one = Catalogue::findBook(
            [](const BookEntity &b) { return b.links.size() == 1 && b.deepLinkName && b.author && !b.translator; });
        // Both pointers are checked before any is dereferenced; without a fitting book the setup
        // fails here.
        QVERIFY(multi && one);
        m_multi = *multi->deepLinkName;
        m_single = *one->deepLinkName;
        // Stored in the form "books/<n>.pdf", since the same text goes into the fault flags and is
        // matched against "file" in the request log.
        m_singlePdf = Catalogue::fileOf(one->links.first().link);
        m_singleCover = Catalogue::fileOf(one->imageUrl);
    }
    // Qt Test calls init and cleanup around every row of a data-driven test too, so each row
    // starts with its own environment. cleanup runs after the test's locals, such as the service
    // and the models, are gone.
    void init() { m_env.emplace(); }
    void cleanup() { m_env.reset(); }

    // Follows one volume of a multi-volume book from start to end: phases, progress, messages,
    // files, each field of the record, the counter and the refreshed list.
    void aWholeDownloadIsRecordedCountedAndRefreshed()
    {
        StandInService service({}, log());
        QVERIFY(service.running());
        const BookEntityPtr book = Catalogue::bookByLink(m_multi);
        QVERIFY(book);
        // Read before the download because the counter is raised in this very object, which the
        // model is given below.
        const int countBefore = book->downloadNumber;
        // Obtained before the download, so that the check near the end shows the list following a
        // new record.
        MyBookNotifier *notifier = myBookNotifierProvider();

        DownloadDialogModel model;
        model.setBookEntity(book);
        model.setSectionName(QStringLiteral("فیقه"));
        model.setVolume(1);
        // The success message is expected from the queue, not from the dialog model. The spies are
        // set up before start so that an early signal is not missed.
        QSignalSpy messages(downloadQueueProvider(), &DownloadQueue::message);
        QSignalSpy downloaded(&model, &DownloadDialogModel::downloaded);
        QSignalSpy finished(&model, &DownloadDialogModel::finished);
        QList<DownloadDialogModel::Phase> phases;
        // Records the phase at each signal, so a phase that is skipped, repeated or out of order
        // shows in the comparison below.
        connect(&model, &DownloadDialogModel::phaseChanged, this, [&] { phases << model.phase(); });
        QList<int> percents;
        connect(&model, &DownloadDialogModel::progressChanged, this, [&] { percents << model.percent(); });

        QCOMPARE(runDialog(model), DownloadDialogModel::Phase::Done);
        // The exact list requires the cover to come before the volume and each phase to be
        // announced once.
        QCOMPARE(phases, (QList<DownloadDialogModel::Phase>{DownloadDialogModel::Phase::Cover,
                                                            DownloadDialogModel::Phase::Volume,
                                                            DownloadDialogModel::Phase::Done}));
        // The bar must reach 100 at some point, and the next check keeps every reported value
        // between 0 and 100.
        QVERIFY(percents.contains(100));
        QVERIFY(std::all_of(percents.cbegin(), percents.cend(), [](int p) { return p >= 0 && p <= 100; }));
        // Success is told by downloaded alone; finished belongs to the other endings, and the
        // tests of failure and cancelling expect it once.
        QCOMPARE(downloaded.size(), 1);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), QStringLiteral("بە سەرکەوتووی دابەزی"));

        const QString root = Paths::dataDir();
        // The suffix is taken from the address's path, so a query after the file name would not
        // become part of it.
        const QString extension = QFileInfo(QUrl(book->imageUrl).path()).suffix();
        const QString cover = QStringLiteral("images/%1.%2").arg(book->id).arg(extension);
        // The title is used unchanged, which holds as long as this book's name has no character
        // that the naming rules replace and is short enough not to be cut.
        const QString pdf = QStringLiteral("books/") + book->name + QStringLiteral("1.pdf");
        // An exact list: a leftover partial file or a second copy in either folder would fail
        // here.
        QCOMPARE(filesUnder(root), (QStringList{pdf, cover}));
        // A floor on the size, so an empty file or a short error text does not pass for the
        // volume.
        QVERIFY(QFileInfo(root + QLatin1Char('/') + pdf).size() > 1000);

        const QList<MyBookPtr> records = library();
        QCOMPARE(records.size(), 1);
        const MyBookEntity &r = *records.first();
        // The environment is fresh, so the first record gets id 1.
        QCOMPARE(r.id, 1);
        QCOMPARE(r.bookId, book->id);
        QCOMPARE(r.name, book->name);
        QCOMPARE(r.description, book->description);
        // The record holds the absolute path of the local copy, not the address the cover came
        // from.
        QCOMPARE(r.imageUrl, root + QLatin1Char('/') + cover);
        QCOMPARE(r.language, book->language);
        QCOMPARE(r.pageNumber, book->pageNumber);
        QCOMPARE(r.volume, 1);
        QCOMPARE(r.isVolume, 1);
        QCOMPARE(r.deepLinkName, book->deepLinkName);
        QCOMPARE(r.bookType, book->bookType);
        QCOMPARE(r.isBadini, book->isBadini);
        QCOMPARE(r.sectionId, book->sectionId);
        QCOMPARE(r.sectionName, QStringLiteral("فیقه"));
        // For a missing author or translator the expected value is a null QString, which Qt
        // compares equal to an empty one.
        QCOMPARE(r.authorName, book->author ? book->author->name : QString());
        QCOMPARE(r.translatorName, book->translator ? book->translator->name : QString());
        QCOMPARE(r.createdAt, book->createdAt);
        // Reading state starts from nothing: page 0, unread, and bookmarks as the text of an empty
        // JSON array.
        QCOMPARE(r.lastPage, 0);
        QCOMPARE(r.isRead, 0);
        QCOMPARE(r.bookmarks, QStringLiteral("[]"));
        QCOMPARE(r.filePath, root + QLatin1Char('/') + pdf);

        // The caller's own object is raised by one, in addition to the request that the service
        // logs.
        QCOMPARE(book->downloadNumber, countBefore + 1);
        const QList<QJsonObject> counted = service.requestsOf(QStringLiteral("adddownloadNumber"));
        QCOMPARE(counted.size(), 1);
        // The id arrives as a form field and therefore as text.
        QCOMPARE(counted.first().value("fields").toObject().value("id").toString(), QString::number(book->id));
        // The notifier may refresh after the dialog has reported Done, so its list is polled
        // instead of read once.
        QTRY_COMPARE(notifier->books().size(), 1);
        QCOMPARE(notifier->books().first()->filePath, r.filePath);
        // The volume must be released when the work ends.
        QVERIFY(!downloadTrackerProvider()->isBusy(book->id, 1));
    }

    // A single volume without translator: isVolume 0, the name ends in 0.pdf, "" for nobody.
    void aSingleVolumeDownloadedAgainReplacesItsOwnRecordAndFile()
    {
        StandInService service({}, log());
        QVERIFY(service.running());
        DownloadDialogModel first;
        first.setBookEntity(single());
        QCOMPARE(runDialog(first), DownloadDialogModel::Phase::Done);
        const QList<MyBookPtr> before = library();
        QCOMPARE(before.size(), 1);
        QCOMPARE(before.first()->isVolume, 0);
        QVERIFY(before.first()->filePath.endsWith(QStringLiteral("0.pdf")));
        QCOMPARE(before.first()->translatorName, QString());
        // Another record first, so that the replaced one is not simply the newest.
        auto other = std::make_shared<MyBookEntity>(*before.first());
        // A different book id makes this a separate record; the path is changed as well so that
        // the two do not share a file.
        other->bookId = 999999;
        // No file is created at this path, so the count of files below still covers only the
        // downloaded book.
        other->filePath = Paths::dataDir() + QStringLiteral("/books/other0.pdf");
        QCOMPARE(run(databaseProvider()->createBook(other)), 1);

        DownloadDialogModel again;
        again.setBookEntity(single());
        QCOMPARE(runDialog(again), DownloadDialogModel::Phase::Done);
        const QList<MyBookPtr> after = library();
        QCOMPARE(after.size(), 2);
        // The list has the newer record first, so the replaced one stands at index 1. The same id
        // and path show that it was updated in place and not deleted and added again, which would
        // have moved it to the front.
        QCOMPARE(after.at(1)->id, before.first()->id);
        QCOMPARE(after.at(1)->filePath, before.first()->filePath);
        QCOMPARE(after.at(0)->id, other->id);
        const QStringList files = filesUnder(Paths::dataDir());
        QCOMPARE(files.size(), 2); // one cover, one volume: nothing doubled, no .part left
        QVERIFY(!files.join(' ').contains(QStringLiteral(".part")));
        // The second download is counted too, although it replaced an existing record.
        QCOMPARE(service.requestsOf(QStringLiteral("adddownloadNumber")).size(), 2);
    }

    // Every fault ends the dialog with the error and leaves no volume in the library; an error
    // answer or an address the program does not fetch ends it at once, a cut connection after
    // its tries.
    void faultsEndTheWorkWithTheError_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("volumeRequests"); // -1: not counted
        // Three is the first try plus the two retries set in the test. The error statuses below
        // are final answers and get one request.
        QTest::newRow("volume cut off, each try") << "cut-volume" << 3;
        QTest::newRow("volume missing (404)") << "missing-volume" << 1;
        QTest::newRow("volume forbidden (403)") << "forbidden-volume" << 1;
        QTest::newRow("volume gone (410)") << "gone-volume" << 1;
        QTest::newRow("server error (503)") << "broken-server" << 1;
        // The cover is fetched before the volume, so a failure there means that the volume is not
        // asked for.
        QTest::newRow("cover missing (404)") << "missing-cover" << 0;
        // In this row and the other address rows the link or cover is judged before any request
        // for the volume goes out, hence 0.
        QTest::newRow("a file: link") << "file-link" << 0;
        QTest::newRow("a data: cover") << "data-cover" << 0;
        QTest::newRow("volume over plain http of another host") << "foreign-volume" << 0;
        QTest::newRow("cover over plain http of another host") << "foreign-cover" << 0;
        QTest::newRow("no links") << "no-links" << 0;
        QTest::newRow("volume out of range") << "out-of-range" << 0;
        QTest::newRow("unreadable library") << "bad-library" << -1;
    }
    // A fault is planted in one of three places: the service's start-up flags, the book handed to
    // the model, or the stored library. The checks after the run are shared, apart from the
    // library and the request count.
    void faultsEndTheWorkWithTheError()
    {
        QFETCH(QString, fault);
        QFETCH(int, volumeRequests);
        QStringList flags;
        const QHash<QString, QString> statuses{{QStringLiteral("missing-volume"), QStringLiteral("404")},
                                               {QStringLiteral("forbidden-volume"), QStringLiteral("403")},
                                               {QStringLiteral("gone-volume"), QStringLiteral("410")},
                                               {QStringLiteral("broken-server"), QStringLiteral("503")}};
        // The "=1" cuts each answer after one byte. Since a retry continues from what is kept, the
        // tries start at bytes 0, 1 and 2.
        if (fault == QLatin1String("cut-volume"))
            flags << QStringLiteral("--cut-after") << m_singlePdf + QStringLiteral("=1");
        else if (statuses.contains(fault))
            flags << QStringLiteral("--fail") << m_singlePdf + QLatin1Char('=') + statuses.value(fault);
        else if (fault == QLatin1String("missing-cover"))
            flags << QStringLiteral("--fail") << m_singleCover + QStringLiteral("=404");
        // The flags take effect at start, so they must be complete by now. For the rows that plant
        // their fault elsewhere the list is empty and the service answers normally.
        StandInService service(flags, log());
        QVERIFY(service.running());
        const BookEntityPtr book = single();
        QVERIFY(book);
        const int countBefore = book->downloadNumber;
        int volume = 0;
        if (fault == QLatin1String("file-link"))
            book->links[0].link = QUrl::fromLocalFile(Paths::preferencesFile()).toString();
        else if (fault == QLatin1String("data-cover"))
            book->imageUrl = QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
        else if (fault == QLatin1String("foreign-volume"))
            book->links[0].link = QStringLiteral("http://library.example/files/") + m_singlePdf;
        else if (fault == QLatin1String("foreign-cover"))
            book->imageUrl = QStringLiteral("http://library.example/files/") + m_singleCover;
        else if (fault == QLatin1String("no-links"))
            book->links.clear();
        else if (fault == QLatin1String("out-of-range"))
            volume = 3;
        // The array is left unclosed, so it does not parse as JSON. The same text is expected
        // after the run: a failed download must not replace an unreadable library with a new one.
        const QString badLibrary = QStringLiteral("[{\"id\":1}");
        if (fault == QLatin1String("bad-library"))
            preferencesProvider()->setString(DatabaseHelper::kKey, badLibrary);

        DownloadQueue *queue = downloadQueueProvider();
        // Two retries after the first try lead to the three starts expected in the cut-volume row.
        queue->setRetries(2, 10);
        DownloadDialogModel model;
        model.setBookEntity(book);
        model.setVolume(volume);
        QSignalSpy dialogMessages(&model, &DownloadDialogModel::message);
        QSignalSpy queueMessages(queue, &DownloadQueue::message);
        QSignalSpy finished(&model, &DownloadDialogModel::finished);
        QCOMPARE(runDialog(model), DownloadDialogModel::Phase::Failed);
        QCOMPARE(finished.size(), 1);
        // The error may be reported by the dialog or by the queue, depending on where the work
        // stops. Joining both lists checks that the user is told once, not twice and not silently.
        const QList<QList<QVariant>> messages = dialogMessages + queueMessages;
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), QStringLiteral("کێشەیەک ڕوویدا"));
        // No volume took a place in the library folder.
        const QStringList files = filesUnder(Paths::dataDir());
        // Only names that end in ".pdf" count. A ".pdf.part" kept for a later resume and a cover
        // that arrived before the volume failed are allowed to remain.
        QVERIFY2(std::none_of(files.cbegin(), files.cend(), [](const QString &f) { return f.endsWith(".pdf"); }),
                 qPrintable(files.join(' ')));
        // The planted text cannot be read as records, so the raw stored value is compared instead
        // of calling library().
        if (fault == QLatin1String("bad-library"))
            QCOMPARE(preferencesProvider()->getString(DatabaseHelper::kKey), badLibrary);
        else
            QVERIFY(library().isEmpty());
        // A failed download is counted neither in the book object nor at the service.
        QCOMPARE(book->downloadNumber, countBefore);
        QVERIFY(service.requestsOf(QStringLiteral("adddownloadNumber")).isEmpty());
        if (volumeRequests >= 0 && fault == QLatin1String("cut-volume")) {
            // Each try brings one byte more, so each asks from a new place.
            QCOMPARE(startsFor(service, m_singlePdf), qsizetype(volumeRequests));
            // Qt may repeat each of the three tries once by itself, so up to 6 logged requests are
            // accepted.
            QVERIFY(requestsFor(service, m_singlePdf) <= 2 * volumeRequests);
        } else if (volumeRequests >= 0) {
            // These rows either get a complete error answer or send no request for the volume, so
            // the exact number can be required.
            QCOMPARE(requestsFor(service, m_singlePdf), qsizetype(volumeRequests));
        }
    }

    // The counter request comes after the volume is in place, so its failure changes neither the
    // outcome, the record nor the message.
    void aFailedCounterRequestStillSucceeds()
    {
        StandInService service({QStringLiteral("--fail"), QStringLiteral("adddownloadNumber=500")}, log());
        QVERIFY(service.running());
        const BookEntityPtr book = single();
        const int countBefore = book->downloadNumber;
        DownloadDialogModel model;
        model.setBookEntity(book);
        QSignalSpy messages(downloadQueueProvider(), &DownloadQueue::message);
        QCOMPARE(runDialog(model), DownloadDialogModel::Phase::Done);
        // The local number goes up even though the service refused the request.
        QCOMPARE(book->downloadNumber, countBefore + 1);
        QCOMPARE(library().size(), 1);
        QCOMPARE(messages.first().first().toString(), QStringLiteral("بە سەرکەوتووی دابەزی"));
        // Confirms that the request was sent and did fail; without this the test could pass with
        // the fault not applied.
        QCOMPARE(service.requestsOf(QStringLiteral("adddownloadNumber")).first().value("status").toInt(), 500);
    }

    // Titles from the service as file names: a 300-letter Kurdish title (600 bytes of UTF-8)
    // downloads under a name cut between whole letters; bidirectional controls are removed.
    void titlesBecomeNamesTheFileSystemTakes_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("start"); // what the file's name begins with
        const QString kurdish = QString(QStringLiteral("کتێبی باوەڕ و ژیان ")).repeated(20).left(300);
        // Where the cut falls depends on the file system, so only the first 100 letters are
        // compared. At no more than two bytes each in UTF-8 they take at most 200 bytes, which
        // fits under a 255-byte limit.
        QTest::newRow("300 Kurdish letters") << kurdish << kurdish.left(100);
        QTest::newRow("a direction override")
            << QStringLiteral("evil\u202efdp.exe") << QStringLiteral("evilfdp.exe0.pdf");
    }
    void titlesBecomeNamesTheFileSystemTakes()
    {
        QFETCH(QString, title);
        QFETCH(QString, start);
        StandInService service({}, log());
        QVERIFY(service.running());
        const BookEntityPtr book = single();
        QVERIFY(book);
        // Changed in the object before the model gets it; the service still knows the book by its
        // own title.
        book->name = title;
        DownloadDialogModel model;
        model.setBookEntity(book);
        QCOMPARE(runDialog(model), DownloadDialogModel::Phase::Done);
        const QList<MyBookPtr> records = library();
        QCOMPARE(records.size(), 1);
        const QString name = QFileInfo(records.first()->filePath).fileName();
        QVERIFY2(name.startsWith(start), qPrintable(name));
        // The volume number and extension must survive the cut, so it is the title that gives way.
        QVERIFY(name.endsWith(QStringLiteral("0.pdf")));
        QVERIFY(QFileInfo(records.first()->filePath).size() > 1000);
        // The length is measured in the units of the system the test runs on, bytes of UTF-8 on
        // Linux and UTF-16 units on Windows.
        QVERIFY(FileNames::lengthIn(name, FileNames::host()) <= DownloadNames::kMaxNameUnits);
    }

    // The dialog closed while its volume streams in leaves the download in the queue, which
    // ends it; a second dialog of the same volume shows the same item, and the volume's
    // Cancel in the queue closes it.
    void theDialogIsAViewOfTheQueuesItem()
    {
        // The size keeps the transfer running long enough to close one dialog, open another and
        // cancel.
        StandInService service({QStringLiteral("--pdf-size-mb"), QStringLiteral("40")}, log());
        QVERIFY(service.running());
        const BookEntityPtr book = Catalogue::bookById(1);
        QVERIFY(book);
        DownloadQueue *queue = downloadQueueProvider();
        // On the heap because the test destroys it in the middle of the download; the QPointer
        // turns null when that happens.
        auto *model = new DownloadDialogModel;
        const QPointer<DownloadDialogModel> alive(model);
        model->setBookEntity(book);
        // This slot runs inside the model's own signal, so the object is removed with deleteLater
        // and not deleted on the spot. Further progress before the event loop gets to it may call
        // deleteLater again, which is harmless.
        connect(model, &DownloadDialogModel::progressChanged, this, [&] {
            if (alive && alive->phase() == DownloadDialogModel::Phase::Volume && alive->percent() >= 3)
                alive->deleteLater();
        });
        model->start();
        QTRY_VERIFY_WITH_TIMEOUT(!alive, 20000);
        const DownloadQueue::ItemPtr item = queue->find(book->id, 0);
        QVERIFY(item);
        // The item is still downloading although the dialog that started it no longer exists.
        QCOMPARE(item->state, DownloadQueue::State::Downloading);

        // Starting again for the same book and volume must join the existing item: the queue still
        // holds one.
        DownloadDialogModel second;
        second.setBookEntity(book);
        QSignalSpy finished(&second, &DownloadDialogModel::finished);
        second.start();
        QCOMPARE(queue->items().size(), 1);
        // Checked right after start, without running the event loop: the new dialog takes over the
        // phase of the running item and does not begin again at Cover.
        QCOMPARE(second.phase(), DownloadDialogModel::Phase::Volume);
        QTRY_VERIFY(second.percent() > 3);
        // The cancel reaches the dialog within this call, so the phase and the signal are compared
        // directly. The network work stops later and is polled for. The shared pointer in item
        // keeps it readable meanwhile.
        queue->cancel(book->id, 0);
        QCOMPARE(second.phase(), DownloadDialogModel::Phase::Cancelled);
        QCOMPARE(finished.size(), 1);
        QTRY_VERIFY(!item->client); // the cancelled work has ended
        // The filter matches ".pdf" anywhere in the name, so a ".pdf.part" counts as well:
        // cancelling removes the partial file, unlike a failure, after which one may stay.
        QTRY_COMPARE(filesUnder(Paths::dataDir()).filter(QStringLiteral(".pdf")), QStringList());
        QVERIFY(library().isEmpty());
    }

    void percentageNeverPassesAHundredNorDividesByZero_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("indeterminate");
        // The -2 is this test's own mark for "no report yet": the body then skips preview and sees
        // the model's starting values, 1 percent and not indeterminate.
        QTest::newRow("before the first report") << qint64(-2) << qint64(-2) << 1 << false;
        QTest::newRow("half") << qint64(50) << qint64(100) << 50 << false;
        // 999 of 1000 is 99.9 percent and is shown as 99, so 100 is not reached before the last
        // byte.
        QTest::newRow("fraction dropped") << qint64(999) << qint64(1000) << 99 << false;
        // 300 of 100 would be 300 percent; the value is held at 100.
        QTest::newRow("more than announced") << qint64(300) << qint64(100) << 100 << false;
        // Without a usable total, whether unknown or zero, the percentage stays 0 and the bar is
        // indeterminate, which also avoids the division.
        QTest::newRow("unknown total") << qint64(5000) << qint64(-1) << 0 << true;
        QTest::newRow("zero total") << qint64(0) << qint64(0) << 0 << true;
        // Both sizes exceed 32 bits, so the calculation has to be done in 64: 6 of 8 thousand
        // million is 75 percent.
        QTest::newRow("huge file") << qint64(6'000'000'000) << qint64(8'000'000'000) << 75 << false;
    }
    void percentageNeverPassesAHundredNorDividesByZero()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(int, percent);
        QFETCH(bool, indeterminate);
        DownloadDialogModel model;
        if (received != -2)
            model.preview(DownloadDialogModel::Phase::Volume, received, total);
        QCOMPARE(model.percent(), percent);
        QCOMPARE(model.indeterminate(), indeterminate);
    }

    // The client on its own: a redirect to another scheme, an error page's body, a drop.
    void theClientKeepsOnlyWholeFilesFromTheWeb_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("redirect to file:") << "redirect-file";
        QTest::newRow("redirect to https") << "redirect-scheme";
        QTest::newRow("redirect to plain http of another host") << "redirect-foreign";
        QTest::newRow("error page") << "error-page";
        QTest::newRow("dropped") << "drop";
        QTest::newRow("stalled") << "stall";
        // A byte each 100 ms: never silent for the stall time-out, far below the least rate.
        QTest::newRow("dripping") << "drip";
        QTest::newRow("whole") << "whole";
    }
    // One body serves the rows for two opposite results: "whole" must end with the full file at
    // the target, and the other rows must leave neither a target nor a partial file.
    void theClientKeepsOnlyWholeFilesFromTheWeb()
    {
        QFETCH(QString, what);
        HttpTestServer server;
        const QByteArray body(200000, 'x');
        HttpTestServer::Reply reply;
        if (what == QLatin1String("redirect-file") || what == QLatin1String("redirect-scheme")) {
            reply.status = 302;
            reply.headers = {{"Location", what == QLatin1String("redirect-file")
                                              ? QByteArray("file:///etc/hostname")
                                              : QByteArray("https://127.0.0.1:1/f")}};
        } else if (what == QLatin1String("redirect-foreign")) {
            reply.status = 302;
            reply.headers = {{"Location", "http://library.example/f"}};
        } else if (what == QLatin1String("error-page")) {
            // The error answer has a body of its own, which must not be saved as the volume.
            reply = HttpTestServer::Reply::json("{\"message\":\"gone\"}", 500);
        } else if (what == QLatin1String("drop")) {
            reply = HttpTestServer::Reply::drop();
        } else if (what == QLatin1String("stall")) {
            // Hands over 1000 of the 200,000 bytes and then goes silent, which is the case for the
            // stall time-out.
            reply = HttpTestServer::Reply::stall(body.left(1000), body.size());
        } else if (what == QLatin1String("drip")) {
            reply.body = body;
            reply = HttpTestServer::Reply::drip(reply, 100);
        } else {
            reply.body = body;
        }
        server.setReply("/f", reply);
        const QString target = m_env->root() + QStringLiteral("/f.pdf");
        // A whole file is written through to the disk, away from the window's thread, before it
        // takes its place.
        struct Sync {
            // The starting values are the failing ones, so if the hook did not run, the checks of
            // the "whole" row would not pass by accident.
            QString path;
            bool offTheWindowThread = false;
            bool targetThere = true;
            qint64 size = -1;
        };
        // Shared ownership, because the hook is called on another thread and is stored outside
        // this function; the record lives as long as either side holds it.
        auto sync = std::make_shared<Sync>();
        // The hook notes the state just before the write-through: which file, on which thread,
        // whether the target exists already and how many bytes are there.
        DownloadClient::setBeforeSyncForTests([sync, target](const QString &path) {
            sync->path = path;
            sync->offTheWindowThread = QThread::currentThread() != qApp->thread();
            sync->targetThere = QFileInfo::exists(target);
            sync->size = QFileInfo(path).size();
        });
        // The hook is set for the class and not for one client, so it has to be removed on every
        // way out, including the early return of a failed check, or it would act on later tests.
        const auto unhook = qScopeGuard([] { DownloadClient::setBeforeSyncForTests({}); });
        DownloadClient client;
        // Gaps of 100 ms stay below this 500 ms limit, so the dripping answer is not a stall. It
        // is ended by the least-rate rule, which starts to apply after the 1500 ms of grace.
        client.setStallTimeoutMs(500);
        client.setRateGraceMs(1500);
        const DownloadClient::Outcome outcome = run(client.fetch(server.url(QStringLiteral("/f")), target));
        if (what == QLatin1String("whole")) {
            // The bytes are flushed under the partial name while the target does not exist yet, so
            // what appears at the target is complete.
            QCOMPARE(sync->path, DownloadClient::partPath(target));
            QVERIFY(sync->offTheWindowThread);
            QVERIFY(!sync->targetThere);
            QCOMPARE(sync->size, body.size());
        } else {
            // A failed fetch must not get as far as the write-through.
            QVERIFY(sync->path.isEmpty());
        }
        QCOMPARE(outcome,
                 what == QLatin1String("whole") ? DownloadClient::Outcome::Done : DownloadClient::Outcome::Failed);
        QCOMPARE(QFileInfo::exists(target), what == QLatin1String("whole"));
        // A plain fetch removes its partial file on failure too; keeping one for later is the part
        // of fetchResumable.
        QVERIFY(!QFileInfo::exists(DownloadClient::partPath(target)));
        if (what == QLatin1String("whole"))
            QCOMPARE(QFileInfo(target).size(), body.size());
        // A forbidden address behind a redirect is reported as Refused, just like one given
        // directly, and not as a network fault.
        if (what == QLatin1String("redirect-foreign"))
            QCOMPARE(client.fault(), DownloadClient::Fault::Refused);
        // Nothing but web addresses, and plain http only to this machine, is fetched at all.
        const qsizetype asked = server.requests().size();
        for (const QUrl &refused : {QUrl::fromLocalFile(Paths::preferencesFile()), QUrl("http://library.example/f")}) {
            QCOMPARE(run(client.fetch(refused, target)), DownloadClient::Outcome::Failed);
            QCOMPARE(client.fault(), DownloadClient::Fault::Refused);
        }
        QCOMPARE(server.requests().size(), asked);
    }

    // A resume goes on only against the same version: a 206 must repeat the validators kept
    // with the first bytes, and without a validator that can name the version there is no
    // resume at all. The server here ignores If-Range (it answers 206 whatever it is asked), so
    // only the client can keep the two versions apart; each row ends with one whole version.
    void aResumeNeverMixesTwoVersions_data()
    {
        using Headers = HttpTestServer::Headers;
        QTest::addColumn<Headers>("first");  // validators of the first, cut answer
        QTest::addColumn<Headers>("second"); // validators of the answer to the resume
        QTest::addColumn<bool>("changed");   // the file changed in between
        QTest::addColumn<bool>("ranged");    // the second request asks for the rest
        const QByteArray lm1 = "Wed, 01 Jan 2025 10:00:00 GMT";
        const QByteArray lm2 = "Thu, 02 Jan 2025 10:00:00 GMT";
        // The client asks for the rest, sees another date in the 206 and must drop the first bytes
        // and fetch the file anew.
        QTest::newRow("no ETag, Last-Modified changed")
            << Headers{{"Last-Modified", lm1}} << Headers{{"Last-Modified", lm2}} << true << true;
        // A validator missing from the second answer counts as a mismatch, since nothing then
        // shows that the version is the same.
        QTest::newRow("ETag dropped") << Headers{{"ETag", "\"v1\""}} << Headers{} << true << true;
        QTest::newRow("ETag changed") << Headers{{"ETag", "\"v1\""}} << Headers{{"ETag", "\"v2\""}} << true << true;
        // The weak tag agrees, but the date kept with the first bytes is not repeated, so the
        // resume is given up.
        QTest::newRow("Last-Modified dropped beside the same weak ETag")
            << Headers{{"ETag", "W/\"v1\""}, {"Last-Modified", lm1}} << Headers{{"ETag", "W/\"v1\""}} << true << true;
        // A weak tag may stay the same while the bytes differ, so alone it does not permit a
        // request for a range.
        QTest::newRow("weak ETag only") << Headers{{"ETag", "W/\"v1\""}} << Headers{{"ETag", "W/\"v1\""}} << true
                                        << false;
        QTest::newRow("no validator at all") << Headers{} << Headers{} << true << false;
        // With the same strong tag or the same date the kept bytes stay and only the rest is
        // fetched.
        QTest::newRow("same strong ETag: resumed")
            << Headers{{"ETag", "\"v1\""}} << Headers{{"ETag", "\"v1\""}} << false << true;
        QTest::newRow("same Last-Modified: resumed")
            << Headers{{"Last-Modified", lm1}} << Headers{{"Last-Modified", lm1}} << false << true;
    }
    void aResumeNeverMixesTwoVersions()
    {
        using Headers = HttpTestServer::Headers;
        QFETCH(Headers, first);
        QFETCH(Headers, second);
        QFETCH(bool, changed);
        QFETCH(bool, ranged);
        // Both versions have the same length, so a check of the size could not tell them apart.
        // One is in small letters and the other in capitals, so a mixture differs from either.
        QByteArray older(300000, Qt::Uninitialized);
        QByteArray newer(older.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < older.size(); ++i) {
            older[i] = char('a' + i % 26);
            newer[i] = char('A' + i % 26);
        }
        const QByteArray served = changed ? newer : older;
        HttpTestServer server;
        bool cutDone = false;
        server.setHandler([&](const HttpTestServer::Request &request) {
            // The first request gets 100,000 of the announced 300,000 bytes with the first
            // validators; later ones are answered from the served version with the second.
            if (!cutDone) {
                cutDone = true;
                HttpTestServer::Reply cut = HttpTestServer::Reply::cut(older.left(100000), older.size());
                cut.headers = first;
                return cut;
            }
            HttpTestServer::Reply reply;
            reply.headers = second;
            const QByteArray range = request.header("Range");
            if (range.startsWith("bytes=")) {
                // Reads the number between "bytes=" and the dash: "bytes=100000-" has its dash at
                // index 12, so 12 - 6 = 6 digits are taken. The answer is then "bytes
                // 100000-299999/300000" with the last 200,000 bytes.
                const qint64 from = range.mid(6, range.indexOf('-') - 6).toLongLong();
                reply.status = 206;
                reply.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-' +
                                                           QByteArray::number(served.size() - 1) + '/' +
                                                           QByteArray::number(served.size())});
                reply.body = served.mid(from);
            } else {
                reply.body = served;
            }
            return reply;
        });
        const QString target = m_env->root() + QStringLiteral("/v.pdf");
        DownloadClient client;
        const QUrl url = server.url(QStringLiteral("/v.pdf"));
        // The cut makes this call fail as a network fault, which leaves the partial file and its
        // validators for the next call.
        QCOMPARE(run(client.fetchResumable(url, target)), DownloadClient::Outcome::Failed);
        QCOMPARE(client.fault(), DownloadClient::Fault::Network);
        // One call has to settle everything: where the resumed answer does not match, it must
        // itself go on to fetch the whole file.
        QCOMPARE(run(client.fetchResumable(url, target)), DownloadClient::Outcome::Done);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll() == served, "the volume is not one whole version");
        // The first request had nothing to resume and is left out. Any later one may carry the
        // range, because a refused resume is followed by a request without it.
        const QList<HttpTestServer::Request> asked = server.requests().mid(1);
        QCOMPARE(std::any_of(asked.cbegin(), asked.cend(), [](const auto &r) { return r.hasHeader("Range"); }), ranged);
        QVERIFY(!QFileInfo::exists(DownloadClient::partPath(target)));
    }
};

QTEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
