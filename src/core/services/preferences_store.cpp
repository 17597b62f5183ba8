#include "core/services/preferences_store.h"

#include "core/registry/provider_registry.h"
#include "core/services/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

Q_LOGGING_CATEGORY(lcStore, "tovrel.store")

namespace {
constexpr int kBusyWaitMs = 2000;

// What a failed statement says about the file.
PreferencesStore::OpenResult classify(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff; // the primary result code
    if (!ok)
        return PreferencesStore::OpenResult::Unavailable;
    switch (code) {
    case 5: // SQLITE_BUSY: another connection holds a lock
    case 6: // SQLITE_LOCKED
        return PreferencesStore::OpenResult::Busy;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return PreferencesStore::OpenResult::Damaged;
    default:
        return PreferencesStore::OpenResult::Unavailable;
    }
}

// The store holds the reader's settings and identity: its owner alone may read it. Of a file
// that is there, only the rights of others are taken away: one the owner made read-only stays so.
void makePrivate(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        // An empty file is an empty store; SQLite gives its journal the same mode.
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner);
        return;
    }
    constexpr QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    constexpr QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions now = file.permissions();
    if (now & others)
        file.setPermissions(now & owner);
}
} // namespace

PreferencesStore::PreferencesStore(const QString &path, QObject *parent)
    : QObject(parent), m_path(path),
      m_connection(QStringLiteral("prefs-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    makePrivate(path);
    const OpenResult result = openAt(path);
    if (result == OpenResult::Ok)
        return;
    closeConnection();

    if (result != OpenResult::Damaged) {
        // In use by another program (a backup, another copy starting) or out of reach: the
        // file is fine or may be, so it stays as it is and this run keeps its settings in memory.
        qCWarning(lcStore).noquote() << "preferences store" << path
                                     << (result == OpenResult::Busy ? "is in use by another program"
                                                                    : "cannot be opened")
                                     << "- this run keeps its settings in memory and leaves the file as it is";
        openInMemory();
        return;
    }

    // Not a store we can read: keep the file for inspection, start afresh.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    m_movedAside = path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFile::exists(m_movedAside); ++n)
        m_movedAside = path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    const bool moved = QFile::rename(path, m_movedAside);
    QFile::rename(path + QStringLiteral("-journal"), m_movedAside + QStringLiteral("-journal"));
    qCWarning(lcStore).noquote() << "preferences store" << path << "could not be read;"
                                 << (moved ? "moved aside as " + m_movedAside
                                           : QStringLiteral("and could not be moved"))
                                 << "- starting with an empty store";
    if (!moved)
        m_movedAside.clear();
    if (moved) {
        makePrivate(path);
        if (openAt(path) == OpenResult::Ok)
            return;
        closeConnection();
    }
    // Last resort: keep the program usable for this run.
    openInMemory();
}

PreferencesStore::~PreferencesStore()
{
    closeConnection();
}

void PreferencesStore::closeConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

void PreferencesStore::openInMemory()
{
    m_temporary = true;
    openAt(QStringLiteral(":memory:"));
}

PreferencesStore::OpenResult PreferencesStore::openAt(const QString &file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(file);
    // A lock held by another program for a moment is waited for; a longer one is not.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyWaitMs));
    if (!db.open())
        return classify(db.lastError());
    QSqlQuery q(db);
    const auto step = [&q](const QString &statement) { return q.exec(statement); };
    if (!step(QStringLiteral("PRAGMA synchronous = FULL")) ||
        !step(QStringLiteral("CREATE TABLE IF NOT EXISTS prefs ("
                             "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)")) ||
        !step(QStringLiteral("PRAGMA quick_check")))
        return classify(q.lastError());
    if (!q.next() || q.value(0).toString() != QLatin1String("ok"))
        return OpenResult::Damaged;
    if (!step(QStringLiteral("SELECT count(*) FROM prefs")))
        return classify(q.lastError());
    return OpenResult::Ok;
}

std::optional<QVariant> PreferencesStore::read(const QString &key, Kind kind) const
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT kind, value FROM prefs WHERE key = ?"));
    q.addBindValue(key);
    if (!q.exec()) {
        qCWarning(lcStore) << "read failed:" << q.lastError().text();
        return std::nullopt;
    }
    if (!q.next() || q.value(0).toInt() != int(kind))
        return std::nullopt;
    return q.value(1);
}

bool PreferencesStore::write(const QString &key, Kind kind, const QVariant &value)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?, ?, ?)"));
    q.addBindValue(key);
    q.addBindValue(int(kind));
    q.addBindValue(value);
    if (!q.exec()) {
        qCWarning(lcStore) << "write failed:" << q.lastError().text();
        return false;
    }
    Q_EMIT changed(key);
    return true;
}

std::optional<QString> PreferencesStore::getString(const QString &key) const
{
    if (auto v = read(key, Kind::Text))
        return v->toString();
    return std::nullopt;
}

std::optional<bool> PreferencesStore::getBool(const QString &key) const
{
    if (auto v = read(key, Kind::Bool))
        return v->toLongLong() != 0;
    return std::nullopt;
}

std::optional<qint64> PreferencesStore::getInt(const QString &key) const
{
    if (auto v = read(key, Kind::Int))
        return v->toLongLong();
    return std::nullopt;
}

bool PreferencesStore::contains(const QString &key) const
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT 1 FROM prefs WHERE key = ?"));
    q.addBindValue(key);
    return q.exec() && q.next();
}

bool PreferencesStore::setString(const QString &key, const QString &value)
{
    return write(key, Kind::Text, value.isNull() ? QString(QLatin1String("")) : value);
}

bool PreferencesStore::setBool(const QString &key, bool value)
{
    return write(key, Kind::Bool, qint64(value ? 1 : 0));
}

bool PreferencesStore::setInt(const QString &key, qint64 value)
{
    return write(key, Kind::Int, value);
}

bool PreferencesStore::remove(const QString &key)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("DELETE FROM prefs WHERE key = ?"));
    q.addBindValue(key);
    if (!q.exec())
        return false;
    Q_EMIT changed(key);
    return true;
}

PreferencesStore *preferencesProvider()
{
    return ProviderRegistry::instance().entry<PreferencesStore>(
        "preferencesProvider", [] { return new PreferencesStore(Paths::preferencesFile()); });
}
