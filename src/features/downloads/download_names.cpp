/*
 * Derives the local path of a book's cover or volume from its id, its title and the cover's
 * address. A cover's path depends on its input alone, while volumePath() numbers candidate names
 * until its owner callbacks and the disk leave one usable.
 */
#include "features/downloads/download_names.h"

#include <QFileInfo>

#include <algorithm>

namespace DownloadNames {

QString coverExtension(const QString &imageUrl)
{
    static const QSet<QString> plain{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                     QStringLiteral("webp"), QStringLiteral("gif"),  QStringLiteral("bmp")};
    const QString path = QUrl(imageUrl).path();
    const QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : segment.mid(dot + 1).toLower();
    return plain.contains(extension) ? extension : QStringLiteral("jpg");
}

QString coverPath(const QString &imagesDir, qint64 bookId, const QString &imageUrl)
{
    return imagesDir + QLatin1Char('/') + QString::number(bookId) + QLatin1Char('.') + coverExtension(imageUrl);
}

QString volumeFileName(const QString &booksDir, const QString &title, int volume, int copy, FileNames::System system)
{
    const QString tail =
        QString::number(volume) + (copy > 1 ? QStringLiteral(" (%1)").arg(copy) : QString()) + QStringLiteral(".pdf");
    qsizetype room = kMaxNameUnits;
    // The folder and its slash use up part of the limit: a booksDir of 100 units leaves 240 - 101
    // = 139 for the name.
    if (system != FileNames::System::Posix)
        room = std::min<qsizetype>(room, kMaxPathLength - (booksDir.size() + 1));
    return FileNames::safeName(title, tail, room, system);
}

QString volumePath(const QString &booksDir, const QString &title, int volume, const PathOwner &owner)
{
    for (int copy = 1;; ++copy) {
        const QString path = booksDir + QLatin1Char('/') + volumeFileName(booksDir, title, volume, copy);
        // Asked before the disk is, or a volume's own existing file would push it on to " (2)".
        if (owner.ownedBySameVolume && owner.ownedBySameVolume(path))
            return path;
        const bool taken = (owner.takenByOther && owner.takenByOther(path)) || QFileInfo::exists(path);
        if (!taken)
            return path;
    }
}

} // namespace DownloadNames
