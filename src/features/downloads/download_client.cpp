#include "features/downloads/download_client.h"

#include "core/network/app_config.h"
#include "core/network/transfer_deadline.h"
#include "core/services/safe_file.h"
#include "features/downloads/download_names.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QThreadPool>
#include <qcorofuture.h>
#include <qcoronetworkreply.h>
#include <qcorosignal.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcDownload, "tovrel.download")

namespace {
constexpr qint64 kChunkBytes = 1024 * 1024;
constexpr qint64 kReadBufferBytes = 8 * 1024 * 1024;
// How often a body of no announced length looks at the disk's free space.
constexpr qint64 kSpaceCheckBytes = 4 * 1024 * 1024;

// On Windows a narrow string would be read in the system's code page and lose other letters, hence
// the wide form. Elsewhere the name gets the same encoding QFile uses, so both reach the same
// file.
std::filesystem::path fsPath(const QString &path)
{
#if defined(Q_OS_WIN)
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}
// The three test settings belong to the process, not to one client, and stay until set again. An
// empty function or a negative limit turns a setting off.
std::function<void(const QString &)> g_beforeSync;
std::function<qint64(const QString &)> g_freeSpace;
qint64 g_writeLimit = -1;

// What a .part file holds: the version of the file on the server its bytes come from.
struct PartRecord {
    QString url;
    QString etag;
    QString lastModified;
    qint64 size = -1; // -1: not announced

