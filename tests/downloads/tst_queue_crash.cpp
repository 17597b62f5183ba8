// A process that downloads a 120 MB volume through the queue is killed (SIGKILL) again and again
// at random moments. Each next start finds the volume in the kept queue and asks only for the
// bytes after those already in its .part file; at the end the file is the server's, byte for
// byte, and recorded once.

#include "catalogue.h"
#include "core/services/preferences_store.h"
#include "features/downloads/download_client.h"
#include "features/downloads/download_names.h"
#include "features/my_books/my_book_database.h"
#include "support/testenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <limits>

class TestQueueCrash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedAgainAndAgainEachStartGoesOnFromTheDisk()
    {
        if (!StandInService::built())
            QSKIP("the stand-in service is not built");
        TestEnv env;
        const QString logFile = env.root() + QStringLiteral("/service.log");
        StandInService service({QStringLiteral("--pdf-size-mb"), QStringLiteral("120")}, logFile);
        QVERIFY(service.running());
        const BookEntityPtr book = Catalogue::bookById(1);
        QVERIFY(book);
        const QString served = QUrl(book->links.first().link).path().section(QStringLiteral("/files/"), 1);
        const QString bookFile = env.root() + QStringLiteral("/book.json");
        {
            QFile out(bookFile);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QJsonDocument(BookEntityToModel::toModel(*book).toJson()).toJson());
        }
        const bool inMemory = QStorageInfo(QStringLiteral("/dev/shm")).bytesAvailable() > 400LL * 1024 * 1024;
        QTemporaryDir dir(inMemory ? QStringLiteral("/dev/shm/tovrel-queue-crash-XXXXXX") : QString());
        QVERIFY(dir.isValid());
        const QString data = dir.path() + QStringLiteral("/data");
        const QString books = data + QStringLiteral("/books");
        const QString pdf = books + QLatin1Char('/') + DownloadNames::volumeFileName(books, book->name, 0);
        auto startWorker = [&](QProcess &worker) {
            worker.start(QStringLiteral(QUEUE_WORKER), {dir.path(), bookFile});
            if (!worker.waitForStarted())
                return false;
            QByteArray output;
            while (!output.contains("started") && worker.state() == QProcess::Running) {
                worker.waitForReadyRead(5000);
                output += worker.readAllStandardOutput();
            }
            return output.contains("started");
        };
        // The "from" of each request of the volume since line `since` of the log (-1: none asked).
        auto fromsSince = [&](qsizetype since) {
            QList<qint64> froms;
            const QList<QJsonObject> lines = service.requests();
            for (qsizetype i = since; i < lines.size(); ++i) {
                if (lines.at(i).value(QStringLiteral("file")).toString() == served)
                    froms << lines.at(i).value(QStringLiteral("from")).toInteger(-1);
            }
            return froms;
        };

        // Index of the first request of the volume from line `since` on, waiting for it while
        // the worker runs (-1: the worker ended or nothing came).
        auto waitForRequest = [&](QProcess &worker, qsizetype since) {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 60000) {
                const QList<QJsonObject> lines = service.requests();
                for (qsizetype i = since; i < lines.size(); ++i) {
                    if (lines.at(i).value(QStringLiteral("file")).toString() == served)
                        return i;
                }
                if (worker.state() != QProcess::Running)
                    break;
                QThread::msleep(5);
            }
            return qsizetype(-1);
        };

        // Whole runs give the time a transfer takes once asked (the faster of two: the first
        // one also waits for the service to draw the volume). A start takes its own while
        // before it asks (much longer under an emulation layer), so the kills are timed from
        // the request, not from the start.
        qint64 transferMs = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 2; ++i) {
            QVERIFY(QDir(data).removeRecursively());
            const qsizetype since = service.requests().size();
            QProcess whole;
            QVERIFY(startWorker(whole));
            QVERIFY(waitForRequest(whole, since) >= 0);
            QElapsedTimer clock;
            clock.start();
            QVERIFY(whole.waitForFinished(120000));
            transferMs = std::max<qint64>(20, std::min(transferMs, clock.elapsed()));
            QCOMPARE(whole.exitCode(), 0);
        }
        QFile first(pdf);
        QVERIFY(first.open(QIODevice::ReadOnly));
        const QByteArray wanted = QCryptographicHash::hash(first.readAll(), QCryptographicHash::Sha256);
        first.close();
        QVERIFY(QDir(data).removeRecursively());

        QRandomGenerator random(20261216);
        qint64 kept = 0;
        int resumed = 0;
        for (int round = 0; round < 24; ++round) {
            const qsizetype since = service.requests().size();
            QProcess worker;
            QVERIFY(startWorker(worker));
            if (round % 4 == 3) {
                // Now and then before the request is even sent.
                QThread::usleep(random.bounded(quint32(transferMs * 500)));
            } else if (waitForRequest(worker, since) >= 0) {
                // Most kills fall in the middle of a transfer.
                QThread::usleep(quint32(transferMs * 50) + random.bounded(quint32(transferMs * 850)));
            }
            worker.kill();
            QVERIFY(worker.waitForFinished(10000));
            const QList<qint64> froms = fromsSince(since);
            // The run asked first for what the disk did not hold yet, not a byte more.
            if (!froms.isEmpty() && kept > 0) {
                QCOMPARE(froms.first(), kept);
                ++resumed;
            }
            kept = DownloadClient::keptBytes(pdf);
            if (QFileInfo::exists(pdf)) {
                // Done before the kill: whole, and again from an empty folder.
                QFile done(pdf);
                QVERIFY(done.open(QIODevice::ReadOnly));
                QCOMPARE(QCryptographicHash::hash(done.readAll(), QCryptographicHash::Sha256), wanted);
                done.close();
                QVERIFY(QDir(data).removeRecursively());
                kept = 0;
            }
        }
        QProcess last;
        QVERIFY(startWorker(last));
        QVERIFY(last.waitForFinished(120000));
        QCOMPARE(last.exitCode(), 0);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), wanted);
        PreferencesStore store(data + QStringLiteral("/preferences.sqlite"));
        DatabaseHelper library(&store);
        QCOMPARE(QCoro::waitFor(library.getBooks()).size(), 1);
        QVERIFY(!QFileInfo::exists(DownloadClient::partPath(pdf)));
        qInfo("a transfer takes %lld ms; %d starts went on from the bytes on disk", transferMs, resumed);
        QVERIFY(resumed >= 3);
    }
};

QTEST_GUILESS_MAIN(TestQueueCrash)
#include "tst_queue_crash.moc"
