// The download queue against the stand-in service: a volume cut, answered whole, changed,
// refused a range or stopped by a full disk ends byte for byte the server's file or leaves
// nothing; Cancel leaves nothing; three volumes share two slots in order; a queue kept at the
// end of a run comes back and asks only for the missing bytes.

#include "catalogue.h"
#include "core/services/paths.h"
#include "features/downloads/download_client.h"
#include "features/downloads/download_names.h"
#include "features/downloads/download_providers.h"
#include "features/downloads/download_queue.h"
#include "features/downloads/downloads_panel_model.h"
#include "features/my_books/my_book_database.h"
#include "features/my_books/my_book_providers.h"
#include "support/testenv.h"

#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <csignal>
#include <optional>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

namespace {
// The file as the service serves it now.
struct Served {
    QByteArray bytes;
    // Kept as received, quotes included, so it must be escaped before it goes into JSON.
    QByteArray etag;
};
// Waits in a local event loop, up to 60 seconds, for a plain GET without a Range. The spy would
// miss a finished signal that came before it, hence the check of isFinished() first.
Served fetchWhole(const QUrl &url)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(60000);
    Served served{reply->readAll(), reply->rawHeader("ETag")};
    reply->deleteLater();
    return served;
}

QByteArray hashOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Reads the file through the hash instead of loading it whole. A file that cannot be opened gives
// an empty result, which never equals the 64 hex digits of a real SHA-256, so a missing volume
// fails the comparison.
QByteArray hashOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// Names relative to the folder, without going into subfolders. Hidden files are listed too, so a
// leftover temporary file shows up. With folder "/d/books" (8 characters), "/d/books/a.pdf" is cut
// at 9 and gives "a.pdf". Sorting makes the result independent of the order the disk returns.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext())
        files << it.next().mid(folder.size() + 1);
    files.sort();
    return files;
}

// A missing or unreadable file gives empty bytes, the same as an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates or truncates the file; its folder must exist already, so callers run mkpath first.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Asks the database afresh on each call, so a check sees what has been recorded by that moment.
QList<MyBookPtr> library()
{
    return run(databaseProvider()->getBooks());
}

// True when the volume will not move on by itself. Paused counts, since it waits for the reader;
// Queued, Downloading and Retrying do not, so the waits below go on through cuts and retries.
bool settled(const DownloadQueue::ItemPtr &item)
{
    return item->state == DownloadQueue::State::Done || item->state == DownloadQueue::State::Failed ||
           item->state == DownloadQueue::State::Paused;
}
} // namespace

// Each test gets its own environment from init() and starts its own service with the flags it
// needs, then drives a DownloadQueue and compares its items, the files on disk, the library and
// the requests the service saw.
class TestDownloadQueue : public QObject
{
    Q_OBJECT

    std::optional<TestEnv> m_env;
    QString m_pdf;     // the big volume's file on the service, "books/<n>.pdf"
    qint64 m_size = 0; // its size with the flags below
    // Used both when m_size is measured and when the cut rows run. The two must agree, because the
    // rows compute their cut points and expected Range starts from m_size.
    const QStringList m_sized{QStringLiteral("--pdf-size-mb"), QStringLiteral("3")};

    QString log() const { return m_env->root() + QStringLiteral("/service.log"); }
    // Every queue of a test is opened on this path, which is how a second queue finds what the
    // first one kept.
    QString store() const { return Paths::dataDir() + QStringLiteral("/downloads.json"); }
    QString books() const { return Paths::dataDir() + QStringLiteral("/books"); }

private Q_SLOTS:
    // Runs before the first init(), so m_env is still empty and a local environment is needed. The
    // size is measured here because a _data function runs before init() as well and needs m_size
    // to build its rows.
    void initTestCase()
    {
        if (!StandInService::built())
            QSKIP("the stand-in service is not built");
        TestEnv env;
        StandInService service(m_sized);
        QVERIFY(service.running());
        const BookEntityPtr book = Catalogue::bookById(1);
        QVERIFY(book && !book->links.isEmpty());
        m_pdf = Catalogue::fileOf(book->links.first().link);
        m_size = fetchWhole(QUrl(book->links.first().link)).bytes.size();
        // The fixed offsets in the rows must fall inside the file: the write limit is 700000
        // bytes, and four cuts of 400000 add up to 1600000, both under 2097152.
        QVERIFY(m_size > 2 * 1024 * 1024);
    }
    void init() { m_env.emplace(); }
    // The two overrides are static and would carry over into the next row or test. cleanup() also
    // runs after a failed check, so they are lifted even when a test returns early.
    void cleanup()
    {
        DownloadClient::setWriteLimitForTests(-1);
        DownloadClient::setFreeSpaceForTests({});
        m_env.reset();
    }

