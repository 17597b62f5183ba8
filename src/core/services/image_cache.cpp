/*
 * Fetches pictures through a network manager that checks addresses and caches answers on disk, and
 * decodes them within a size limit. A GET becomes a GuardedReply, which sends one hop at a time
 * through sendOne, gathers the body in memory and hands it to the reader only after the last hop
 * has ended. PictureLoader sits on top of such a manager: it joins requests for the same address,
 * decodes on a worker thread and remembers failures for a while. The deadline is shared by the
 * process and read when a reply is made.
 */
#include "core/services/image_cache.h"

#include "core/network/app_config.h"
#include "core/network/transfer_deadline.h"
#include "core/services/paths.h"

#include <QAbstractNetworkCache>
#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QQmlNetworkAccessManagerFactory>
#include <QThreadPool>
#include <QTimer>

#include <utility>

Q_LOGGING_CATEGORY(lcPictures, "tovrel.pictures")

namespace {
int g_deadlineMs = ImageCache::kDeadlineMs;

// The answer to a request the manager refuses to send: it fails on the next turn of the event
// loop, like a reply from the network would.
class RefusedReply : public QNetworkReply
{
public:
    RefusedReply(QNetworkAccessManager::Operation op, const QNetworkRequest &request, QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        setOpenMode(QIODevice::ReadOnly);
        const QString why = QStringLiteral("Picture address refused: %1").arg(request.url().toDisplayString());
        setError(QNetworkReply::ProtocolUnknownError, why);
        setFinished(true);
        // The caller gets the pointer only after the constructor returns, so signals sent at once
        // would reach nobody. The timer is tied to this reply: if it is deleted first, nothing is
        // sent.
        QTimer::singleShot(0, this, [this] {
            Q_EMIT errorOccurred(QNetworkReply::ProtocolUnknownError);
            Q_EMIT finished();
        });
    }
    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

class PictureManager;

// A picture's answer. It follows redirects itself, one hop at a time, and checks each new
// address before anything is sent to it; the caller sees the last answer only.
class GuardedReply : public QNetworkReply
{
public:
    GuardedReply(PictureManager *manager, const QNetworkRequest &request);

    void abort() override;
    bool isSequential() const override { return true; }
    // Stays at 0 while hops are on their way, because m_body is filled only in onInnerFinished;
    // the reader sees nothing of a redirect or of a body that is dropped.
    qint64 bytesAvailable() const override { return m_body.size() - m_read + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, qint64(m_body.size()) - m_read);
        // For a sequential device 0 means "nothing yet" and -1 means "the end", so the answer
        // depends on whether the reply has finished.
        if (count <= 0)
            return isFinished() ? -1 : 0;
        memcpy(data, m_body.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }

private:
    void send(const QUrl &url);
    void onInnerProgress(qint64 received, qint64 total);
    void onInnerReadyRead();
    void onInnerFinished();
    void tooLarge();
    // Ends the hop on its way and fails.
    void drop(QNetworkReply::NetworkError code, const QString &why);
    void fail(QNetworkReply::NetworkError code, const QString &why);
    void complete();

    PictureManager *m_manager;
    // The hop on its way; drop() sets it to null, and the slots take null to mean that there is
    // nothing left to handle.
    QPointer<QNetworkReply> m_inner;
    QUrl m_current;
    int m_hops = 0;
    QByteArray m_incoming; // the body as it comes
    QByteArray m_body;     // the whole body, once finished
    qint64 m_read = 0;
};

class PictureManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

