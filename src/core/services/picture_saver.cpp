/*
 * Fetches a picture, proves it by decoding it, and puts it under a free name in the pictures
 * folder. A save runs as one coroutine that suspends only while the network answers; each check
 * after that ends it with its own outcome. The bytes go to a temporary file beside the target,
 * which is renamed once complete. The naming helpers are static and keep no state, apart from the
 * folder's root, which is shared by the whole process.
 */
#include "core/services/picture_saver.h"

#include "core/services/file_names.h"

#include "core/network/web_address.h"
#include "core/registry/provider_registry.h"
#include "core/services/image_cache.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryFile>

Q_LOGGING_CATEGORY(lcPictureSaver, "tovrel.pictures")

namespace {
// Empty means not set: folder() then looks further.
QString g_picturesRoot;

// "photo.jpg" → {"photo", ".jpg"}; a name without a dot, or a leading-dot-only one, has no extension.
std::pair<QString, QString> splitExtension(const QString &name)
{
    // The last dot decides: "a.tar.gz" gives {"a.tar", ".gz"}.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

QString extensionFor(const QByteArray &format)
{
    if (format == "jpeg" || format == "jpg")
        return QStringLiteral("jpg");
    return QString::fromLatin1(format).toLower();
}
} // namespace

PictureSaver::PictureSaver(QObject *parent) : QObject(parent), m_manager(ImageCache::createManager(this))
{
}

PictureSaver::~PictureSaver() = default;

// The first root that is not empty wins, from the one set in the process down to the home folder.
// Nothing is created here; save() makes the folder.
QString PictureSaver::folder()
{
    QString root = g_picturesRoot;
    if (root.isEmpty())
        root = qEnvironmentVariable("TOVREL_PICTURES_DIR");
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (root.isEmpty())
        root = QDir::homePath() + QStringLiteral("/Pictures");
    return QDir::cleanPath(root + QStringLiteral("/tovrel"));
}

void PictureSaver::setPicturesRoot(const QString &root)
{
    g_picturesRoot = root;
}

QString PictureSaver::nameFromLink(const QUrl &link)
{
    // Split while still encoded, so that an encoded slash does not cut the name: "/a/b%2Fc.jpg"
    // gives "b/c.jpg". The result can therefore hold a slash, or be empty for a link ending in
    // one, and must pass through cleanFileName before use as a file name.
    const QString path = link.path(QUrl::FullyEncoded);
    const QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return QUrl::fromPercentEncoding(last.toUtf8());
}

QString PictureSaver::cleanFileName(const QString &name)
{
    const QString fallback = QStringLiteral("picture");
    if (FileNames::lengthIn(name, FileNames::host()) <= maxNameLength)
        return FileNames::safeName(name, {}, maxNameLength, FileNames::host(), fallback);
    // Too long: the stem is cut and a short extension kept.
    auto [stem, extension] = splitExtension(name);
    // The 16 includes the dot. A longer ending is dropped whole, not shortened.
    if (extension.size() > 16)
        extension.clear();
    return FileNames::safeName(stem, extension, maxNameLength, FileNames::host(), fallback);
}

QString PictureSaver::distinctPath(const QString &dir, const QString &name)
{
    const QDir folder(dir);
    if (!QFileInfo::exists(folder.filePath(name)))
        return folder.filePath(name);
    const auto [stem, extension] = splitExtension(name);
    // The number travels with the extension, so "photo.jpg" becomes "photo (2).jpg". The name is
    // free only at the moment of the check; the caller must still cope with losing it.
    for (int n = 2;; ++n) {
        const QString candidate =
            FileNames::safeName(stem, QStringLiteral(" (%1)").arg(n) + extension, maxNameLength, FileNames::host());
        if (!QFileInfo::exists(folder.filePath(candidate)))
            return folder.filePath(candidate);
    }
}

QCoro::Task<PictureSaver::Saved> PictureSaver::save(QUrl link)
{
    if (!ImageCache::isAllowed(link)) {
        qCDebug(lcPictureSaver) << "not a link the program fetches:" << link;
        co_return Saved{Outcome::RefusedLink, {}};
    }

    QNetworkRequest request(link);
    if (m_stallTimeoutMs > 0)
        request.setTransferTimeout(m_stallTimeoutMs);
    const QPointer<QNetworkReply> reply = m_manager->get(request);
    // Runs at every co_return below. The reply may already be destroyed by then, hence the
    // QPointer.
    const auto drop = qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });
    QNetworkReply *raw = reply.data();

    const QPointer<PictureSaver> alive(this);
    co_await raw;
    // The saver or the reply can go during the wait, so neither may be touched before this test.
    if (!alive || !reply)
        co_return Saved{Outcome::NoAnswer, {}};
    // Must come before the status test, which would report an oversized transfer with status 200
    // as NoAnswer.
    if (reply->error() == ImageCache::kTooLargeError)
        co_return Saved{Outcome::TooLarge, {}};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // No status, or a transfer that broke off after it (dropped, stalled).
    if (status == 0 || (status == 200 && reply->error() != QNetworkReply::NoError)) {
        qCDebug(lcPictureSaver) << "no answer for" << link << reply->errorString();
        co_return Saved{Outcome::NoAnswer, {}};
    }
    if (status != 200 || reply->error() != QNetworkReply::NoError)
        co_return Saved{Outcome::BadStatus, {}};
    QByteArray bytes = reply->readAll();
    if (bytes.size() > ImageCache::kMaxBytes)
        co_return Saved{Outcome::TooLarge, {}};

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (format.isEmpty() || image.isNull()) {
        qCDebug(lcPictureSaver) << link << "is not a picture:" << reader.errorString();
        co_return Saved{Outcome::NotAPicture, {}};
    }

    const QString dir = folder();
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir())
        co_return Saved{Outcome::FolderNotWritable, {}};
    QString name = cleanFileName(nameFromLink(link));
    // A name without any dot gets the decoded format's extension: "cover" holding a JPEG becomes
    // "cover.jpg". It is cleaned again because the addition can exceed the length limit.
    if (!name.contains(QLatin1Char('.')))
        name = cleanFileName(name + QLatin1Char('.') + extensionFor(format));

    // Made in the target folder so that the rename stays on one file system. Until auto-removal is
    // turned off, every early return deletes it.
    QTemporaryFile part(QDir(dir).filePath(QStringLiteral(".tovrel-XXXXXX.part")));
    if (!part.open())
        co_return Saved{Outcome::FolderNotWritable, {}};
    bool written;
    // A format Qt can write is encoded anew from the decoded image; for others the received bytes
    // are stored unchanged.
    if (QImageWriter::supportedImageFormats().contains(format)) {
        QImageWriter writer(&part, format);
        writer.setQuality(quality);
        written = writer.write(image);
    } else {
        written = part.write(bytes) == bytes.size();
    }
    // Flushing brings out buffered write errors before the file gets its final name.
    if (!written || !part.flush())
        co_return Saved{Outcome::WriteFailed, {}};

    const QString canonicalDir = QFileInfo(dir).canonicalFilePath();
    // The rename refuses a name that appeared meanwhile; then the next free one is tried.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Looked up anew on each attempt, so a name taken since the last one is skipped.
        const QString target = distinctPath(dir, name);
        if (QFileInfo(QFileInfo(target).absolutePath()).canonicalFilePath() != canonicalDir)
            co_return Saved{Outcome::WriteFailed, {}};
        if (part.rename(target)) {
            // Without this the destructor would delete the picture under its new name.
            part.setAutoRemove(false);
            co_return Saved{Outcome::Saved, target};
        }
    }
    co_return Saved{Outcome::WriteFailed, {}};
}

bool openWebAddress(const QUrl &address)
{
    if (!WebAddress::isWeb(address))
        return false;
    // True means the desktop took the request, not that a page was shown.
    return QDesktopServices::openUrl(address);
}

PictureSaver *pictureSaverProvider()
{
    return ProviderRegistry::instance().entry<PictureSaver>("pictureSaverProvider", [] { return new PictureSaver; });
}
