/*
 * Turns a relative path into the bytes of a generated picture or PDF. A request looks in the
 * cache, then checks the path against the library, then draws on the thread that guiContext_
 * belongs to and stores the result. The mutex guards the cache alone and is released before
 * drawing, so cached files stay available meanwhile.
 */
#include "files.h"

#include <QRegularExpression>
#include <QThread>
#include <QTimer>

namespace {

// "books/12.pdf" -> 12, or -1.
int numberIn(const QString &path, const QString &folder, const QString &extension)
{
    // At most seven digits are matched, so the later toInt() cannot overflow.
    static const QRegularExpression re(QStringLiteral("^([a-z]+)/([0-9]{1,7})\\.([a-z]+)$"));
    const auto m = re.match(path);
    if (!m.hasMatch() || m.captured(1) != folder || m.captured(3) != extension)
        return -1;
    return m.captured(2).toInt();
}

// "posts/12" -> 12, or -1: a post picture linked without an extension.
int bareNumberIn(const QString &path, const QString &folder)
{
    static const QRegularExpression re(QStringLiteral("^([a-z]+)/([0-9]{1,7})$"));
    const auto m = re.match(path);
    if (!m.hasMatch() || m.captured(1) != folder)
        return -1;
    return m.captured(2).toInt();
}

} // namespace

// guiContext_ belongs to the thread that runs this constructor, so construct the store on the GUI
// thread. The library and artwork are kept by reference and must outlive it.
FileStore::FileStore(const Library &library, const Artwork &artwork, int bigVolumeMb, int bigVolumePages)
    : library_(library), artwork_(artwork), bigVolumeMb_(bigVolumeMb), bigVolumePages_(bigVolumePages)
{
}

std::string FileStore::mimeType(const QString &path)
{
    if (bareNumberIn(path, QStringLiteral("posts")) > 0)
        return "application/octet-stream";
    if (path.endsWith(QLatin1String(".pdf")))
        return "application/pdf";
    if (path.endsWith(QLatin1String(".jpg")))
        return "image/jpeg";
    return "image/png";
}

bool FileStore::exists(const QString &path) const
{
    if (path.startsWith(QLatin1String("covers/")))
        return library_.cover(path).has_value();
    if (path.startsWith(QLatin1String("sliders/")))
        return library_.hasSlider(path);
    if (path.startsWith(QLatin1String("posts/")))
        return library_.hasPostImage(path);
    const int link = numberIn(path, QStringLiteral("books"), QStringLiteral("pdf"));
    return link > 0 && library_.volume(link).has_value();
}

std::shared_ptr<const QByteArray> FileStore::get(const QString &path)
{
    {
        // The lock must end with this block: drawOnGuiThread() takes the same non-recursive mutex.
        std::lock_guard lock(mutex_);
        const auto it = cache_.find(path);
        if (it != cache_.end())
            return it->second;
    }
    if (!exists(path))
        return nullptr;
    // A blocking queued call to one's own thread would deadlock, so the GUI thread draws directly.
    if (QThread::currentThread() == guiContext_.thread())
        return drawOnGuiThread(path);
    std::shared_ptr<const QByteArray> result;
    // Capturing by reference works because the caller waits here until the lambda has run; the GUI
    // thread must be running its event loop.
    QMetaObject::invokeMethod(
        &guiContext_, [&] { result = drawOnGuiThread(path); }, Qt::BlockingQueuedConnection);
    return result;
}

void FileStore::prepareBigVolume()
{
    if (bigVolumeMb_ <= 0 && bigVolumePages_ <= 0)
        return;
    // Runs once control is back in the event loop; the bytes are left in the cache for get().
    QTimer::singleShot(0, &guiContext_,
                       [this] { drawOnGuiThread(QStringLiteral("books/%1.pdf").arg(demo::bigVolumeLink)); });
}

std::shared_ptr<const QByteArray> FileStore::drawOnGuiThread(const QString &path)
{
    {
        // Looks again, because several requests for one path may have queued up before the first
        // was drawn.
        std::lock_guard lock(mutex_);
        const auto it = cache_.find(path);
        if (it != cache_.end())
            return it->second;
    }
    auto bytes = std::make_shared<const QByteArray>(draw(path));
    std::lock_guard lock(mutex_);
    cache_[path] = bytes;
    return bytes;
}

QByteArray FileStore::draw(const QString &path) const
{
    if (const auto info = library_.cover(path))
        return artwork_.cover(*info, path.endsWith(QLatin1String(".jpg")) ? "JPG" : "PNG");
    if (int n = numberIn(path, QStringLiteral("sliders"), QStringLiteral("png")); n > 0)
        return artwork_.slider(n);
    if (int n = numberIn(path, QStringLiteral("posts"), QStringLiteral("jpg")); n > 0)
        return artwork_.postImage(n, "JPG");
    if (int n = numberIn(path, QStringLiteral("posts"), QStringLiteral("png")); n > 0)
        return artwork_.postImage(n, "PNG");
    if (int n = bareNumberIn(path, QStringLiteral("posts")); n > 0)
        return artwork_.postImage(n, "JPG");
    const int link = numberIn(path, QStringLiteral("books"), QStringLiteral("pdf"));
    const auto info = library_.volume(link);
    if (!info)
        return {};
    // Widened before multiplying: 2048 MB is 2147483648 bytes, one more than an int holds.
    const qint64 target = link == demo::bigVolumeLink ? qint64(bigVolumeMb_) * 1024 * 1024 : 0;
    return artwork_.volume(*info, target, link == demo::bigVolumeLink ? bigVolumePages_ : 0);
}
