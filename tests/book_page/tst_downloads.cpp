// Downloads against the stand-in library service: whole downloads, the faults that must leave
// nothing behind, the counter request, cancelling, and downloading a volume again.

#include "catalogue.h"
#include "core/services/paths.h"
#include "core/services/preferences_store.h"
#include "features/downloads/download_client.h"
#include "features/downloads/download_dialog_model.h"
#include "features/downloads/download_providers.h"
#include "features/my_books/my_book_database.h"
#include "features/my_books/my_book_providers.h"
#include "support/http_test_server.h"
#include "support/testenv.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <optional>

namespace {
// Runs downloads through DownloadDialogModel and DownloadClient, then looks at what they leave:
// files, records, signals, the counter and the tracker. The dialog tests start a StandInService,
// with flags for the fault wanted, set a book on a model and drive the download to its end; the
// client test talks to an HttpTestServer, and the percentage test feeds numbers straight to the
// model. Files and records live in a TestEnv that is made anew for each test and each data row.
// filesUnder lists both download folders, hidden files included, as sorted paths relative to the
// data folder, so a leftover .part file shows up as a difference.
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

// Reads the records back through the shared provider, newest first, as the test that downloads a
// book again relies on.
QList<MyBookPtr> library()
{
    return run(databaseProvider()->getBooks());
}

} // namespace

// The link names and file names are filled in once by initTestCase and then just read; m_env is
// the state that changes from test to test.
class TestDownloads : public QObject
{
    Q_OBJECT

    // Found once in the catalogue (the same at every start of the service).
    QString m_multi;       // link name of a book in three or more volumes
    QString m_single;      // link name of a book in one volume
    QString m_singlePdf;   // its volume's file, "books/<n>.pdf"
    QString m_singleCover; // its cover's file, "covers/<id>.png"
    // Empty outside a test: init fills it and cleanup clears it, so initTestCase has to make an
    // environment of its own.
    std::optional<TestEnv> m_env;

    QString log() const { return m_env->root() + QStringLiteral("/service.log"); }