    // One hop of a picture request, sent as it is: redirects come back to GuardedReply.
    QNetworkReply *sendOne(const QNetworkRequest &original)
    {
        QNetworkRequest request(original);
        // Qt must not follow a redirect itself, or the next address would be contacted before
        // onInnerFinished could check it.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // A picture's address names one picture: once it is in the cache it is shown from
        // there, whatever the server said about freshness (many say nothing at all).
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             isCached(request.url()) ? QNetworkRequest::AlwaysCache : QNetworkRequest::PreferNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
        // Qt's transfer time-out restarts with every byte: it ends a stalled transfer only.
        if (request.transferTimeout() <= 0)
            request.setTransferTimeout(ImageCache::kStallTimeoutMs);
        // The base class is called directly: going through get() would come back to createRequest
        // and wrap each hop in another GuardedReply without end.
        return QNetworkAccessManager::createRequest(GetOperation, request, nullptr);
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *data) override
    {
        // Comes before the operation is looked at, so the check holds for requests other than GET
        // as well.
        if (!ImageCache::isAllowed(original.url())) {
            qCWarning(lcPictures).noquote() << "refused picture address" << original.url().toDisplayString();
            return new RefusedReply(op, original, this);
        }
        if (op == GetOperation)
            return new GuardedReply(this, original);
        // Anything but fetching a picture goes out as asked, without following redirects.
        QNetworkRequest request(original);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        return QNetworkAccessManager::createRequest(op, request, data);
    }

private:
    bool isCached(const QUrl &url) const
    {
        QAbstractNetworkCache *store = cache();
        if (!store)
            return false;
        const QNetworkCacheMetaData meta = store->metaData(url);
        // Only a stored 200 counts. A stored redirect or error page still prefers the network, so
        // it is not shown for good in place of the picture.
        return meta.isValid() && meta.attributes().value(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    }
};

GuardedReply::GuardedReply(PictureManager *manager, const QNetworkRequest &request)
    : QNetworkReply(manager), m_manager(manager)
{
    setRequest(request);
    setOperation(QNetworkAccessManager::GetOperation);
    setOpenMode(QIODevice::ReadOnly);
    // Set once on the outer reply and not in send(), so a chain of redirects shares one deadline
    // instead of starting a new one at each hop.
    TransferDeadline::fixed(this, g_deadlineMs);
    send(request.url());
}

// Makes no check of its own: createRequest has checked the first address and onInnerFinished each
// later one. Any new caller must check before calling.
void GuardedReply::send(const QUrl &url)
{
    m_current = url;
    setUrl(url);
    // Copying the caller's request keeps its headers and attributes on each hop; only the address
    // changes.
    QNetworkRequest hop(request());
    hop.setUrl(url);
    m_inner = m_manager->sendOne(hop);
    m_inner->setReadBufferSize(ImageCache::kReadAheadBytes);
    connect(m_inner, &QNetworkReply::readyRead, this, &GuardedReply::onInnerReadyRead);
    connect(m_inner, &QNetworkReply::downloadProgress, this, &GuardedReply::onInnerProgress);
    // The announced length is known with the headers, before any of the body.
    connect(m_inner, &QNetworkReply::metaDataChanged, this, [this] {
        // A missing length header reads as 0 and passes the limit; the bytes are then counted as
        // they arrive.
        if (m_inner)
            onInnerProgress(0, m_inner->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(m_inner, &QNetworkReply::finished, this, &GuardedReply::onInnerFinished);
}

void GuardedReply::onInnerProgress(qint64 received, qint64 total)
{
    // The bytes themselves are counted as they are read; here only the announced length.
    if (total <= ImageCache::kMaxBytes) {
        Q_EMIT downloadProgress(received, total);
        return;
    }
    tooLarge();
}

void GuardedReply::onInnerReadyRead()
{
    if (!m_inner)
        return;
    // Taking the bytes frees the read-ahead room, so the network thread goes on reading.
    m_incoming += m_inner->readAll();
    // Holds the limit for a server that announces no length or a wrong one.
    if (m_incoming.size() > ImageCache::kMaxBytes)
        tooLarge();
}

// Reached from the announced length, from the bytes so far and from the final count. Both buffers
// are emptied before drop(), because complete() announces whatever is left in m_body as readable.
void GuardedReply::tooLarge()
{
    qCWarning(lcPictures).noquote() << "picture larger than" << ImageCache::kMaxBytes
                                    << "bytes dropped:" << m_current.toDisplayString();
    m_incoming.clear();
    m_body.clear();
    drop(ImageCache::kTooLargeError, QStringLiteral("Picture too large"));
}

void GuardedReply::drop(QNetworkReply::NetworkError code, const QString &why)
{
    if (QNetworkReply *inner = m_inner) {
        // The pointer is cleared and the signals are cut before abort(), which can emit finished()
        // on the spot; that would run onInnerFinished and end this reply a second time.
        m_inner = nullptr;
        inner->disconnect(this);
        inner->abort();
        inner->deleteLater();
    }
    fail(code, why);
}

void GuardedReply::onInnerFinished()
{
    QNetworkReply *inner = m_inner;
    // After send() m_inner is the new hop, so a signal from any other hop is ignored.
    if (!inner || sender() != inner)
        return;
    // Deleted later, as this slot runs inside the hop's own finished() signal.
    inner->deleteLater();
    const QUrl target = inner->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (inner->error() == QNetworkReply::NoError && !target.isEmpty()) {
        // A redirect's own text is no part of the picture.
        m_incoming.clear();
        // A relative target is read against the hop that sent it: from /a/c.png, "b.png" becomes
        // /a/b.png.
        const QUrl to = m_current.resolved(target);
        // Counted before the comparison: with a limit of 5, the fifth redirect is followed and the
        // sixth fails.
        if (++m_hops > ImageCache::kMaxRedirects) {
            fail(QNetworkReply::TooManyRedirectsError, QStringLiteral("Too many redirects"));
            return;
        }
        if (!ImageCache::isAllowedRedirect(m_current, to)) {
            qCWarning(lcPictures).noquote()
                << "refused picture redirect from" << m_current.toDisplayString() << "to" << to.toDisplayString();
            fail(QNetworkReply::InsecureRedirectError, QStringLiteral("Redirect refused"));
            return;
        }
        send(to);
        return;
    }
    // Only the last hop's attributes and headers are passed on, and before complete(), which
    // announces them with metaDataChanged().
    for (const auto attribute :
         {QNetworkRequest::HttpStatusCodeAttribute, QNetworkRequest::HttpReasonPhraseAttribute,
          QNetworkRequest::SourceIsFromCacheAttribute, QNetworkRequest::ConnectionEncryptedAttribute,
          QNetworkRequest::OriginalContentLengthAttribute, QNetworkRequest::Http2WasUsedAttribute})
        setAttribute(attribute, inner->attribute(attribute));
    for (const auto &[name, value] : inner->rawHeaderPairs())
        setRawHeader(name, value);
    // Takes what onInnerReadyRead has gathered and any bytes still in the hop. Those last bytes
    // have not been counted yet, so the limit is tested once more.
    m_body = std::exchange(m_incoming, {}) + inner->readAll();
    if (m_body.size() > ImageCache::kMaxBytes) {
        tooLarge();
        return;
    }
    // The body is kept here, so the text sent with an HTTP error can still be read next to the
    // error.
    if (inner->error() != QNetworkReply::NoError) {
        fail(inner->error(), inner->errorString());
        return;
    }
    complete();
}

void GuardedReply::fail(QNetworkReply::NetworkError code, const QString &why)
{
    setError(code, why);
    complete();
}

void GuardedReply::complete()
{
    // Set before the signals, so a reader that empties the body inside readyRead() gets -1 for the
    // end and not 0. The finished() signal goes last, since receivers commonly let go of the reply
    // there.
    setFinished(true);
    Q_EMIT metaDataChanged();
    if (!m_body.isEmpty())
        Q_EMIT readyRead();
    if (error() != QNetworkReply::NoError)
        Q_EMIT errorOccurred(error());
    Q_EMIT finished();
}

void GuardedReply::abort()
{
    // Without this, aborting a reply that has ended would send its closing signals again.
    if (isFinished())
        return;
    m_incoming.clear();
    drop(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
}

class Factory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override { return ImageCache::createManager(parent); }
};
} // namespace

void ImageCache::setDeadlineMs(int ms)
{
    g_deadlineMs = ms;
}

bool ImageCache::isAllowed(const QUrl &url)
{
    return AppConfig::isSafeAddress(url);
}

// The target must pass the address check first. An https target is then accepted from anywhere, a
// plain http one only from a loopback host: a remote server pointing to http on this machine is
// refused, while a local server may do so.
bool ImageCache::isAllowedRedirect(const QUrl &from, const QUrl &to)
{
    if (!AppConfig::isSafeAddress(to))
        return false;
    // Plain http is for this machine alone: a server elsewhere cannot send us to it either.
    return to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ||
           AppConfig::isLoopbackHost(from.host());
}

QImage ImageCache::decode(const QByteArray &bytes, const QSize &box, bool fit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decode(&buffer, box, fit);
}

QImage ImageCache::decode(QIODevice *device, const QSize &box, bool fit)
{
    QImageReader reader(device);
    const QSize size = reader.size();
    // Where the format gives its size up front, this is known before any pixel is decoded. The
    // product is taken in 64 bits: 100000 x 100000 would overflow an int.
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels) {
        qCWarning(lcPictures) << "picture of" << size << "pixels not decoded";
        return {};
    }
    if (size.isValid() && !box.isEmpty() && (size.width() > box.width() || size.height() > box.height())) {
        // For 4000x3000 and a box of 200x200, fit gives 200x150, inside the box; otherwise it is
        // 266x200, which covers the box.
        const QSize scaled = size.scaled(box, fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        // Covering a box can ask for more than the picture has: 300x100 for 200x200 gives 600x200.
        // Such a picture is read at its own size and not enlarged.
        if (scaled.width() < size.width()) {
            // A very thin picture can round down to nothing: 10000x1 fitted to 200x200 gives
            // 200x0, raised here to 200x1.
            reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
            QImage image = reader.read();
            // The reduced image no longer knows its original size, so that goes along as text,
            // such as "4000x3000".
            image.setText(QStringLiteral("scaledFrom"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
            return image;
        }
    }
    return reader.read();
}

QNetworkAccessManager *ImageCache::createManager(QObject *parent)
{
    auto *manager = new PictureManager(parent);
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(Paths::privateFolder(Paths::cacheDir() + QStringLiteral("/images")));
    cache->setMaximumCacheSize(qint64(200) * 1024 * 1024);
    manager->setCache(cache);
    return manager;
}

QQmlNetworkAccessManagerFactory *ImageCache::factory()
{
    // Made on first use and kept until the program ends, because a QML engine does not take
    // ownership of its factory.
    static Factory instance;
    return &instance;
}

PictureLoader::PictureLoader(QNetworkAccessManager *manager) : QObject(manager), m_manager(manager)
{
}

// The loader is a direct child of its manager and is found again there, so callers that use the
// same manager share one waiting list and one record of failures, and the loader goes when the
// manager does.
PictureLoader *PictureLoader::of(QNetworkAccessManager *manager)
{
    if (auto *loader = manager->findChild<PictureLoader *>(QString(), Qt::FindDirectChildrenOnly))
        return loader;
    return new PictureLoader(manager);
}

void PictureLoader::fetch(const QUrl &url, QObject *receiver, std::function<void(const QImage &)> done,
                          const QSize &box)
{
    if (const auto failed = m_failed.constFind(url); failed != m_failed.cend()) {
        // A recent failure is answered before fetch() returns, so a caller must be ready for done
        // to run at once with a null image. An older one is forgotten and the address is asked
        // again.
        if (failed->msecsTo(QDateTime::currentDateTimeUtc()) < kRetryAfterMs) {
            done(QImage());
            return;
        }
        m_failed.erase(failed);
    }
    auto waiting = m_waiting.find(url);
    if (waiting != m_waiting.end()) {
        waiting->append({receiver, std::move(done), box});
        return;
    }
    // This entry marks the address as on its way until answer() takes it out; requests in between
    // join it and send nothing.
    m_waiting.insert(url, {{receiver, std::move(done), box}});
    QNetworkReply *reply = m_manager->get(QNetworkRequest(url));
    // Redirects change the reply's own url(), while the waiting list is kept by the address first
    // asked for.
    reply->setProperty("tovrelPicture", url);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void PictureLoader::finish(QNetworkReply *reply)
{
    reply->deleteLater();
    const QUrl url = reply->property("tovrelPicture").toUrl();
    if (reply->error() != QNetworkReply::NoError) {
        answer(url, QImage(), reply->errorString());
        return;
    }
    // Decoded on a worker, not on the window's thread; items that ask meanwhile wait for it too.
    QSize box(0, 0);
    // The box grows to hold each live waiter's: 100x50 and 60x80 give 100x80. One waiter without a
    // box makes it invalid, and it stays so, which means the full size.
    for (const Waiter &waiter : std::as_const(m_waiting[url])) {
        if (waiter.receiver)
            box = waiter.box.isEmpty() ? QSize() : box.isValid() ? box.expandedTo(waiter.box) : box;
    }
    const QPointer<PictureLoader> self(this);
    // The bytes are read here, while the capture is made, so the worker does not touch the reply,
    // which is about to be deleted.
    QThreadPool::globalInstance()->start([self, url, bytes = reply->readAll(), box] {
        const QImage image = ImageCache::decode(bytes, box);
        // The result goes through the application object because the loader may be gone by now;
        // self is tested only once the call runs there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, url, image] {
                if (self)
                    self->answer(url, image, QStringLiteral("not a picture"));
            },
            Qt::QueuedConnection);
    });
}

void PictureLoader::answer(const QUrl &url, const QImage &image, const QString &why)
{
    if (image.isNull()) {
        qCDebug(lcPictures).noquote() << "picture failed:" << url.toDisplayString() << why;
        // Recorded before the callbacks run, so one that asks again at once gets the null image
        // and no new request.
        m_failed.insert(url, QDateTime::currentDateTimeUtc());
    }
    // Taken out of the map before the loop: a callback may call fetch() and change m_waiting while
    // this list is being walked.
    const QList<Waiter> waiters = m_waiting.take(url);
    for (const Waiter &waiter : waiters) {
        // A callback may use its receiver, so it is dropped when the receiver no longer exists.
        if (waiter.receiver)
            waiter.done(image);
    }
}
