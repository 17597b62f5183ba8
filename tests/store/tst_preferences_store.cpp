/*
 * Tests PreferencesStore against real SQLite files, each test in a temporary folder of its own:
 * values and types over a reopen, background writes, writes that fail, a damaged file, a file held
 * by another connection, and POSIX file modes. What reached the disk is checked through a second
 * store on the same path, because the store that wrote already answers with values still on their
 * way. LockHolder plays the other program: its lock is in place once the constructor returns, and
 * goes on release(), on a timeout or on destruction. Its hold times and the tests' elapsed-time
 * limits depend on each other, so change them together.
 */
#include "core/services/paths.h"
#include "core/services/preferences_store.h"
#include "core/services/stored_switch.h"
#include "support/coro.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QtTest>

#include <future>
#include <optional>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
#ifdef Q_OS_UNIX
// Gives the nine permission bits only. `status` starts zeroed, so a path that cannot be read gives
// 0, which matches none of the modes expected below.
mode_t modeOf(const QString &path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 0777;
}
#endif

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another program that holds the store: its own connection, in a thread of its own, runs
// `statements` and keeps the transaction open until released (or for `holdMs`).
class LockHolder
{
public:
    // Blocks until the statements have run, so the caller can rely on the lock as soon as ok() is
    // true.
    LockHolder(const QString &path, const QStringList &statements, int holdMs)
    {
        std::promise<bool> started;
        std::future<bool> ready = started.get_future();
        // The thread starts in the constructor's body, not in the initializer list: m_release is
        // declared after m_thread and must exist before the thread uses it.
        m_thread = std::thread([this, path, statements, holdMs, started = std::move(started)]() mutable {
            // Connection names are shared by the whole process, and a QSqlDatabase may be used
            // only in the thread that made it; hence a unique name, opened and removed in here.
            const QString name = QUuid::createUuid().toString();
            {
                // `db` and `q` live in this inner block so that both are gone before
                // removeDatabase(), which otherwise warns that the connection is still in use.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(path);
                bool ok = db.open();
                QSqlQuery q(db);
                for (const QString &statement : statements) {
                    // After the first failure the remaining statements are skipped, and the
                    // constructor gets false.
                    if (ok && !q.exec(statement)) {
                        qWarning() << statement << q.lastError().text();
                        ok = false;
                    }
                }
                // Ends the statement but not the transaction, so a lock taken after BEGIN is still
                // held.
                q.finish();
                started.set_value(ok);
                // Wakes on release() or when the time is up, whichever comes first. A negative
                // holdMs still ends after 60 seconds, so a forgotten release cannot block the
                // thread for good.
                m_release.get_future().wait_for(std::chrono::milliseconds(holdMs < 0 ? 60000 : holdMs));
                // Undoes whatever the statements wrote; the file keeps the contents it had before
                // the hold.
                q.exec(QStringLiteral("ROLLBACK"));
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        m_ok = ready.get();
    }
    // Releases before joining, or the join would last for the rest of the hold. The join itself is
    // required: destroying a std::thread that is still joinable ends the program.
    ~LockHolder()
    {
        release();
        m_thread.join();
    }
    bool ok() const { return m_ok; }
    void release()
    {
        // A test may call release() and the destructor calls it again; a second set_value() on the
        // same promise would throw.
        if (!m_released) {
            m_released = true;
            m_release.set_value();
        }
    }

private:
    std::thread m_thread;
    std::promise<void> m_release;
    bool m_released = false;
    bool m_ok = false;
};
} // namespace

// Each private slot is a test of its own; the slot ending in _data supplies the rows for the test
// of the same name.
class TestPreferencesStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valuesSurviveReopen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.sqlite"));
        {
            // The inner block closes this store, so the values compared below have to come from
            // the file.
            PreferencesStore store(path);
            store.setString(QStringLiteral("lang"), QStringLiteral("english"));
            store.setBool(QStringLiteral("pdf"), true);
            store.setInt(QStringLiteral("user"), 42);
            store.setString(QStringLiteral("cached_sections"), QStringLiteral("[{\"name\":\"کوردی\"}]"));
            store.setString(QStringLiteral("empty"), QString());
            store.setBool(QStringLiteral("gone"), true);
            store.remove(QStringLiteral("gone"));
        }
        PreferencesStore store(path);
        QCOMPARE(store.getString(QStringLiteral("lang")), QStringLiteral("english"));
        QCOMPARE(store.getBool(QStringLiteral("pdf")), true);
        QCOMPARE(store.getInt(QStringLiteral("user")), 42);
        QCOMPARE(store.getString(QStringLiteral("cached_sections")), QStringLiteral("[{\"name\":\"کوردی\"}]"));
        // An empty text is still a stored value: the optional has to hold something here, unlike
        // for "never" below, which was not written.
        QCOMPARE(store.getString(QStringLiteral("empty")), QString(QLatin1String("")));
        QVERIFY(!store.contains(QStringLiteral("gone")));
        QVERIFY(!store.getString(QStringLiteral("never")).has_value());
        // A value is read only as the type it was written with.
        QVERIFY(!store.getBool(QStringLiteral("lang")).has_value());
        QVERIFY(!store.getString(QStringLiteral("user")).has_value());
        QVERIFY(store.movedAsidePath().isEmpty());
    }

