#include "core/services/preferences_store.h"
#include "features/my_books/my_book_database.h"
#include "support/coro.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <map>

// A process that writes the library is killed (SIGKILL) at random moments. After each kill the
// store opens, the library reads, every change the writer had finished is there, the change it
// was making is either whole or absent, and no two records share an id.
class TestMyBooksCrash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedAtRandomMomentsTheLibraryStaysWhole()
    {
        // A kill loses no data that reached the operating system, so a memory-backed folder
        // serves as well as a disk and lets the writer change more between kills.
        const bool inMemory = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
        QTemporaryDir dir(inMemory ? QStringLiteral("/dev/shm/tovrel-crash-XXXXXX") : QString());
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("preferences.sqlite"));
        std::map<int, int> expected; // id → read mark, as the writer reported it finished
        QRandomGenerator random(20240131);
        QElapsedTimer clock;
        clock.start();
        int changesSeen = 0;

        for (int round = 0; round < 100; ++round) {
            QProcess writer;
            writer.start(QStringLiteral(CRASH_WRITER), {file, QString::number(round + 1)});
            QVERIFY(writer.waitForStarted());
            QByteArray output;
            // Wait until it writes, then let it run a random while (up to 30 ms) and kill it.
            while (!output.contains("begin") && writer.state() == QProcess::Running) {
                writer.waitForReadyRead(2000);
                output += writer.readAllStandardOutput();
            }
            QThread::usleep(random.bounded(30000));
            writer.kill();
            QVERIFY(writer.waitForFinished(5000));
            output += writer.readAllStandardOutput();

            // What the writer reported, complete lines only.
            QByteArray pending;
            const QList<QByteArray> lines = output.left(output.lastIndexOf('\n') + 1).split('\n');
            for (const QByteArray &line : lines) {
                const QList<QByteArray> words = line.split(' ');
                if (words.first() == "begin") {
                    pending = line;
                } else if (words.first() == "end") {
                    const int id = words.value(2).toInt();
                    if (words.value(1) == "create")
                        expected[id] = 0;
                    else if (words.value(1) == "update")
                        expected[id] = pending.split(' ').value(3).toInt();
                    else
                        expected.erase(id);
                    pending.clear();
                    ++changesSeen;
                }
            }

            PreferencesStore store(file);
            QVERIFY2(store.movedAsidePath().isEmpty(), "the store was damaged");
            DatabaseHelper library(&store);
            QList<MyBookPtr> books;
            try {
                books = run(library.getBooks());
            } catch (const std::exception &error) {
                QFAIL(error.what());
            }
            std::map<int, int> found;
            for (const MyBookPtr &book : std::as_const(books))
                QVERIFY2(found.emplace(book->id, book->isRead).second, "two records share an id");

            // The change in flight, if any, is whole or absent.
            const QList<QByteArray> inFlight = pending.split(' ');
            const QByteArray kind = inFlight.value(1);
            const int pendingId = inFlight.value(2).toInt();
            for (const auto &[id, isRead] : expected) {
                const auto it = found.find(id);
                if (kind == "delete" && id == pendingId && it == found.end())
                    continue;
                QVERIFY2(it != found.end(), qPrintable(QStringLiteral("record %1 was lost").arg(id)));
                if (kind == "update" && id == pendingId)
                    QVERIFY(it->second == isRead || it->second == inFlight.value(3).toInt());
                else
                    QCOMPARE(it->second, isRead);
            }
            const qsizetype extra = qsizetype(found.size()) - qsizetype(expected.size());
            QVERIFY2(extra == 0 || (kind == "create" && extra == 1) || (kind == "delete" && extra == -1),
                     qPrintable(QStringLiteral("%1 records more than written").arg(extra)));
            expected = found; // the truth the next writer starts from
        }
        qInfo() << changesSeen << "finished changes over 100 kills in" << clock.elapsed() << "ms";
        QVERIFY(changesSeen > 100);
    }
};

QTEST_GUILESS_MAIN(TestMyBooksCrash)
#include "tst_my_books_crash.moc"
