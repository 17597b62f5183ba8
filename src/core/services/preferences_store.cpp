#include "core/services/preferences_store.h"

#include "core/registry/provider_registry.h"
#include "core/services/paths.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <functional>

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

// A text value as it is stored: never null (SQLite would keep a null text as NULL).
QString madeText(const std::function<QString()> &make)
{
    QString value = make();
    return value.isNull() ? QString(QLatin1String("")) : value;
}

// Stores what `make` gives under `key`, or removes the key when there is no `make`: one
// autocommitted statement.
bool execute(const QSqlDatabase &db, const QString &key, int kind, const std::function<QVariant()> &make)
{
    QSqlQuery q(db);
    if (!make) {
        q.prepare(QStringLiteral("DELETE FROM prefs WHERE key = ?"));
        q.addBindValue(key);
    } else {
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?, ?, ?)"));
        q.addBindValue(key);
        q.addBindValue(kind);
        q.addBindValue(make());
    }
    if (q.exec())
        return true;
    qCWarning(lcStore) << "writing" << key << "failed:" << q.lastError().text();
    return false;
}
} // namespace

// Runs a store's background writes, in the order they were posted, on a thread of its own with
// a connection of its own to the store's file.
class BackgroundWriter
{
public:
    using Ended = std::function<void(const QString &key, quint64 generation, bool ok)>;

    explicit BackgroundWriter(QString path)
        : m_path(std::move(path)),
          m_connection(QStringLiteral("prefs-writer-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        m_thread.setObjectName(QStringLiteral("preferences writer"));
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }

    ~BackgroundWriter()
    {
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                {
                    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
                    db.close();
                }
                QSqlDatabase::removeDatabase(m_connection);
                m_context.moveToThread(nullptr); // it ends with its owner, after the thread
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    // Writes what `make` gives under `key` (or removes the key, when there is no `make`) on the
    // thread; `ended` is called on `receiver`'s thread. A write that a newer one of the same key
    // overtook before it started is left out, unreported.
    void post(const QString &key, int kind, std::function<QVariant()> make, quint64 generation, QObject *receiver,
              Ended ended)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_latest.insert(key, generation);
        }
        QMetaObject::invokeMethod(
            &m_context,
            [this, key, kind, make = std::move(make), generation, receiver = QPointer<QObject>(receiver),
             ended = std::move(ended)] {
                {
                    QMutexLocker lock(&m_mutex);
                    if (m_latest.value(key) != generation)
                        return;
                }
                const bool ok = write(key, kind, make);
                if (receiver)
                    QMetaObject::invokeMethod(
                        receiver, [ended, key, generation, ok] { ended(key, generation, ok); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }

    // Blocks until every write posted so far has ended.
    void flush()
    {
        QMetaObject::invokeMethod(
            &m_context, [] {}, Qt::BlockingQueuedConnection);
    }

private:
    bool write(const QString &key, int kind, const std::function<QVariant()> &make)
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!db.isValid()) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
            db.setDatabaseName(m_path);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyWaitMs));
        }
        if (!db.isOpen() && (!db.open() || !QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = FULL")))) {
            qCWarning(lcStore) << "writing" << key << "failed:" << db.lastError().text();
            db.close();
            return false;
        }
        return execute(db, key, kind, make);
    }

    const QString m_path;
    const QString m_connection;
    QThread m_thread;
    QObject m_context; // lives in m_thread: the writes run there
    QMutex m_mutex;
    QHash<QString, quint64> m_latest; // the newest generation posted for each key
};