    // Each row ends with the server's file, byte for byte, recorded; or with no file and no
    // record (and a message) where the disk is full.
    void aVolumeEndsWholeOrNotAtAll_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<int>("resumedAt"); // the first Range asked, -1 when none must be

        const QString name = QStringLiteral("books/1.pdf");
        // Builds the service's flag for a cut: cut(400000, 4) gives "books/1.pdf=400000x4".
        auto cut = [&](qint64 bytes, int times) {
            return QStringList{QStringLiteral("--cut-after"),
                               QStringLiteral("%1=%2x%3").arg(name).arg(bytes).arg(times)};
        };
        const qint64 size = m_size;
        QTest::newRow("cut after the first byte") << cut(1, 1) << "" << true << 1;
        QTest::newRow("cut in the middle") << cut(size / 2, 1) << "" << true << int(size / 2);
        QTest::newRow("cut before the last byte") << cut(size - 1, 1) << "" << true << int(size - 1);
        QTest::newRow("cut four times") << cut(400000, 4) << "" << true << 400000;
        QTest::newRow("a server that ignores Range")
            << cut(size / 3, 1) + QStringList{QStringLiteral("--no-ranges"), name} << "" << true << -1;
        QTest::newRow("the file changed after the cut")
            << cut(size / 3, 1) + QStringList{QStringLiteral("--change-after-cut"), name} << "" << true << -1;
        // The part file is made ten bytes longer than the served file, so the first Range starts
        // at size + 10, where the server has nothing to send, and the volume must still end whole.
        QTest::newRow("kept bytes past the end (416)") << QStringList{} << "oversized-part" << true << int(size + 10);
        // The expected start equals the write limit set for this row: the bytes that fitted are
        // kept and the retry goes on from there.
        QTest::newRow("the disk fills, then Retry") << QStringList{} << "full-disk" << true << 700000;
        QTest::newRow("no room for the volume") << QStringList{} << "no-room" << false << -1;
    }
    void aVolumeEndsWholeOrNotAtAll()
    {
        QFETCH(QStringList, flags);
        QFETCH(QString, setup);
        QFETCH(bool, whole);
        QFETCH(int, resumedAt);
        StandInService service(m_sized + flags, log());
        QVERIFY(service.running());
        const BookEntityPtr book = Catalogue::bookById(1);
        QVERIFY(book);
        const QUrl url(book->links.first().link);
        QCOMPARE(Catalogue::fileOf(url.toString()), QStringLiteral("books/1.pdf"));
        // Worked out before the queue exists, because the oversized-part row has to put its files
        // exactly where the queue will look for them.
        const QString pdf = books() + QLatin1Char('/') + DownloadNames::volumeFileName(books(), book->name, 0);

        if (setup == QLatin1String("oversized-part")) {
            // What an earlier run kept claims more bytes than the file has now.
            QVERIFY(QDir().mkpath(books()));
            QFile part(DownloadClient::partPath(pdf));
            QVERIFY(part.open(QIODevice::WriteOnly));
            part.write(QByteArray(m_size + 10, 'x'));
            part.close();
            QFile record(DownloadClient::recordPath(pdf));
            QVERIFY(record.open(QIODevice::WriteOnly));
            // The record is JSON built by hand, so the quotes inside the ETag need a backslash.
            // The ETag is the server's present one, which leaves the length as the only thing
            // wrong with the kept part.
            const QByteArray etag = fetchWhole(url).etag.replace('"', "\\\"");
            record.write("{\"url\":\"" + url.toEncoded() + "\",\"etag\":\"" + etag + "\",\"size\":-1}");
        } else if (setup == QLatin1String("full-disk")) {
            // Less than the volume's size, so the transfer starts and then stops partway.
            DownloadClient::setWriteLimitForTests(700000);
        } else if (setup == QLatin1String("no-room")) {
            // Reports 1000 free bytes for any path, far less than the volume needs.
            DownloadClient::setFreeSpaceForTests([](const QString &) { return qint64(1000); });
        }

        DownloadQueue queue(store());
        // The allowance of 5 is above the four cuts of the longest row, and the short wait keeps
        // the rows quick.
        queue.setRetries(5, 10);
        QSignalSpy messages(&queue, &DownloadQueue::message);
        QVERIFY(queue.enqueue(book, 0, QStringLiteral("فیقه")));
        const DownloadQueue::ItemPtr item = queue.find(book->id, 0);
        QTRY_VERIFY_WITH_TIMEOUT(settled(item), 60000);

        if (setup == QLatin1String("full-disk") || setup == QLatin1String("no-room")) {
            // Stopped at once, with a word, and nothing in the library.
            QCOMPARE(item->state, DownloadQueue::State::Failed);
            QVERIFY(item->diskFull);
            // A full disk is not treated like a cut connection: no retry is spent on it, and the
            // item goes straight to Failed.
            QCOMPARE(item->tries, 0);
            QCOMPARE(messages.last().first().toString(), QStringLiteral("دیسکەکە پڕە"));
            QVERIFY(!QFileInfo::exists(pdf));
            QVERIFY(library().isEmpty());
            QVERIFY(downloadTrackerProvider()->isBusy(book->id, 0)); // it waits for Retry
            if (setup == QLatin1String("full-disk")) {
                QCOMPARE(DownloadClient::keptBytes(pdf), qint64(700000));
                DownloadClient::setWriteLimitForTests(-1);
                queue.retry(book->id, 0);
                // Relies on retry() taking the item out of Failed before it returns; otherwise
                // this wait would end at once on the old state.
                QTRY_VERIFY_WITH_TIMEOUT(settled(item), 60000);
            }
        }
        // Only the no-room row ends here. Unlike the full-disk row, not one byte may have been
        // kept.
        if (!whole) {
            QVERIFY(DownloadClient::keptBytes(pdf) == 0);
            return;
        }
        QCOMPARE(item->state, DownloadQueue::State::Done);
        // Compared with the file as served now, so in the row where it changed after the cut, a
        // mix of old and new bytes fails.
        QCOMPARE(hashOfFile(pdf), hashOf(fetchWhole(url).bytes));
        // The volume must be the only file left: its part and record files have to be gone once it
        // is done.
        QCOMPARE(filesUnder(books()), QStringList{QFileInfo(pdf).fileName()});
        const QList<MyBookPtr> records = library();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first()->filePath, pdf);
        QCOMPARE(records.first()->sectionName, QStringLiteral("فیقه"));
        // The download is counted once, however many requests the transfer took.
        QCOMPARE(service.requestsOf(QStringLiteral("adddownloadNumber")).size(), 1);
        QVERIFY(!downloadTrackerProvider()->isBusy(book->id, 0));

        // Where the resumed transfer asked to start.
        QList<qint64> froms;
        // Only requests that carried a Range have "from", so the plain GETs made by fetchWhole are
        // left out here.
        for (const QJsonObject &r : service.requests()) {
            if (r.value(QStringLiteral("file")).toString() == QLatin1String("books/1.pdf") &&
                r.contains(QStringLiteral("from")))
                froms << r.value(QStringLiteral("from")).toInteger();
        }
        // The first Range start is the one compared. If no Range was asked, value() yields -1 and
        // the comparison fails instead of reading past the list. Rows with resumedAt -1 skip this
        // step and rest on the hash above.
        if (setup == QLatin1String("full-disk"))
            QCOMPARE(froms.value(0, -1), qint64(resumedAt));
        else if (resumedAt >= 0)
            QCOMPARE(froms.value(0, -1), qint64(resumedAt));
    }

    // Cancel, while the volume waits its turn and while it streams in: nothing stays.
    void cancelLeavesNothing_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("queued") << false;
        QTest::newRow("running") << true;
    }
    void cancelLeavesNothing()
    {
        QFETCH(bool, running);
        // Large enough that the first volume should still be streaming when the cancel comes.
        StandInService service({QStringLiteral("--pdf-size-mb"), QStringLiteral("40")}, log());
        QVERIFY(service.running());
        const BookEntityPtr big = Catalogue::bookById(1);
        const BookEntityPtr other = Catalogue::findBook([&](const BookEntity &b) { return b.id != big->id; });
        QVERIFY(big && other);
        DownloadQueue queue(store());
        // With one slot the second volume has to wait, which gives the queued row something to
        // cancel before it starts.
        queue.setSlots(1);
        QVERIFY(queue.enqueue(big, 0, {}));
        QVERIFY(queue.enqueue(other, 0, {}));
        const DownloadQueue::ItemPtr first = queue.find(big->id, 0);
        const BookEntityPtr cancelled = running ? big : other;
        const QString cover =
            DownloadNames::coverPath(Paths::dataDir() + QStringLiteral("/images"), cancelled->id, cancelled->imageUrl);
        if (running) {
            // Waiting for more than 1 MiB makes sure there is something to remove; the next checks
            // confirm that the part file and the cover are there before the cancel.
            QTRY_VERIFY_WITH_TIMEOUT(first->received > 1024 * 1024, 30000);
            const QString pdf = first->pdf;
            QVERIFY(QFileInfo::exists(DownloadClient::partPath(pdf)));
            QVERIFY(QFileInfo::exists(cover));
            queue.cancel(big->id, 0);
            QVERIFY(!downloadTrackerProvider()->isBusy(big->id, 0));
            // The tracker must be free as soon as cancel() returns, but the part file may go a
            // little later, so this check polls.
            QTRY_VERIFY(!QFileInfo::exists(DownloadClient::partPath(pdf)));
            QVERIFY(!QFileInfo::exists(DownloadClient::recordPath(pdf)));
            QVERIFY(!QFileInfo::exists(pdf));
            // The next volume took the free slot and ends whole.
            const DownloadQueue::ItemPtr next = queue.find(other->id, 0);
            QTRY_VERIFY_WITH_TIMEOUT(settled(next), 30000);
            QCOMPARE(next->state, DownloadQueue::State::Done);
            QCOMPARE(library().size(), 1);
            QCOMPARE(library().first()->bookId, other->id);
        } else {
            // A waiting volume leaves the list at once, and the one already running must go on
            // undisturbed to its end.
            queue.cancel(other->id, 0);
            QCOMPARE(queue.items().size(), 1);
            QVERIFY(!downloadTrackerProvider()->isBusy(other->id, 0));
            QTRY_VERIFY_WITH_TIMEOUT(settled(first), 60000);
            QCOMPARE(library().size(), 1);
            QCOMPARE(library().first()->bookId, big->id);
            QCOMPARE(filesUnder(books()).size(), 1);
        }
        QTRY_VERIFY(!QFileInfo::exists(cover));
    }

    // Three volumes, two slots: the third waits for a free one; the panel follows.
    void threeVolumesShareTwoSlotsInOrder()
    {
        StandInService service({}, log());
        QVERIFY(service.running());
        const BookEntityPtr book =
            Catalogue::findBook([](const BookEntity &b) { return b.links.size() >= 3 && b.deepLinkName; });
        QVERIFY(book);
        DownloadQueue queue(store());
        DownloadsPanelModel panel(&queue);
        QAbstractItemModelTester tester(&panel, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy pending(&panel, &DownloadsPanelModel::pendingChanged);
        QList<QList<int>> seen; // the states of the three rows at each change
        // Takes a snapshot of the rows through the panel, not the queue, so the model is tested
        // too. Snapshots equal to the last one are dropped, since a change that moves no state
        // adds nothing to the order being checked.
        connect(&queue, &DownloadQueue::itemChanged, this, [&] {
            QList<int> states;
            for (int row = 0; row < panel.rowCount(); ++row)
                states << panel.data(panel.index(row), DownloadsPanelModel::StateRole).toInt();
            if (seen.isEmpty() || seen.last() != states)
                seen << states;
        });
        for (int volume = 0; volume < 3; ++volume)
            QVERIFY(queue.enqueue(book, volume, {}));
        QVERIFY(!queue.enqueue(book, 1, {})); // never twice
        QCOMPARE(panel.rowCount(), 3);
        QCOMPARE(panel.pending(), 3);
        const int downloading = int(DownloadQueue::State::Downloading), queued = int(DownloadQueue::State::Queued),
                  done = int(DownloadQueue::State::Done);
        // No event loop has run since the enqueues, so this shows that enqueue() itself fills the
        // free slots.
        QCOMPARE(panel.data(panel.index(0), DownloadsPanelModel::StateRole).toInt(), downloading);
        QCOMPARE(panel.data(panel.index(1), DownloadsPanelModel::StateRole).toInt(), downloading);
        QCOMPARE(panel.data(panel.index(2), DownloadsPanelModel::StateRole).toInt(), queued);
        QCOMPARE(panel.data(panel.index(2), DownloadsPanelModel::StateTextRole).toString(),
                 QStringLiteral("لە ڕیزدایە"));
        // Volumes are counted from 0 in the queue and from 1 in the panel: volume 2 reads as 3.
        QCOMPARE(panel.data(panel.index(2), DownloadsPanelModel::VolumeTextRole).toString(), QStringLiteral("بەرگی 3"));

        QTRY_COMPARE_WITH_TIMEOUT(panel.pending(), 0, 60000);
        for (const QList<int> &states : std::as_const(seen)) {
            // Never three at once, and the third starts only once one of the first two is done.
            QVERIFY2(states.count(downloading) <= 2, qPrintable(QDebug::toString(states)));
            // For example, done, downloading, downloading passes, while downloading, queued,
            // downloading fails even though only two run at once.
            if (states.value(2) == downloading)
                QVERIFY(states.value(0) == done || states.value(1) == done);
        }
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(panel.data(panel.index(row), DownloadsPanelModel::StateRole).toInt(), done);
            QCOMPARE(panel.data(panel.index(row), DownloadsPanelModel::PercentRole).toInt(), 100);
            QVERIFY(!panel.data(panel.index(row), DownloadsPanelModel::CanCancelRole).toBool());
        }
        QCOMPARE(library().size(), 3);
        // The pending count has to fall from 3 to 0 one volume at a time, which alone gives three
        // signals.
        QVERIFY(pending.size() >= 3);
    }

    // A queue kept at the end of a run (a paused volume, a waiting one) comes back as it was,
    // and the paused volume asks only for the bytes it lacks.
    void aKeptQueueComesBackAndAsksOnlyForTheRest()
    {
        // Well inside the 20 MB file, so a large remainder is left for the second run to ask for.
        const qint64 cutAt = 3000000;
        StandInService service({QStringLiteral("--pdf-size-mb"), QStringLiteral("20"), QStringLiteral("--cut-after"),
                                QStringLiteral("books/1.pdf=%1x1").arg(cutAt)},
                               log());
        QVERIFY(service.running());
        const BookEntityPtr big = Catalogue::bookById(1);
        const BookEntityPtr other = Catalogue::findBook([&](const BookEntity &b) { return b.id != big->id; });
        QVERIFY(big && other);
        qint64 kept = 0;
        {
            // The scope stands for one run of the program: leaving it destroys the queue while the
            // second volume is still under way.
            DownloadQueue queue(store());
            queue.setSlots(1);
            queue.setRetries(5, 60000); // it waits long after the cut: the reader pauses it then
            QVERIFY(queue.enqueue(big, 0, QStringLiteral("a")));
            QVERIFY(queue.enqueue(other, 0, QStringLiteral("b")));
            const DownloadQueue::ItemPtr item = queue.find(big->id, 0);
            // Retrying means the cut has happened and the long wait has begun, so the pause cannot
            // race with arriving bytes.
            QTRY_COMPARE_WITH_TIMEOUT(item->state, DownloadQueue::State::Retrying, 30000);
            queue.pause(big->id, 0);
            QCOMPARE(item->state, DownloadQueue::State::Paused);
            // The program ends while the second one runs.
            QTRY_VERIFY(queue.find(other->id, 0)->state == DownloadQueue::State::Downloading);
            // Read from the disk before the queue goes, and compared with what the restored item
            // reports as received.
            kept = DownloadClient::keptBytes(item->pdf);
            QCOMPARE(kept, cutAt);
        }
        // Neither volume may have finished in the first run, or the restored queue would not hold
        // both.
        QCOMPARE(library().size(), 0);

        DownloadQueue again(store());
        again.restore();
        QCOMPARE(again.items().size(), 2);
        const DownloadQueue::ItemPtr big2 = again.find(big->id, 0);
        QCOMPARE(big2->state, DownloadQueue::State::Paused);
        QCOMPARE(big2->received, kept);
        QCOMPARE(big2->sectionName, QStringLiteral("a"));
        const DownloadQueue::ItemPtr other2 = again.find(other->id, 0);
        // The second volume was not paused, so it must start again after restore() without being
        // asked. The paused one stays until resume().
        QTRY_VERIFY_WITH_TIMEOUT(settled(other2), 30000);
        QCOMPARE(other2->state, DownloadQueue::State::Done);
        again.resume(big->id, 0);
        QTRY_VERIFY_WITH_TIMEOUT(settled(big2), 60000);
        QCOMPARE(big2->state, DownloadQueue::State::Done);
        // The last request for the file wins, and one without a Range gives -1. This must be read
        // before the fetchWhole below, whose plain GET asks for the same file.
        qint64 lastFrom = -1;
        for (const QJsonObject &r : service.requests()) {
            if (r.value(QStringLiteral("file")).toString() == Catalogue::fileOf(big->links.first().link))
                lastFrom = r.value(QStringLiteral("from")).toInteger(-1);
        }
        QCOMPARE(lastFrom, kept);
        QCOMPARE(hashOfFile(big2->pdf), hashOf(fetchWhole(QUrl(big->links.first().link)).bytes));
        QCOMPARE(library().size(), 2);
        // Nothing is left to come back at the next start.
        DownloadQueue third(store());
        third.restore();
        QVERIFY(third.items().isEmpty());
    }