    // The value of If-Range that names this version: a strong ETag, else a Last-Modified (which
    // the 206 must repeat); empty when none can (a weak ETag does not).
    QString validator() const
    {
        if (!etag.isEmpty() && !etag.startsWith(QLatin1String("W/")))
            return etag;
        return lastModified;
    }
    static std::optional<PartRecord> read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
            return std::nullopt;
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        PartRecord r;
        r.url = o.value(QLatin1String("url")).toString();
        r.etag = o.value(QLatin1String("etag")).toString();
        r.lastModified = o.value(QLatin1String("lastModified")).toString();
        r.size = o.value(QLatin1String("size")).toInteger(-1);
        if (r.url.isEmpty())
            return std::nullopt;
        return r;
    }
    bool write(const QString &path) const
    {
        const QJsonObject o{{QLatin1String("url"), url},
                            {QLatin1String("etag"), etag},
                            {QLatin1String("lastModified"), lastModified},
                            {QLatin1String("size"), size}};
        return SafeFile::replace(path, QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    // Whether a 206's validators are the kept ones: each one kept must come back unchanged.
    bool sameVersion(const QString &otherEtag, const QString &otherLastModified) const
    {
        return (etag.isEmpty() || otherEtag == etag) && (lastModified.isEmpty() || otherLastModified == lastModified);
    }
};

// A negative answer means unknown, and transfer() then goes on without the check.
qint64 freeSpaceOf(const QString &folder)
{
    if (g_freeSpace)
        return g_freeSpace(folder);
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

// "bytes FIRST-LAST/TOTAL" → {FIRST, TOTAL}; {-1, -1} for any other form.
std::pair<qint64, qint64> contentRange(const QByteArray &header)
{
    static const QRegularExpression form(QStringLiteral("^bytes ([0-9]+)-([0-9]+)/([0-9]+)$"));
    const auto m = form.match(QString::fromLatin1(header.trimmed()));
    if (!m.hasMatch())
        return {-1, -1};
    return {m.captured(1).toLongLong(), m.captured(3).toLongLong()};
}

// Writes what the system still holds of the file at `path` to the disk, on a worker thread: a
// rename that a power cut follows must not leave an empty file where a whole one was recorded.
QFuture<bool> syncToDisk(const QString &path)
{
    // A QPromise can be moved but not copied, while the pool's job may have to be copyable; the
    // shared pointer allows that and keeps the promise until the job ends.
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    // The hook is copied on the calling thread, so setting another one later does not touch a job
    // already queued.
    QThreadPool::globalInstance()->start([promise, path, hook = g_beforeSync] {
        if (hook)
            hook(path);
        QFile file(path);
        // ExistingOnly makes a part that has gone missing a failure instead of a new empty file.
        // Write access is needed because Windows flushes only a handle that has it.
        bool synced = file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
#if defined(Q_OS_WIN)
        synced = synced && _commit(file.handle()) == 0;
#else
        synced = synced && ::fsync(file.handle()) == 0;
#endif
        promise->addResult(synced);
        promise->finish();
    });
    return future;
}
} // namespace

void DownloadClient::setBeforeSyncForTests(std::function<void(const QString &)> hook)
{
    g_beforeSync = std::move(hook);
}

void DownloadClient::setWriteLimitForTests(qint64 bytes)
{
    g_writeLimit = bytes;
}

void DownloadClient::setFreeSpaceForTests(std::function<qint64(const QString &)> freeSpace)
{
    g_freeSpace = std::move(freeSpace);
}

DownloadClient::DownloadClient(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    // Under this policy a redirect waits until redirectAllowed is emitted, which the handler in
    // transfer() does after checking the address.
    m_manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

DownloadClient::~DownloadClient()
{
    cancel();
}

// The flag is set before abort() because abort() emits finished, and transfer() may read the flag
// before abort() returns. Nothing happens when no reply is running.
void DownloadClient::cancel()
{
    if (!m_reply)
        return;
    m_cancelled = true;
    m_reply->abort();
}

// Ends the reply just as cancel() does; the flag alone makes the difference, letting a resumable
// transfer keep its part and record.
void DownloadClient::pause()
{
    if (!m_reply)
        return;
    m_paused = true;
    m_reply->abort();
}

// The client leaves its parent first, so that the parent's end does not delete it in the middle of
// a transfer. A busy client is deleted by the guard in transfer() once that is over, an idle one
// through the event loop at once.
void DownloadClient::dispose(bool keep)
{
    setParent(nullptr);
    m_disposed = true;
    if (m_busy && keep)
        pause();
    else if (m_busy)
        cancel();
    else
        deleteLater();
}

bool DownloadClient::publish(const QString &part, const QString &target)
{
    std::error_code error;
    std::filesystem::rename(fsPath(part), fsPath(target), error);
    if (error) {
        qCWarning(lcDownload) << "could not put" << part << "in place:" << error.message().c_str();
        return false;
    }
    QFile::remove(part + QStringLiteral(".json"));
    // The rename itself reaches the disk.
    SafeFile::syncFolder(QFileInfo(target).absolutePath());
    return true;
}

// A part without its record counts as nothing, since its version is unknown. The record's address
// is not compared here, so transfer() may still start over.
qint64 DownloadClient::keptBytes(const QString &target)
{
    const QFileInfo part(partPath(target));
    return part.exists() && QFileInfo::exists(recordPath(target)) ? part.size() : 0;
}

void DownloadClient::discard(const QString &target)
{
    QFile::remove(partPath(target));
    QFile::remove(recordPath(target));
}

// Keeps no record and does not resume: the part is emptied at the start and removed if the
// transfer does not finish.
QCoro::Task<DownloadClient::Outcome> DownloadClient::fetch(QUrl url, QString target, bool publishWhenDone)
{
    return transfer(std::move(url), std::move(target), publishWhenDone, false);
}

QCoro::Task<DownloadClient::Outcome> DownloadClient::fetchResumable(QUrl url, QString target, bool publishWhenDone)
{
    return transfer(std::move(url), std::move(target), publishWhenDone, true);
}

QCoro::Task<DownloadClient::Outcome> DownloadClient::transfer(QUrl url, QString target, bool publishWhenDone,
                                                              bool resumable)
{
    if (m_busy)
        co_return Outcome::Failed;
    if (!AppConfig::isSafeAddress(url)) {
        qCWarning(lcDownload) << "refused to fetch" << url.toDisplayString();
        m_fault = Fault::Refused;
        co_return Outcome::Failed;
    }
    m_busy = true;
    m_cancelled = false;
    m_paused = false;
    m_fault = Fault::None;
    const auto idle = qScopeGuard([this] {
        m_busy = false;
        if (m_disposed)
            deleteLater();
    });
    const QString part = partPath(target);
    const QString recordFile = recordPath(target);
    const QString folder = QFileInfo(part).absolutePath();

    // What is kept from an earlier transfer counts only when its record names this address and
    // a version the server can be asked about; anything else starts over.
    PartRecord known;
    known.url = url.toString(QUrl::FullyEncoded);
    qint64 offset = 0;
    if (resumable) {
        const std::optional<PartRecord> kept = PartRecord::read(recordFile);
        const qint64 size = QFileInfo(part).size();
        if (kept && kept->url == known.url && !kept->validator().isEmpty() && QFileInfo::exists(part) &&
            (kept->size < 0 || size <= kept->size)) {
            known = *kept;
            offset = size;
        } else {
            discard(target);
        }
    }
    auto file = std::make_shared<QFile>(part);
    if (!file->open(offset > 0 ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::Truncate) ||
        !file->seek(offset)) {
        // A full disk, or a file the system refuses (its name, the folder's rights): which one
        // the reader is told.
        const qint64 free = freeSpaceOf(folder);
        m_fault = free >= 0 && free < kFreeSpaceMargin ? Fault::Disk : Fault::File;
        qCWarning(lcDownload) << "cannot write" << part << ":" << file->errorString() << "(" << free << "bytes free)";
        co_return Outcome::Failed;
    }

    // What the transfer came to, filled by the handlers below (they may outlive this frame
    // only as long as the reply, which goes at the end).
    struct Progress {
        qint64 offset = 0;   // where the body's first byte goes in the file
        qint64 received = 0; // body bytes written
        qint64 total = -1;   // the whole file's size, -1 when not announced
        bool decided = false;
        bool writing = false;
        bool writeFailed = false;
        bool noSpace = false;
        bool startOver = false; // the server has another version, or not the asked range
        bool refusedRedirect = false;
        bool errorStatus = false;  // the server answered an error, not the file
        qint64 nextSpaceCheck = 0; // with no announced length: where free space is looked at again
    };
    bool whole = false;
    bool kept = false; // a short transfer's bytes stay for the next try
    QString why;
    int status = 0;
    std::shared_ptr<Progress> state;
    bool alreadyWhole = resumable && offset > 0 && offset == known.size;
    for (int round = 0; !alreadyWhole; ++round) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(5);
        // Qt's transfer time-out restarts with every byte: it ends a stalled transfer only.
        request.setTransferTimeout(m_stallTimeoutMs);
        if (resumable) {
            // Ranges count the file's own bytes, not a compressed form of them.
            request.setRawHeader("Accept-Encoding", "identity");
            if (offset > 0) {
                request.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + '-');
                request.setRawHeader("If-Range", known.validator().toUtf8());
            }
        }
        QNetworkReply *reply = m_manager->get(request);
        reply->setReadBufferSize(kReadBufferBytes);
        TransferDeadline::minimumRate(reply, m_rateGraceMs, kMinBytesPerSecond);
        m_reply = reply;
        const QString scheme = url.scheme().toLower();
        state = std::make_shared<Progress>();
        state->offset = offset;
        state->total = known.size;

        auto statusOf = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
        // Decides, once the final answer's headers are there, where its body goes: the whole
        // file from the first byte (200), the rest of the kept version (206), or nowhere.
        auto decide = [this, reply, file, state, statusOf, resumable, &known, recordFile, folder, url] {
            if (state->decided)
                return;
            const int code = statusOf();
            if (code == 0 || (code >= 300 && code < 400))
                return; // no headers yet, or a redirect on its way
            state->decided = true;
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            const qint64 announced = length.isValid() ? length.toLongLong() : -1;
            // Room on the disk for what is still to come, before the first byte is written.
            auto roomFor = [&](qint64 offset, qint64 total) {
                const qint64 free = total > 0 ? freeSpaceOf(folder) : -1;
                if (free < 0 || free >= total - offset)
                    return true;
                qCWarning(lcDownload) << "not enough room on the disk:" << free << "bytes free," << total - offset
                                      << "to come";
                state->noSpace = true;
                reply->abort();
                return false;
            };
            if (code == 200) {
                // The whole file: from its first byte, whatever was kept.
                state->offset = 0;
                state->total = announced;
                if (!roomFor(0, announced))
                    return;
                if (resumable) {
                    file->resize(0);
                    file->seek(0);
                    known = PartRecord{url.toString(QUrl::FullyEncoded), QString::fromLatin1(reply->rawHeader("ETag")),
                                       QString::fromLatin1(reply->rawHeader("Last-Modified")), announced};
                    if (!known.write(recordFile)) {
                        state->writeFailed = true;
                        reply->abort();
                        return;
                    }
                }
            } else if (code == 206 && resumable) {
                const auto [first, total] = contentRange(reply->rawHeader("Content-Range"));
                const bool same = first == state->offset && total > 0 && (known.size < 0 || total == known.size) &&
                                  known.sameVersion(QString::fromLatin1(reply->rawHeader("ETag")),
                                                    QString::fromLatin1(reply->rawHeader("Last-Modified")));
                if (!same) {
                    state->startOver = true;
                    reply->abort();
                    return;
                }
                state->total = total;
                if (!roomFor(state->offset, total))
                    return;
            } else {
                if (code == 416)
                    state->startOver = resumable;
                else
                    state->errorStatus = true;
                return; // an error page: not the file
            }
            state->writing = true;
        };
        auto drain = [this, reply, file, state, decide, folder] {
            static thread_local QByteArray buffer(kChunkBytes, Qt::Uninitialized);
            decide();
            while (reply->bytesAvailable() > 0) {
                const qint64 n = reply->read(buffer.data(), buffer.size());
                if (n <= 0)
                    break;
                m_fetched += n;
                // A body that is not the file (an error page, a redirect's text) is not kept.
                if (!state->writing || state->writeFailed)
                    continue;
                // A full disk takes what fits and refuses the rest.
                const bool overLimit = g_writeLimit >= 0 && file->pos() + n > g_writeLimit;
                const qint64 fits = overLimit ? std::max<qint64>(0, g_writeLimit - file->pos()) : n;
                if (file->write(buffer.constData(), fits) != fits || overLimit) {
                    state->writeFailed = true;
                    qCWarning(lcDownload)
                        << "writing failed:" << (overLimit ? QStringLiteral("no space left") : file->errorString());
                    reply->abort();
                    return;
                }
                state->received += n;
                // A body of no announced length could fill the disk: it stops while a margin is left.
                if (state->total < 0 && state->received >= state->nextSpaceCheck) {
                    state->nextSpaceCheck = state->received + kSpaceCheckBytes;
                    const qint64 free = freeSpaceOf(folder);
                    if (free >= 0 && free < kFreeSpaceMargin) {
                        qCWarning(lcDownload) << "the disk is nearly full:" << free << "bytes free";
                        state->noSpace = true;
                        reply->abort();
                        return;
                    }
                }
            }
        };
        connect(reply, &QNetworkReply::redirected, this, [reply, state, scheme](const QUrl &next) {
            if (AppConfig::isSafeAddress(next) && next.scheme().toLower() == scheme) {
                Q_EMIT reply->redirectAllowed();
                return;
            }
            qCWarning(lcDownload) << "refused a redirect to" << next.toDisplayString();
            state->refusedRedirect = true;
            reply->abort();
        });
        connect(reply, &QNetworkReply::readyRead, this, [this, state, drain] {
            drain();
            if (state->writing && !state->writeFailed)
                Q_EMIT progress(state->offset + state->received, state->total);
        });

        co_await qCoro(reply, &QNetworkReply::finished);
        if (!state->writeFailed)
            drain();
        if (m_reply == reply)
            m_reply = nullptr;
        reply->deleteLater();
        status = statusOf();
        const bool answered = reply->error() == QNetworkReply::NoError && state->writing && !state->refusedRedirect;
        const qint64 got = state->offset + state->received;
        whole = answered && !state->writeFailed && (state->total < 0 || state->total == got);
        why = reply->errorString();
        // Another version, or a range the file does not have: once from the first byte.
        if (state->startOver && round == 0 && !m_cancelled && !m_paused) {
            qCInfo(lcDownload) << "the server's file is not the one kept: starting" << url.toDisplayString() << "over";
            offset = 0;
            known = PartRecord{url.toString(QUrl::FullyEncoded), {}, {}, -1};
            QFile::remove(recordFile);
            file->resize(0);
            file->seek(0);
            continue;
        }
        if (state->writeFailed || state->noSpace)
            m_fault = Fault::Disk;
        else if (state->refusedRedirect)
            m_fault = Fault::Refused;
        else if (state->errorStatus)
            m_fault = Fault::Server;
        else if (!whole)
            m_fault = Fault::Network;
        // What came stays for the next try, except a body that would not fit: of no announced
        // length, it cannot be resumed against a size anyway.
        const bool unboundedFill = state->noSpace && state->total < 0;
        kept = resumable && !state->startOver && !whole && !unboundedFill;
        break;
    }
    if (alreadyWhole)
        whole = true;

    const bool flushed = file->flush();
    file->close();
    if (whole && !flushed)
        m_fault = Fault::Disk;
    Outcome outcome = whole && flushed ? Outcome::Done
                      : m_cancelled    ? Outcome::Cancelled
                      : m_paused       ? Outcome::Paused
                                       : Outcome::Failed;
    if (outcome == Outcome::Done) {
        const bool synced = co_await syncToDisk(part);
        if (m_cancelled)
            outcome = Outcome::Cancelled;
        else if (!synced) {
            qCWarning(lcDownload) << "could not write" << part << "to the disk";
            m_fault = Fault::Disk;
            outcome = Outcome::Failed;
        }
    }
    if (outcome == Outcome::Done && publishWhenDone && !publish(part, target)) {
        m_fault = Fault::Disk;
        outcome = Outcome::Failed;
    }
    if (outcome != Outcome::Done) {
        if (outcome == Outcome::Failed)
            qCWarning(lcDownload) << "transfer of" << url.toDisplayString() << "failed: status" << status << why
                                  << "received" << (state ? state->received : 0) << "of"
                                  << (state ? state->total : known.size);
        // Cancelled takes everything away; a short resumable transfer keeps what came.
        if (outcome == Outcome::Cancelled || !(kept || outcome == Outcome::Paused) || !resumable)
            discard(target);
    }
    co_return outcome;
}