PreferencesStore::PreferencesStore(const QString &path, QObject *parent)
    : QObject(parent), m_path(path),
      m_connection(QStringLiteral("prefs-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    if (path == QLatin1String(":memory:")) {
        openInMemory();
        return;
    }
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
    m_writer.reset(); // what was written in the background lands first
    // Callers still waiting are told no: the store that would have told them is going.
    for (const QList<Waiter> &waiters : std::as_const(m_waiters)) {
        for (const Waiter &waiter : waiters) {
            waiter.promise->addResult(false);
            waiter.promise->finish();
        }
    }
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
    if (const auto pending = m_pending.constFind(key); pending != m_pending.cend()) {
        if (!pending->make || pending->kind != kind)
            return std::nullopt;
        return pending->make();
    }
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
    if (const auto pending = m_pending.constFind(key); pending != m_pending.cend())
        return bool(pending->make);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT 1 FROM prefs WHERE key = ?"));
    q.addBindValue(key);
    return q.exec() && q.next();
}

void PreferencesStore::setString(const QString &key, const QString &value)
{
    put(key, Kind::Text, [value = value.isNull() ? QString(QLatin1String("")) : value] { return QVariant(value); });
}

void PreferencesStore::setBool(const QString &key, bool value)
{
    put(key, Kind::Bool, [value] { return QVariant(qint64(value ? 1 : 0)); });
}

void PreferencesStore::setInt(const QString &key, qint64 value)
{
    put(key, Kind::Int, [value] { return QVariant(value); });
}

void PreferencesStore::remove(const QString &key)
{
    put(key, Kind::Text, {});
}

bool PreferencesStore::writeAtOnce(const QString &key, Kind kind, const Maker &make)
{
    if (!execute(QSqlDatabase::database(m_connection, false), key, int(kind), make))
        return false;
    Q_EMIT changed(key);
    return true;
}

quint64 PreferencesStore::put(const QString &key, Kind kind, Maker make)
{
    if (m_temporary) {
        writeAtOnce(key, kind, make);
        return 0;
    }
    if (!m_writer)
        m_writer = std::make_unique<BackgroundWriter>(m_path);
    const quint64 generation = ++m_generations;
    m_pending.insert(key, {kind, make, generation});
    m_writer->post(key, int(kind), std::move(make), generation, this,
                   [this](const QString &name, quint64 ended, bool ok) { backgroundEnded(name, ended, ok); });
    Q_EMIT changed(key);
    return generation;
}

QCoro::Task<bool> PreferencesStore::setStringInBackground(QString key, QString value)
{
    return setMadeStringInBackground(std::move(key), [value = std::move(value)] { return value; });
}

QCoro::Task<bool> PreferencesStore::setMadeStringInBackground(QString key, std::function<QString()> make)
{
    Maker made = [make = std::move(make)] { return QVariant(madeText(make)); };
    if (m_temporary)
        co_return writeAtOnce(key, Kind::Text, made);
    const quint64 generation = put(key, Kind::Text, std::move(made));
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> landed = promise->future();
    m_waiters[key].append({generation, std::move(promise)});
    co_await landed;
    co_return landed.resultCount() > 0 && landed.result();
}

void PreferencesStore::backgroundEnded(const QString &key, quint64 generation, bool ok)
{
    if (generation <= m_ended.value(key))
        return; // already told (flush delivers the ends early)
    m_ended.insert(key, generation);
    const auto pending = m_pending.constFind(key);
    if (pending != m_pending.cend() && pending->generation == generation) {
        m_pending.erase(pending);
        if (!ok)
            Q_EMIT changed(key); // what readers saw did not reach the disk
    }
    // This write answers for every earlier one of the key that it overtook.
    QList<Waiter> &waiters = m_waiters[key];
    waiters.removeIf([&](const Waiter &waiter) {
        if (waiter.generation > generation)
            return false;
        waiter.promise->addResult(ok);
        waiter.promise->finish();
        return true;
    });
    if (waiters.isEmpty())
        m_waiters.remove(key);
}

void PreferencesStore::flush()
{
    if (!m_writer)
        return;
    m_writer->flush();
    // The ends of the writes are on their way to this thread: take them now.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

PreferencesStore *preferencesProvider()
{
    return ProviderRegistry::instance().entry<PreferencesStore>(
        "preferencesProvider", [] { return new PreferencesStore(Paths::preferencesFile()); });
}