    // Asks the catalogue anew; the tests call it after their service is running.
    BookEntityPtr single() const { return Catalogue::bookByLink(m_single); }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, so the tests below need no such check.
        if (!StandInService::built())
            QSKIP("the stand-in service is not built");
        // Locals are destroyed in reverse order, so the service stops before the folder that holds
        // its log goes away. The tests keep the same order, as cleanup runs after their locals are
        // gone.
        TestEnv env;
        StandInService service({}, env.root() + QStringLiteral("/discovery.log"));
        QVERIFY(service.running());
        const BookEntityPtr multi =
            Catalogue::findBook([](const BookEntity &b) { return b.links.size() >= 3 && b.deepLinkName; });
        // The missing translator matters: a later test expects an empty translatorName in the
        // record of this book.
        const BookEntityPtr one = Catalogue::findBook(
            [](const BookEntity &b) { return b.links.size() == 1 && b.deepLinkName && b.author && !b.translator; });
        QVERIFY(multi && one);
        m_multi = *multi->deepLinkName;
        m_single = *one->deepLinkName;
        m_singlePdf = Catalogue::fileOf(one->links.first().link);
        m_singleCover = Catalogue::fileOf(one->imageUrl);
    }
    // QTest calls init and cleanup around every data row as well, so one fault cannot leave files
    // or records for the next.
    void init() { m_env.emplace(); }
    void cleanup() { m_env.reset(); }

    void aWholeDownloadIsRecordedCountedAndRefreshed()
    {
        StandInService service({}, log());
        QVERIFY(service.running());
        const BookEntityPtr book = Catalogue::bookByLink(m_multi);
        QVERIFY(book);
        const int countBefore = book->downloadNumber;
        // Fetched before the download, so that the check near the end shows this existing notifier
        // being refreshed and not a new one reading the library.
        MyBookNotifier *notifier = myBookNotifierProvider();

        DownloadDialogModel model;
        model.setBookEntity(book);
        model.setSectionName(QStringLiteral("فیقه"));
        // Volumes of a multi-volume book count from 1, while a single volume keeps the default 0,
        // as the next test shows.
        model.setVolume(1);
        QSignalSpy messages(&model, &DownloadDialogModel::message);
        QSignalSpy downloaded(&model, &DownloadDialogModel::downloaded);
        QSignalSpy finished(&model, &DownloadDialogModel::finished);
        QList<DownloadDialogModel::Phase> phases;
        // The phase is read inside the slot, at the moment of the change; reading it after the run
        // would give Done and nothing else.
        connect(&model, &DownloadDialogModel::phaseChanged, this, [&] { phases << model.phase(); });
        QList<int> percents;
        connect(&model, &DownloadDialogModel::progressChanged, this, [&] { percents << model.percent(); });

        QCOMPARE(run(model.downloadBook()), DownloadDialogModel::Phase::Done);
        QCOMPARE(phases, (QList<DownloadDialogModel::Phase>{DownloadDialogModel::Phase::Cover,
                                                            DownloadDialogModel::Phase::Volume,
                                                            DownloadDialogModel::Phase::Done}));
        QVERIFY(percents.contains(100));
        QVERIFY(std::all_of(percents.cbegin(), percents.cend(), [](int p) { return p >= 0 && p <= 100; }));
        // Success is announced by downloaded and failure by finished, so a whole download must
        // leave the second silent.
        QCOMPARE(downloaded.size(), 1);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), QStringLiteral("بە سەرکەوتووی دابەزی"));

        const QString root = Paths::dataDir();
        // Going through QUrl::path keeps a query in the address out of the suffix.
        const QString extension = QFileInfo(QUrl(book->imageUrl).path()).suffix();
        const QString cover = QStringLiteral("images/%1.%2").arg(book->id).arg(extension);
        // The title is used as it stands, which holds for a title with nothing to replace or cut.
        const QString pdf = QStringLiteral("books/") + book->name + QStringLiteral("1.pdf");
        // The list is sorted, so the entry under books comes before the one under images.
        QCOMPARE(filesUnder(root), (QStringList{pdf, cover}));
        QVERIFY(QFileInfo(root + QLatin1Char('/') + pdf).size() > 1000);

        const QList<MyBookPtr> records = library();
        QCOMPARE(records.size(), 1);
        const MyBookEntity &r = *records.first();
        // The library starts empty in each test, so the first record gets id 1.
        QCOMPARE(r.id, 1);
        QCOMPARE(r.bookId, book->id);
        QCOMPARE(r.name, book->name);
        QCOMPARE(r.description, book->description);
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
        QCOMPARE(r.authorName, book->author ? book->author->name : QString());
        QCOMPARE(r.translatorName, book->translator ? book->translator->name : QString());
        QCOMPARE(r.createdAt, book->createdAt);
        QCOMPARE(r.lastPage, 0);
        QCOMPARE(r.isRead, 0);
        QCOMPARE(r.bookmarks, QStringLiteral("[]"));
        QCOMPARE(r.filePath, root + QLatin1Char('/') + pdf);

        // The model raises the count on the very object it was given, so an open view of the book
        // can show it without asking the service again.
        QCOMPARE(book->downloadNumber, countBefore + 1);
        const QList<QJsonObject> counted = service.requestsOf(QStringLiteral("adddownloadNumber"));
        QCOMPARE(counted.size(), 1);
        // The service logs form fields as text, hence the comparison with a string.
        QCOMPARE(counted.first().value("fields").toObject().value("id").toString(), QString::number(book->id));
        // The refresh may arrive after downloadBook has returned, so the event loop is given time
        // here.
        QTRY_COMPARE(notifier->books().size(), 1);
        QCOMPARE(notifier->books().first()->filePath, r.filePath);
        // A claim left in the tracker would block the next download of this volume.
        QVERIFY(!downloadTrackerProvider()->isBusy(book->id, 1));
    }

    // A single volume without translator: isVolume 0, the name ends in 0.pdf, "" for nobody.
    void aSingleVolumeDownloadedAgainReplacesItsOwnRecordAndFile()
    {
        StandInService service({}, log());
        QVERIFY(service.running());
        DownloadDialogModel first;
        // No setVolume call: the default volume 0 is what a book in one volume uses.
        first.setBookEntity(single());
        QCOMPARE(run(first.downloadBook()), DownloadDialogModel::Phase::Done);
        const QList<MyBookPtr> before = library();
        QCOMPARE(before.size(), 1);
        QCOMPARE(before.first()->isVolume, 0);
        QVERIFY(before.first()->filePath.endsWith(QStringLiteral("0.pdf")));
        QCOMPARE(before.first()->translatorName, QString());
        // Another record first, so that the replaced one is not simply the newest.
        auto other = std::make_shared<MyBookEntity>(*before.first());
        // A different bookId keeps this record from counting as the same volume. Its file is never
        // written; the record alone is what matters.
        other->bookId = 999999;
        other->filePath = Paths::dataDir() + QStringLiteral("/books/other0.pdf");
        QCOMPARE(run(databaseProvider()->createBook(other)), 1);

        DownloadDialogModel again;
        again.setBookEntity(single());
        QCOMPARE(run(again.downloadBook()), DownloadDialogModel::Phase::Done);
        const QList<MyBookPtr> after = library();
        // Two and not three: the second download replaced its record instead of adding one.
        QCOMPARE(after.size(), 2);
        // The newest record comes first, so the replaced one has kept both its id and its older
        // place behind the other.
        QCOMPARE(after.at(1)->id, before.first()->id);
        QCOMPARE(after.at(1)->filePath, before.first()->filePath);
        QCOMPARE(after.at(0)->id, other->id);
        const QStringList files = filesUnder(Paths::dataDir());
        QCOMPARE(files.size(), 2); // one cover, one volume: nothing doubled, no .part left
        QVERIFY(!files.join(' ').contains(QStringLiteral(".part")));
        // Downloading again counts again, even though the library gains no record.
        QCOMPARE(service.requestsOf(QStringLiteral("adddownloadNumber")).size(), 2);
    }

    void faultsLeaveNothingBehind_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("volume cut off") << "cut-volume";
        QTest::newRow("volume missing (404)") << "missing-volume";
        QTest::newRow("cover missing (404)") << "missing-cover";
        QTest::newRow("a file: link") << "file-link";
        QTest::newRow("a data: cover") << "data-cover";
        QTest::newRow("no links") << "no-links";
        QTest::newRow("volume out of range") << "out-of-range";
        QTest::newRow("unreadable library") << "bad-library";
    }
    // The first three faults are set up in the service by flags, the next four by changing the
    // book or the volume number, and the last by spoiling the stored library.
    void faultsLeaveNothingBehind()
    {
        QFETCH(QString, fault);
        QStringList flags;
        if (fault == QLatin1String("cut-volume"))
            flags << QStringLiteral("--cut-file") << m_singlePdf;
        else if (fault == QLatin1String("missing-volume"))
            flags << QStringLiteral("--fail") << m_singlePdf + QStringLiteral("=404");
        else if (fault == QLatin1String("missing-cover"))
            flags << QStringLiteral("--fail") << m_singleCover + QStringLiteral("=404");
        // Flags are read at the start of the service, so they have to be complete by now.
        StandInService service(flags, log());
        QVERIFY(service.running());
        const BookEntityPtr book = single();
        QVERIFY(book);
        const int countBefore = book->downloadNumber;
        int volume = 0;
        // The link names a local file of the program itself; following it would copy the
        // preferences into the books folder.
        if (fault == QLatin1String("file-link"))
            book->links[0].link = QUrl::fromLocalFile(Paths::preferencesFile()).toString();
        else if (fault == QLatin1String("data-cover"))
            book->imageUrl = QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
        else if (fault == QLatin1String("no-links"))
            book->links.clear();
        else if (fault == QLatin1String("out-of-range"))
            volume = 3;
        // The closing bracket is missing, so the text is not valid JSON. It must survive
        // unchanged, since overwriting it would lose whatever records could still be rescued.
        const QString badLibrary = QStringLiteral("[{\"id\":1}");
        if (fault == QLatin1String("bad-library"))
            preferencesProvider()->setString(DatabaseHelper::kKey, badLibrary);

        DownloadDialogModel model;
        model.setBookEntity(book);
        model.setVolume(volume);
        QSignalSpy messages(&model, &DownloadDialogModel::message);
        QSignalSpy finished(&model, &DownloadDialogModel::finished);
        QCOMPARE(run(model.downloadBook()), DownloadDialogModel::Phase::Failed);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), QStringLiteral("کێشەیەک ڕوویدا"));
        // The cover is fetched before the volume, so when the volume fails a finished cover has to
        // be removed too. Folders that do not exist also give an empty list.
        QCOMPARE(filesUnder(Paths::dataDir()), QStringList());
        // A library that cannot be parsed cannot be listed either, so its raw text is compared
        // instead.
        if (fault == QLatin1String("bad-library"))
            QCOMPARE(preferencesProvider()->getString(DatabaseHelper::kKey), badLibrary);
        else
            QVERIFY(library().isEmpty());
        // Neither the number shown nor the one at the service may move for a failed download.
        QCOMPARE(book->downloadNumber, countBefore);
        QVERIFY(service.requestsOf(QStringLiteral("adddownloadNumber")).isEmpty());
        QVERIFY(!downloadTrackerProvider()->isBusy(book->id, volume));
    }

    void aFailedCounterRequestStillSucceeds()
    {
        StandInService service({QStringLiteral("--fail"), QStringLiteral("adddownloadNumber=500")}, log());
        QVERIFY(service.running());
        const BookEntityPtr book = single();
        const int countBefore = book->downloadNumber;
        DownloadDialogModel model;
        model.setBookEntity(book);
        QSignalSpy messages(&model, &DownloadDialogModel::message);
        QCOMPARE(run(model.downloadBook()), DownloadDialogModel::Phase::Done);
        // The local count goes up although the service refused the request: the file and its
        // record are already in place by then.
        QCOMPARE(book->downloadNumber, countBefore + 1);
        QCOMPARE(library().size(), 1);
        QCOMPARE(messages.first().first().toString(), QStringLiteral("بە سەرکەوتووی دابەزی"));
        // The logged status shows that the request was made and did fail, so the test has not
        // passed for want of a request.
        QCOMPARE(service.requestsOf(QStringLiteral("adddownloadNumber")).first().value("status").toInt(), 500);
    }

    // Cancel while the volume streams in, and the dialog going away while it does: nothing stays.
    void cancellingMidTransferLeavesNothing_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("cancel") << false;
        QTest::newRow("dialog gone") << true;
    }
    void cancellingMidTransferLeavesNothing()
    {
        QFETCH(bool, destroy);
        // The size keeps the transfer going long enough for the slot below to step in partway.
        StandInService service({QStringLiteral("--pdf-size-mb"), QStringLiteral("40")}, log());
        QVERIFY(service.running());
        const BookEntityPtr book = Catalogue::bookById(1);
        QVERIFY(book);
        auto *model = new DownloadDialogModel;
        // Turns null once the model is deleted, which both the slot and the last checks depend on.
        const QPointer<DownloadDialogModel> alive(model);
        model->setBookEntity(book);
        QSignalSpy finished(model, &DownloadDialogModel::finished);
        QSignalSpy messages(model, &DownloadDialogModel::message);
        bool partSeen = false;
        connect(model, &DownloadDialogModel::progressChanged, this, [&] {
            // At 3 percent some of the volume has arrived, so there is a partial file to clean up.
            // Progress of the cover is passed over.
            if (!alive || alive->phase() != DownloadDialogModel::Phase::Volume || alive->percent() < 3)
                return;
            partSeen = partSeen || filesUnder(Paths::dataDir()).join(' ').contains(QStringLiteral(".pdf.part"));
            // The slot runs inside a signal of the model, so deleting it here directly would
            // destroy the sender in the middle of its own call; deleteLater waits for the event
            // loop.
            if (destroy)
                alive->deleteLater();
            else
                alive->cancel();
        });
        model->start();
        // The volume is claimed before start returns, which leaves no gap in which a second
        // download could slip in.
        QVERIFY(downloadTrackerProvider()->isBusy(book->id, 0));
        // A second download of the same volume cannot start meanwhile.
        DownloadDialogModel second;
        second.setBookEntity(book);
        QCOMPARE(run(second.downloadBook()), DownloadDialogModel::Phase::Cancelled);

        // The tracker is asked and not the model, because in the "dialog gone" row the model may
        // no longer exist.
        QTRY_VERIFY_WITH_TIMEOUT(!downloadTrackerProvider()->isBusy(book->id, 0), 20000);
        // Without this, a run in which no partial file had ever been written would pass as well.
        QVERIFY(partSeen);
        if (!destroy) {
            QCOMPARE(model->phase(), DownloadDialogModel::Phase::Cancelled);
            QCOMPARE(finished.size(), 1);
            // A cancel is the user's own wish, so finished is emitted but no message is shown.
            QCOMPARE(messages.size(), 0);
            delete model;
        }
        QTRY_VERIFY(!alive);
        // Checked without a retry: the partial file and the cover must be gone once the volume is
        // free and the model deleted.
        QCOMPARE(filesUnder(Paths::dataDir()), QStringList());
        QVERIFY(library().isEmpty());
    }

    void percentageNeverPassesAHundredNorDividesByZero_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("indeterminate");
        // The value -2 stands for "no report yet": the test then leaves preview out and sees the
        // starting state, 1 percent.
        QTest::newRow("before the first report") << qint64(-2) << qint64(-2) << 1 << false;
        QTest::newRow("half") << qint64(50) << qint64(100) << 50 << false;
        // 999 * 100 / 1000 is 99.9 and shows as 99, so 100 is not reached before the last byte.
        QTest::newRow("fraction dropped") << qint64(999) << qint64(1000) << 99 << false;
        // 300 of 100 would be 300 percent and is held at 100.
        QTest::newRow("more than announced") << qint64(300) << qint64(100) << 100 << false;
        // Qt reports a total of -1 when the server announces no length; that and a zero total turn
        // the bar indeterminate instead of being divided by.
        QTest::newRow("unknown total") << qint64(5000) << qint64(-1) << 0 << true;
        QTest::newRow("zero total") << qint64(0) << qint64(0) << 0 << true;
        // Both sizes are beyond 32 bits, so the sum must be done in 64: 6e9 * 100 / 8e9 = 75.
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
        QTest::newRow("error page") << "error-page";
        QTest::newRow("dropped") << "drop";
        QTest::newRow("stalled") << "stall";
        // A byte each 100 ms: never silent for the stall time-out, far below the least rate.
        QTest::newRow("dripping") << "drip";
        QTest::newRow("whole") << "whole";
    }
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
        } else if (what == QLatin1String("error-page")) {
            // An error reply has a body too, and saving it would leave a small JSON text under the
            // name of a PDF.
            reply = HttpTestServer::Reply::json("{\"message\":\"gone\"}", 500);
        } else if (what == QLatin1String("drop")) {
            reply = HttpTestServer::Reply::drop();
        } else if (what == QLatin1String("stall")) {
            // Announces 200000 bytes, sends 1000 and goes silent, so the stall time-out has to end
            // it.
            reply = HttpTestServer::Reply::stall(body.left(1000), body.size());
        } else if (what == QLatin1String("drip")) {
            // At ten bytes a second, 200000 bytes would take over five hours, and each byte comes
            // well within the 500 ms stall limit. The rate check has to stop it, after about 15
            // bytes.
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
            QString path;
            bool offTheWindowThread = false;
            bool targetThere = true;
            qint64 size = -1;
        };
        // Shared, because the hook is called on another thread and is held by the class, not by
        // this function.
        auto sync = std::make_shared<Sync>();
        DownloadClient::setBeforeSyncForTests([sync, target](const QString &path) {
            sync->path = path;
            sync->offTheWindowThread = QThread::currentThread() != qApp->thread();
            sync->targetThere = QFileInfo::exists(target);
            sync->size = QFileInfo(path).size();
        });
        // The hook is static and a failing check returns early, so the guard clears it on every
        // way out.
        const auto unhook = qScopeGuard([] { DownloadClient::setBeforeSyncForTests({}); });
        DownloadClient client;
        // Short limits keep the stalled and dripping rows quick; they must be set before the fetch
        // starts.
        client.setStallTimeoutMs(500);
        client.setRateGraceMs(1500);
        const DownloadClient::Outcome outcome = run(client.fetch(server.url(QStringLiteral("/f")), target));
        // At the time of the sync the bytes are all in the .part file and the target does not
        // exist yet. Taking the final name before the sync could leave a broken file that looks
        // whole after a power cut.
        if (what == QLatin1String("whole")) {
            QCOMPARE(sync->path, DownloadClient::partPath(target));
            QVERIFY(sync->offTheWindowThread);
            QVERIFY(!sync->targetThere);
            QCOMPARE(sync->size, body.size());
        } else {
            // A failed transfer must not get as far as the sync.
            QVERIFY(sync->path.isEmpty());
        }
        QCOMPARE(outcome,
                 what == QLatin1String("whole") ? DownloadClient::Outcome::Done : DownloadClient::Outcome::Failed);
        QCOMPARE(QFileInfo::exists(target), what == QLatin1String("whole"));
        // Holds for every row: the partial file is renamed after success and removed after
        // failure.
        QVERIFY(!QFileInfo::exists(DownloadClient::partPath(target)));
        if (what == QLatin1String("whole"))
            QCOMPARE(QFileInfo(target).size(), body.size());
        // Nothing but web addresses is fetched at all.
        QCOMPARE(run(client.fetch(QUrl::fromLocalFile(Paths::preferencesFile()), target)),
                 DownloadClient::Outcome::Failed);
    }
};

// The application object is made on the main thread, which is the window's thread that the sync
// hook compares with.
QTEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