#if defined(Q_OS_UNIX)
    // A write of the queue that fails at its flush (here: the process may not write more than
    // a few bytes into a file, as on a full disk) keeps the kept queue whole and tells the
    // reader; the next write that can, writes it.
    void aFailedWriteKeepsTheKeptQueueWhole()
    {
        StandInService service({}, log());
        QVERIFY(service.running());
        const BookEntityPtr book = Catalogue::bookById(1);
        const BookEntityPtr other = Catalogue::bookById(2);
        QVERIFY(book && other);
        DownloadQueue queue(store());
        QVERIFY(queue.enqueue(book, 0, {}));
        // Pausing settles the stored queue, so the bytes read next are a fixed point to compare
        // with after the failed writes.
        queue.pause(book->id, 0);
        const QByteArray before = readAll(store());
        QCOMPARE(QJsonDocument::fromJson(before).array().size(), 1);

        QSignalSpy messages(&queue, &DownloadQueue::message);
        {
            // Going over RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the
            // signal ignored, the write fails with an error instead, and the queue can handle it.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit old{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
            rlimit tight = old;
            // Only the soft limit is lowered, so the process may raise it again afterwards. 64
            // bytes is too little for even one queue entry with its book.
            tight.rlim_cur = 64;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
            QVERIFY(queue.enqueue(other, 0, {}));
            queue.pause(other->id, 0);
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);
            std::signal(SIGXFSZ, oldHandler);
        }
        // Byte for byte the one-entry queue from before, although the second volume was added and
        // paused in memory meanwhile.
        QCOMPARE(readAll(store()), before);
        QCOMPARE(messages.size(), 1); // once, however many writes failed
        QCOMPARE(messages.first().first().toString(), QStringLiteral("دیسکەکە پڕە"));
        QCOMPARE(filesUnder(Paths::dataDir()).filter(QStringLiteral("downloads.json")),
                 QStringList{QStringLiteral("downloads.json")}); // no half-written file beside it

        QTRY_VERIFY(!queue.find(other->id, 0)->client); // its paused work has ended
        // Changing the state makes the queue write itself again, now without the limit, and both
        // volumes must be in the file.
        queue.resume(other->id, 0);
        queue.pause(other->id, 0);
        QCOMPARE(QJsonDocument::fromJson(readAll(store())).array().size(), 2);
    }
