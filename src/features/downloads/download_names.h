#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>

// Where a download puts its files, and the cleaning of every name that comes from the service
// before it reaches the file system. Covers go to <data>/images/<book id>.<ext>, volumes to
// <data>/books/<title><volume>.pdf with the title made safe for every desktop's file system.
namespace DownloadNames {

// The longest path a volume may get (a margin under Windows' 260 for the ".part" beside it).
inline constexpr int kMaxPathLength = 240;

// The extension of the address's last path segment when it is a plain picture extension
// (jpg, jpeg, png, webp, gif, bmp; lower-cased), else "jpg".
QString coverExtension(const QString &imageUrl);
// <imagesDir>/<book id>.<coverExtension>: one cover per book, whatever the address's file name.
QString coverPath(const QString &imagesDir, qint64 bookId, const QString &imageUrl);

// `title` as a file name's stem: control characters and <>:"/\|?* become "_", and trailing
// dots and spaces too.
QString cleanTitle(const QString &title);
// The file name of volume `volume` of `title`: cleanTitle, the volume in decimal, " (n)" when
// `copy` > 1, ".pdf". A name whose part before the first dot is a device name of Windows (CON,
// PRN, AUX, NUL, COM1–9, LPT1–9) gets a leading "_". The title is cut (whole characters) so
// that <booksDir>/<name> stays within kMaxPathLength.
QString volumeFileName(const QString &booksDir, const QString &title, int volume, int copy = 1);

// What is known of a candidate path when choosing a volume's file.
struct PathOwner {
    // Whether some record other than the same book's same volume refers to the path, or another
    // download is writing it.
    std::function<bool(const QString &path)> takenByOther;
    // Whether the same book's same volume is recorded at the path (its file is replaced).
    std::function<bool(const QString &path)> ownedBySameVolume;
};
// The path of a volume's PDF: the first of <name>.pdf, <name> (2).pdf, … that belongs to the
// same volume of the same book, or that no record, no running download and no file on disk
// holds.
QString volumePath(const QString &booksDir, const QString &title, int volume, const PathOwner &owner);

} // namespace DownloadNames
