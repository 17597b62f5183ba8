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

PreferencesStore::PreferencesStore(const QString &path, QObject *parent)
    : QObject(parent), m_path(path),
      m_connection(QStringLiteral("prefs-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (openAt(path))
        return;

    // Not a store we can read: keep the file for inspection, start afresh.
    {
        QSqlDatabase::database(m_connection, false).close();
    }
    QSqlDatabase::removeDatabase(m_connection);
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
    if (moved && openAt(path))
        return;
    // Last resort: keep the program usable for this run.
    QSqlDatabase::removeDatabase(m_connection);
    openAt(QStringLiteral(":memory:"));
}

PreferencesStore::~PreferencesStore()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool PreferencesStore::openAt(const QString &file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(file);
    if (!db.open())
        return false;
    QSqlQuery q(db);
    return q.exec(QStringLiteral("PRAGMA synchronous = FULL")) &&
           q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS prefs ("
                                 "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)")) &&
           q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() && q.value(0).toString() == QLatin1String("ok") &&
           q.exec(QStringLiteral("SELECT count(*) FROM prefs"));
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