#endif

    // At start, .part files that no kept download names are removed; the kept one stays.
    void partFilesOfNoKeptDownloadGoAtStart()
    {
        StandInService service({}, log());
        QVERIFY(service.running());
        const BookEntityPtr book = Catalogue::bookById(1);
        QVERIFY(book);
        const QString images = Paths::dataDir() + QStringLiteral("/images");
        QVERIFY(QDir().mkpath(books()) && QDir().mkpath(images));
        const QString kept = books() + QStringLiteral("/kept0.pdf");
        // One leftover of each kind: a volume's part, its record, and a cover's part in the images
        // folder.
        const QStringList orphans{books() + QStringLiteral("/gone0.pdf.part"),
                                  books() + QStringLiteral("/gone0.pdf.part.json"),
                                  images + QStringLiteral("/7.jpg.part")};
        for (const QString &path :
             orphans + QStringList{DownloadClient::partPath(kept), DownloadClient::recordPath(kept)})
            QVERIFY(writeFile(path, "x"));
        // Written in the form the queue keeps. The paused state matters: restore() then starts no
        // transfer that could change or remove the kept part. The entry names the finished file,
        // and the part and record paths are derived from it.
        const QJsonArray list{QJsonObject{{"book", BookEntityToModel::toModel(*book).toJson()},
                                          {"volume", 0},
                                          {"sectionName", ""},
                                          {"state", "paused"},
                                          {"file", kept}}};
        QVERIFY(writeFile(store(), QJsonDocument(list).toJson()));

        DownloadQueue queue(store());
        queue.restore();
        QCOMPARE(queue.items().size(), 1);
        for (const QString &path : orphans)
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        QVERIFY(QFileInfo::exists(DownloadClient::partPath(kept)));
        QVERIFY(QFileInfo::exists(DownloadClient::recordPath(kept)));
    }

    // A body of no announced length is written while the disk keeps a margin free; below it
    // the transfer stops as with a full disk and what it wrote goes.
    void aBodyOfNoLengthStopsBeforeTheDiskIsFull_data()
    {
        QTest::addColumn<qint64>("free");
        QTest::addColumn<bool>("whole");
        // The rows are set relative to the margin, four times it and half of it, so they stay on
        // their own side if the constant changes.
        QTest::newRow("room enough") << DownloadClient::kFreeSpaceMargin * 4 << true;
        QTest::newRow("below the margin") << DownloadClient::kFreeSpaceMargin / 2 << false;
    }
    void aBodyOfNoLengthStopsBeforeTheDiskIsFull()
    {
        QFETCH(qint64, free);
        QFETCH(bool, whole);
        const QByteArray body(6 * 1024 * 1024, 'p');
        // A server that sends no Content-Length and ends the body by closing.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *socket = server.nextPendingConnection();
            // The reply waits for the blank line that ends the request's headers.
            connect(socket, &QTcpSocket::readyRead, socket, [socket, &body] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                // With neither a length nor chunked encoding, the closed connection is what marks
                // the end of the body. disconnectFromHost() closes only after the pending bytes
                // have been written.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nConnection: close\r\n\r\n");
                socket->write(body);
                socket->disconnectFromHost();
            });
        });
        DownloadClient::setFreeSpaceForTests([free](const QString &) { return free; });
        const QString target = books() + QStringLiteral("/unbounded.pdf");
        QVERIFY(QDir().mkpath(books()));
        DownloadClient client;
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/v.pdf").arg(server.serverPort()));
        const DownloadClient::Outcome outcome = run(client.fetchResumable(url, target));
        QCOMPARE(outcome, whole ? DownloadClient::Outcome::Done : DownloadClient::Outcome::Failed);
        // QFileInfo gives size 0 for a file that does not exist, so the failing row expects 0.
        QCOMPARE(QFileInfo(target).size(), whole ? body.size() : 0);
        if (!whole) {
            QCOMPARE(client.fault(), DownloadClient::Fault::Disk);
            // Nothing stays for a later resume here, unlike the full-disk row above, where the
            // 700000 written bytes are kept for Retry.
            QCOMPARE(filesUnder(books()), QStringList());
        }
    }
};

QTEST_MAIN(TestDownloadQueue)
#include "tst_download_queue.moc"
