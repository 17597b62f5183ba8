#include "features/downloads/download_client.h"

#include "core/network/transfer_deadline.h"
#include "core/network/web_address.h"
#include "features/downloads/download_names.h"

#include <QFile>
#include <QFuture>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QScopeGuard>
#include <QThreadPool>
#include <qcorofuture.h>
#include <qcoronetworkreply.h>
#include <qcorosignal.h>

#include <filesystem>
#include <memory>
#include <system_error>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcDownload, "tovrel.download")

namespace {
constexpr qint64 kChunkBytes = 1024 * 1024;
constexpr qint64 kReadBufferBytes = 8 * 1024 * 1024;

std::filesystem::path fsPath(const QString &path)
{
#if defined(Q_OS_WIN)
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}
std::function<void(const QString &)> g_beforeSync;

// Writes what the system still holds of the file at `path` to the disk, on a worker thread: a
// rename that a power cut follows must not leave an empty file where a whole one was recorded.
QFuture<bool> syncToDisk(const QString &path)
{
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, hook = g_beforeSync] {
        if (hook)
            hook(path);
        QFile file(path);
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

DownloadClient::DownloadClient(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    m_manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

DownloadClient::~DownloadClient()
{
    cancel();
}

void DownloadClient::cancel()
{
    if (!m_reply)
        return;
    m_cancelled = true;
    m_reply->abort();
}

void DownloadClient::dispose()
{
    setParent(nullptr);
    m_disposed = true;
    if (m_reply)
        cancel();
    else
        deleteLater();
}

bool DownloadClient::publish(const QString &part, const QString &target)
{
    std::error_code error;
    std::filesystem::rename(fsPath(part), fsPath(target), error);
    if (error)
        qCWarning(lcDownload) << "could not put" << part << "in place:" << error.message().c_str();
    return !error;
}

QCoro::Task<DownloadClient::Outcome> DownloadClient::fetch(QUrl url, QString target, bool publishWhenDone)
{
    if (m_reply || !WebAddress::isWeb(url)) {
        qCWarning(lcDownload) << "refused to fetch" << url.toDisplayString();
        co_return Outcome::Failed;
    }
    const QString part = partPath(target);
    auto file = std::make_shared<QFile>(part);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(lcDownload) << "cannot write" << part << file->errorString();
        co_return Outcome::Failed;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // Qt's transfer time-out restarts with every byte: it ends a stalled transfer only.
    request.setTransferTimeout(m_stallTimeoutMs);
    QNetworkReply *reply = m_manager->get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    TransferDeadline::minimumRate(reply, m_rateGraceMs, kMinBytesPerSecond);
    m_reply = reply;
    m_cancelled = false;
    const QString scheme = url.scheme().toLower();

    // What the transfer came to, filled by the handlers below (they may outlive this frame
    // only as long as the reply, which goes at the end).
    struct Progress {
        qint64 received = 0;
        qint64 total = -1;
        bool writeFailed = false;
        bool refusedRedirect = false;
    };
    auto state = std::make_shared<Progress>();
    auto isWholeStatus = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200; };
    auto drain = [reply, file, state, isWholeStatus] {
        static thread_local QByteArray buffer(kChunkBytes, Qt::Uninitialized);
        while (reply->bytesAvailable() > 0) {
            const qint64 n = reply->read(buffer.data(), buffer.size());
            if (n <= 0)
                break;
            // A body that is not the file (an error page, a redirect's text) is not kept.
            if (!isWholeStatus() || state->writeFailed)
                continue;
            if (file->write(buffer.constData(), n) != n) {
                state->writeFailed = true;
                qCWarning(lcDownload) << "writing failed:" << file->errorString();
                reply->abort();
                return;
            }
            state->received += n;
        }
    };
    connect(reply, &QNetworkReply::redirected, this, [reply, state, scheme](const QUrl &next) {
        if (WebAddress::isWeb(next) && next.scheme().toLower() == scheme) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        qCWarning(lcDownload) << "refused a redirect to" << next.toDisplayString();
        state->refusedRedirect = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, state, drain] {
        drain();
        if (state->writeFailed)
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        state->total = length.isValid() ? length.toLongLong() : -1;
        Q_EMIT progress(state->received, state->total);
    });

    co_await qCoro(reply, &QNetworkReply::finished);
    if (!state->writeFailed)
        drain();
    const auto release = qScopeGuard([this, reply] {
        if (m_reply == reply)
            m_reply = nullptr;
        reply->deleteLater();
        if (m_disposed)
            deleteLater();
    });

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 announced = length.isValid() ? length.toLongLong() : -1;
    const bool whole = reply->error() == QNetworkReply::NoError && status == 200 && !state->writeFailed &&
                       !state->refusedRedirect && (announced < 0 || announced == state->received);
    const bool flushed = file->flush();
    file->close();
    Outcome outcome = whole && flushed ? Outcome::Done : (m_cancelled ? Outcome::Cancelled : Outcome::Failed);
    if (outcome == Outcome::Done) {
        const bool synced = co_await syncToDisk(part);
        if (m_cancelled)
            outcome = Outcome::Cancelled;
        else if (!synced) {
            qCWarning(lcDownload) << "could not write" << part << "to the disk";
            outcome = Outcome::Failed;
        }
    }
    if (outcome == Outcome::Done && publishWhenDone && !publish(part, target))
        outcome = Outcome::Failed;
    if (outcome != Outcome::Done) {
        if (!m_cancelled)
            qCWarning(lcDownload) << "transfer of" << url.toDisplayString() << "failed: status" << status
                                  << reply->errorString() << "received" << state->received << "of" << announced;
        QFile::remove(part);
    }
    co_return outcome;
}