    // Writes run on the store's worker: the caller never waits for the disk, readers see the
    // newest value at once, and what lands is the newest value, once.
    void writesKeepTheirOrderWhileTheDiskIsBusy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.sqlite"));
        const QString key = QStringLiteral("myBooks");
        {
            PreferencesStore store(path);
            store.setString(key, QStringLiteral("old"));
            // Made after the "old" write, so that write is not counted.
            QSignalSpy changed(&store, &PreferencesStore::changed);
            // The tasks are started while the lock is held but awaited after it has gone, so they
            // must outlive the holder's block.
            std::optional<QCoro::Task<bool>> first;
            std::optional<QCoro::Task<bool>> second;
            std::optional<QCoro::Task<bool>> third;
            {
                // Another program holds the file for a moment: the writes wait on the worker.
                LockHolder holder(path, {QStringLiteral("BEGIN EXCLUSIVE")}, 600);
                QVERIFY(holder.ok());
                QElapsedTimer clock;
                clock.start();
                first.emplace(store.setStringInBackground(key, QStringLiteral("one")));
                second.emplace(store.setStringInBackground(key, QStringLiteral("two")));
                third.emplace(store.setStringInBackground(key, QStringLiteral("three")));
                store.setBool(QStringLiteral("pdf"), true);
                store.setInt(QStringLiteral("user"), 7);
                store.remove(QStringLiteral("user"));
                // A single call that waited for the lock would take most of the 600 ms hold; the
                // limit of 200 ms leaves room for a slow machine and still catches that.
                QVERIFY2(clock.elapsed() < 200, qPrintable(QString::number(clock.elapsed())));
                // Nothing can have landed yet, as the exclusive lock is still held; these answers
                // come from the writes that are waiting.
                QCOMPARE(store.getString(key), QStringLiteral("three"));
                QCOMPARE(store.getBool(QStringLiteral("pdf")), true);
                QVERIFY(!store.getString(QStringLiteral("pdf")).has_value());
                QVERIFY(!store.contains(QStringLiteral("user")));
                // One signal per call, sent without waiting for the disk: three background
                // strings, setBool, setInt and remove make 6.
                QCOMPARE(changed.count(), 6);
            }
            // Each caller is told of success, also those whose value was replaced by "three"
            // before the lock went.
            QVERIFY(run(std::move(*first)));
            QVERIFY(run(std::move(*second)));
            QVERIFY(run(std::move(*third)));
            QCOMPARE(store.getString(key), QStringLiteral("three"));

            // A plain write after a waited-for one of the same key lands after it.
            auto pending = store.setStringInBackground(key, QStringLiteral("four"));
            store.setString(key, QStringLiteral("five"));
            QVERIFY(run(std::move(pending)));
        }
        PreferencesStore reopened(path);
        // "five" on disk shows that the pending "four" did not land last and overwrite it.
        QCOMPARE(reopened.getString(key), QStringLiteral("five"));
        QCOMPARE(reopened.getBool(QStringLiteral("pdf")), true);
        QVERIFY(!reopened.contains(QStringLiteral("user")));
    }

    // A value made on the worker: the caller's thread only hands over the parts; a reader while
    // the write is on its way gets the made value all the same.
    void aMadeValueIsMadeOnTheWorker()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.sqlite"));
        const QString key = QStringLiteral("myBooks");
        // `make` runs on two threads, so the set needs a lock. Both are declared before the store
        // and so outlive it, because the lambda refers to them.
        QMutex mutex;
        QSet<QThread *> makers;
        PreferencesStore store(path);
        const QStringList parts{QStringLiteral("[1"), QStringLiteral("2]")};
        auto make = [&, parts] {
            QMutexLocker lock(&mutex);
            makers.insert(QThread::currentThread());
            return parts.join(QLatin1Char(','));
        };
        std::optional<QCoro::Task<bool>> writing;
        {
            LockHolder holder(path, {QStringLiteral("BEGIN EXCLUSIVE")}, 300);
            QVERIFY(holder.ok());
            writing.emplace(store.setMadeStringInBackground(key, make));
            QCOMPARE(store.getString(key), QStringLiteral("[1,2]")); // made here, for this reader
        }
        QVERIFY(run(std::move(*writing)));
        // Two threads made the value: this one for the getString() above, and the worker for the
        // write.
        QCOMPARE(makers.size(), 2);
        QVERIFY(makers.contains(QThread::currentThread()));
        PreferencesStore reopened(path); // what reached the disk
        QCOMPARE(reopened.getString(key), QStringLiteral("[1,2]"));
    }

    // A write that fails says so, and the old value stands again: a switch that follows the store
    // goes back to what the next start will read.
    void aWriteThatFailsSaysSoAndTheOldValueStands()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.sqlite"));
        const QString key = QStringLiteral("myBooks");
        PreferencesStore store(path);
        store.setString(key, QStringLiteral("old"));
        StoredSwitch pdf(QStringLiteral("pdf"), false);
        pdf.load(store);
        // Puts "old" on disk before the lock is taken; otherwise it could be among the writes that
        // give up.
        store.flush();
        // Held past the store's patience: the writes give up.
        LockHolder holder(path, {QStringLiteral("BEGIN EXCLUSIVE")}, 6000);
        QVERIFY(holder.ok());
        // These two lines also check: a message announced with ignoreMessage() that does not come
        // fails the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("writing \"myBooks\" failed")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("writing \"pdf\" failed")));
        auto writing = store.setStringInBackground(key, QStringLiteral("new"));
        pdf.store(store, true);
        // Until the failure is known, the store and the switch both show the new value.
        QCOMPARE(store.getString(key), QStringLiteral("new"));
        QVERIFY(pdf.isOn());
        // Made after both writes, so it counts only the signals that take values back: one for
        // "myBooks" and one for "pdf", 2 in all.
        QSignalSpy changed(&store, &PreferencesStore::changed);
        QVERIFY(!run(std::move(writing)));
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 2, 5000); // readers are told that what they saw is gone
        holder.release();
        QCOMPARE(store.getString(key), QStringLiteral("old"));
        QVERIFY(!pdf.isOn());
        // "pdf" had no value before, so undoing its write leaves no key at all, and the switch
        // falls back to its default of false.
        QVERIFY(!store.contains(QStringLiteral("pdf")));
    }

    void aCorruptFileIsMovedAsideAndAnEmptyStoreStarts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.sqlite"));
        // 23 bytes repeated 200 times make 4600, well over SQLite's 100-byte header, so the
        // contents and not the length are at fault.
        const QByteArray garbage = QByteArray("this is not a database\n").repeated(200);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        PreferencesStore store(path);
        QVERIFY(!store.movedAsidePath().isEmpty());
        // Only the start of the name is fixed, so the test checks the prefix and reads the full
        // path from the store.
        QVERIFY(store.movedAsidePath().startsWith(path + QStringLiteral(".corrupt-")));
        QFile kept(store.movedAsidePath());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), garbage);
        QVERIFY(!store.getString(QStringLiteral("lang")).has_value());
        store.setString(QStringLiteral("lang"), QStringLiteral("arabic"));
        // The first store stays open while the next line opens a second one on the same file, so
        // the value must be written by now.
        store.flush();
        QCOMPARE(PreferencesStore(path).getString(QStringLiteral("lang")), QStringLiteral("arabic"));
    }

    // A store that another program holds (a backup reading it, another copy writing it) is not
    // damaged: it is waited for a moment, or this run keeps its settings in memory; the file
    // is never moved or changed.
    void aStoreInUseIsNotDamaged_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<int>("holdMs"); // -1: until the store has opened
        QTest::addColumn<bool>("temporary");
        // In SQLite a plain BEGIN takes no lock; the SELECT is what takes the read lock.
        QTest::newRow("read by a backup") << QStringList{"BEGIN", "SELECT count(*) FROM prefs"} << -1 << false;
        QTest::newRow("in a write transaction")
            << QStringList{"BEGIN IMMEDIATE", "INSERT OR REPLACE INTO prefs VALUES ('other', 0, 'x')"} << -1 << false;
        // The lock goes by itself after 500 ms, while the store is still waiting to open.
        QTest::newRow("locked for a moment") << QStringList{"BEGIN EXCLUSIVE"} << 500 << false;
        QTest::newRow("locked throughout") << QStringList{"BEGIN EXCLUSIVE"} << -1 << true;
    }
    void aStoreInUseIsNotDamaged()
    {
        QFETCH(QStringList, statements);
        QFETCH(int, holdMs);
        QFETCH(bool, temporary);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.sqlite"));
        {
            PreferencesStore store(path);
            store.setString(QStringLiteral("lang"), QStringLiteral("arabic"));
            store.setInt(QStringLiteral("user"), 7);
        }
        // Taken after the first store has closed and before the lock, as the state that the locked
        // file must keep.
        const QByteArray before = contentsOf(path);

        LockHolder holder(path, statements, holdMs);
        QVERIFY(holder.ok());
        if (temporary)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("in use by another program")));
        QElapsedTimer clock;
        clock.start();
        {
            PreferencesStore store(path);
            // Bounds the wait on the lock: even when it is held throughout, opening has to give up
            // within 4 seconds.
            QVERIFY(clock.elapsed() < 4000);
            QCOMPARE(store.isTemporary(), temporary);
            QVERIFY(store.movedAsidePath().isEmpty());
            if (!temporary) {
                QCOMPARE(store.getString(QStringLiteral("lang")), QStringLiteral("arabic"));
                QCOMPARE(store.getInt(QStringLiteral("user")), 7);
            } else {
                // The run goes on with its settings in memory.
                store.setString(QStringLiteral("lang"), QStringLiteral("english"));
                QCOMPARE(store.getString(QStringLiteral("lang")), QStringLiteral("english"));
            }
        }
        // This only signals; the rollback runs on the holder's thread, so `after` may still meet
        // the lock briefly and wait for it.
        holder.release();
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.corrupt-*")}, QDir::Files), QStringList());
        if (temporary)
            QCOMPARE(contentsOf(path), before);
        PreferencesStore after(path);
        // In the temporary case "english" was set in memory only, so the file still has to say
        // "arabic".
        QCOMPARE(after.getString(QStringLiteral("lang")), QStringLiteral("arabic"));
        QCOMPARE(after.getInt(QStringLiteral("user")), 7);
    }

    // The store and the data folder are their owner's alone, also when an older run left
    // them open to others.
    void filesArePrivate()
    {
#ifndef Q_OS_UNIX
        QSKIP("POSIX file modes: on Windows the per-user folders are the user's alone by the rights "
              "the profile's folders give them, which the program does not change");
#else
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("fresh.sqlite"));
        {
            PreferencesStore store(fresh);
            store.setBool(QStringLiteral("pdf"), true);
        }
        QCOMPARE(modeOf(fresh), mode_t(0600));

        const QString open = dir.filePath(QStringLiteral("open.sqlite"));
        {
            PreferencesStore store(open);
            store.setBool(QStringLiteral("pdf"), true);
        }
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0644) == 0);
        PreferencesStore reopened(open);
        // Opening alone takes the rights of group and others away: 0644 becomes 0600.
        QCOMPARE(modeOf(open), mode_t(0600));
        QCOMPARE(reopened.getBool(QStringLiteral("pdf")), true);

        Paths::setRoot(dir.filePath(QStringLiteral("root")));
        // The root is shared by the whole process; the guard resets it also when a failed check
        // leaves the test early.
        const auto restore = qScopeGuard([] { Paths::setRoot(QString()); });
        const QString data = Paths::dataDir();
        QCOMPARE(modeOf(data), mode_t(0700));
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0755) == 0);
        // The call itself corrects the folder, from 0755 to 0700, so it has to come before the
        // mode is read.
        QCOMPARE(Paths::dataDir(), data);
        QCOMPARE(modeOf(data), mode_t(0700));
        {
            PreferencesStore store(Paths::preferencesFile());
            store.setInt(QStringLiteral("user"), 1);
        }
        QCOMPARE(modeOf(Paths::preferencesFile()), mode_t(0600));
        QCOMPARE(modeOf(Paths::cacheDir()), mode_t(0700));

        // What the owner made read-only stays read-only; only the others lose their rights.
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0444) == 0);
        {
            PreferencesStore readOnly(open);
        }
        // Only the owner's bits are kept: 0444 becomes 0400, not 0600. The folder below goes from
        // 0555 to 0500 in the same way.
        QCOMPARE(modeOf(open), mode_t(0400));
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0555) == 0);
        QCOMPARE(Paths::dataDir(), data);
        QCOMPARE(modeOf(data), mode_t(0500));
        // Gives the owner write access again, without which the temporary folder could not delete
        // what lies inside.
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0700) == 0);
#endif
    }
};

// Runs with a QCoreApplication and no GUI; the awaited tasks and the waits for signals need its
// event loop.
QTEST_GUILESS_MAIN(TestPreferencesStore)
#include "tst_preferences_store.moc"
