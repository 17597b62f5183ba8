// A process that downloads a 50 MB volume is killed (SIGKILL) at random moments. After each
// kill, a file at the volume's place is whole and recorded, or there is none, and the library
// still reads.

#include "catalogue.h"
#include "core/services/paths.h"
#include "core/services/preferences_store.h"
#include "features/my_books/my_book_database.h"
#include "support/testenv.h"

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

class TestDownloadCrash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedAtRandomMomentsNoBrokenFileLooksWhole()
    {
        if (!StandInService::built())
            QSKIP("the stand-in service is not built");
        TestEnv env;
        StandInService service({QStringLiteral("--pdf-size-mb"), QStringLiteral("50")},
                               env.root() + QStringLiteral("/service.log"));
        QVERIFY(service.running());
        const BookEntityPtr book = Catalogue::bookById(1);
        QVERIFY(book);
        const QString bookFile = env.root() + QStringLiteral("/book.json");
        {
            QFile out(bookFile);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QJsonDocument(BookEntityToModel::toModel(*book).toJson()).toJson());
        }

        // A kill loses nothing that reached the operating system: a memory-backed folder serves
        // as well as a disk, and spares it 50 MB a round.
        const bool inMemory = QStorageInfo(QStringLiteral("/dev/shm")).bytesAvailable() > 400LL * 1024 * 1024;
        QTemporaryDir dir(inMemory ? QStringLiteral("/dev/shm/tovrel-download-crash-XXXXXX") : QString());
        QVERIFY(dir.isValid());
        const QString data = dir.path() + QStringLiteral("/data");
        auto startWorker = [&](QProcess &worker) {
            worker.start(QStringLiteral(CRASH_WORKER), {dir.path(), bookFile});
            if (!worker.waitForStarted())
                return false;
            QByteArray output;
            while (!output.contains("started") && worker.state() == QProcess::Running) {
                worker.waitForReadyRead(5000);
                output += worker.readAllStandardOutput();
            }
            return output.contains("started");
        };
        auto readLibrary = [&](bool &readable) {
            PreferencesStore store(data + QStringLiteral("/preferences.sqlite"));
            DatabaseHelper helper(&store);
            QList<MyBookPtr> records;
            readable = true;
            try {
                records = QCoro::waitFor(helper.getBooks());
            } catch (const std::exception &) {
                readable = false;
            }
            return records;
        };

        // Whole runs give the volume's place, its size and how long a download takes (the
        // faster of two: the first one also waits for the service to draw the volume).
        qint64 fullMs = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 2; ++i) {
            QElapsedTimer clock;
            QProcess whole;
            QVERIFY(startWorker(whole));
            clock.start();
            QVERIFY(whole.waitForFinished(120000));
            fullMs = std::min(fullMs, clock.elapsed());
            QCOMPARE(whole.exitCode(), 0);
        }
        bool readable = false;
        const QList<MyBookPtr> records = readLibrary(readable);
        QVERIFY(readable);
        QCOMPARE(records.size(), 1);
        const QString pdf = records.first()->filePath;
        const qint64 wholeSize = QFileInfo(pdf).size();
        QVERIFY(wholeSize > 45LL * 1024 * 1024);

        QRandomGenerator random(20261215);
        int killedWhileWriting = 0, fileThere = 0;
        for (int round = 0; round < 50; ++round) {
            if (round % 3 == 0) // now and then from an empty library
                QVERIFY(QDir(data).removeRecursively());
            QProcess worker;
            QVERIFY(startWorker(worker));
            QThread::usleep(random.bounded(quint32(fullMs * 1000)));
            const bool running = worker.state() == QProcess::Running;
            worker.kill();
            QVERIFY(worker.waitForFinished(10000));
            killedWhileWriting += running && QFileInfo::exists(pdf + QStringLiteral(".part")) ? 1 : 0;

            const QList<MyBookPtr> after = readLibrary(readable);
            QVERIFY2(readable, qPrintable(QStringLiteral("round %1: the library does not read").arg(round)));
            if (QFileInfo::exists(pdf)) {
                ++fileThere;
                QCOMPARE(QFileInfo(pdf).size(), wholeSize);
                QVERIFY2(
                    std::any_of(after.cbegin(), after.cend(), [&](const MyBookPtr &r) { return r->filePath == pdf; }),
                    qPrintable(QStringLiteral("round %1: a whole file without a record").arg(round)));
            }
            QVERIFY(after.size() <= 1);
        }
        qInfo("a download takes %lld ms; killed %d times mid-transfer, the volume in place after %d kills", fullMs,
              killedWhileWriting, fileThere);
        QVERIFY(killedWhileWriting > 0);
    }
};

QTEST_GUILESS_MAIN(TestDownloadCrash)
#include "tst_download_crash.moc"
