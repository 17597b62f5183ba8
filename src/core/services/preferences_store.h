#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <QList>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>

class BackgroundWriter;

// The key-value preferences store: text, boolean and integer values by key, one row per key
// in an SQLite file. Every write is one autocommitted statement with a full sync, so it is
// atomic and durable; a crash never leaves a half-written store. Writes run on the store's own
// worker thread, so the window never waits for the disk: a value written is held in memory and
// read back from there until it is on disk.
class PreferencesStore : public QObject
{
    Q_OBJECT
public:
    // What opening a file came to: usable, locked by another program, not a store, out of reach.
    enum class OpenResult { Ok, Busy, Damaged, Unavailable };

    // Opens (or creates) the store at `path`, readable by its owner only. A file that is not a
    // readable store is moved aside as "<path>.corrupt-<timestamp>" and a new, empty store is
    // started. A store that another program holds locked for more than a moment (or that
    // cannot be opened at all) is left as it is: this run keeps its settings in memory, as a
    // store opened at ":memory:" does.
    explicit PreferencesStore(const QString &path, QObject *parent = nullptr);
    ~PreferencesStore() override;

    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    bool contains(const QString &key) const;

    // Each holds the value at once for every reader of this store and writes it on the worker.
    // Writes of one key land in the order they were made; a write that a newer one of the same
    // key overtakes before it started is left out (the newer one answers for both). A write that
    // fails is dropped from memory and `changed` is emitted again: readers see the file's value.
    // A store kept in memory writes at once.
    void setString(const QString &key, const QString &value);
    void setBool(const QString &key, bool value);
    void setInt(const QString &key, qint64 value);
    void remove(const QString &key);

    // The same for a text value, for a caller that needs to know: the task completes with whether
    // the value reached the disk.
    QCoro::Task<bool> setStringInBackground(QString key, QString value);
    // The same, with the value made by `make` on the worker: a long text is put together there,
    // not on the caller's thread. A reader of the key while the write is on its way runs `make`
    // on its own thread too, so `make` only reads what it holds.
    QCoro::Task<bool> setMadeStringInBackground(QString key, std::function<QString()> make);
    // Waits until every background write has ended (tests, and the store's end).
    void flush();

    QString path() const { return m_path; }
    // Where a damaged store was moved at opening, or empty.
    QString movedAsidePath() const { return m_movedAside; }
    // Whether this run keeps its settings in memory because the file could not be used.
    bool isTemporary() const { return m_temporary; }

Q_SIGNALS:
    void changed(const QString &key);

private:
    enum class Kind { Text = 0, Bool = 1, Int = 2 };
    OpenResult openAt(const QString &file);
    void openInMemory();
    void closeConnection();
    using Maker = std::function<QVariant()>; // the value to write; none removes the key
    std::optional<QVariant> read(const QString &key, Kind kind) const;
    // Holds the value and hands it to the worker (a store kept in memory writes at once); returns
    // the write's generation, 0 when it was written at once.
    quint64 put(const QString &key, Kind kind, Maker make);
    bool writeAtOnce(const QString &key, Kind kind, const Maker &make);
    void backgroundEnded(const QString &key, quint64 generation, bool ok);

    struct Pending {
        Kind kind = Kind::Text;
        Maker make;
        quint64 generation = 0;
    };
    struct Waiter {
        quint64 generation = 0;
        std::shared_ptr<QPromise<bool>> promise;
    };

    QString m_path;
    QString m_connection;
    QString m_movedAside;
    bool m_temporary = false;
    std::unique_ptr<BackgroundWriter> m_writer; // made on the first background write
    quint64 m_generations = 0;
    QHash<QString, Pending> m_pending;       // values written and not yet on disk
    QHash<QString, quint64> m_ended;         // the latest background write of each key that ended
    QHash<QString, QList<Waiter>> m_waiters; // callers waiting for their write to land
};

// The registry entry: the process's one store, at Paths::preferencesFile().
PreferencesStore *preferencesProvider();
