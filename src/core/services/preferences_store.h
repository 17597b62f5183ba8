#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The key-value preferences store: text, boolean and integer values by key, one row per key
// in an SQLite file. Every write is one autocommitted statement with a full sync, so it is
// atomic and durable; a crash never leaves a half-written store.
class PreferencesStore : public QObject
{
    Q_OBJECT
public:
    // What opening a file came to: usable, locked by another program, not a store, out of reach.
    enum class OpenResult { Ok, Busy, Damaged, Unavailable };

    // Opens (or creates) the store at `path`, readable by its owner only. A file that is not a
    // readable store is moved aside as "<path>.corrupt-<timestamp>" and a new, empty store is
    // started. A store that another program holds locked for more than a moment (or that
    // cannot be opened at all) is left as it is: this run keeps its settings in memory.
    explicit PreferencesStore(const QString &path, QObject *parent = nullptr);
    ~PreferencesStore() override;

    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    bool contains(const QString &key) const;

    // Each returns whether the value reached the disk.
    bool setString(const QString &key, const QString &value);
    bool setBool(const QString &key, bool value);
    bool setInt(const QString &key, qint64 value);
    bool remove(const QString &key);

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
    std::optional<QVariant> read(const QString &key, Kind kind) const;
    bool write(const QString &key, Kind kind, const QVariant &value);

    QString m_path;
    QString m_connection;
    QString m_movedAside;
    bool m_temporary = false;
};

// The registry entry: the process's one store, at Paths::preferencesFile().
PreferencesStore *preferencesProvider();
