#pragma once

#include "core/services/file_names.h"

#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>

// Where a download puts its files, and the cleaning of every name that comes from the service
// before it reaches the file system. Covers go to <data>/images/<book id>.<ext>, volumes to
// <data>/books/<title><volume>.pdf with the title made safe by FileNames::safeName.
namespace DownloadNames {

// The longest path a volume may get on Windows (a margin under its 260 for the ".part.json"
// beside it and the temporary file that replaces it).
inline constexpr int kMaxPathLength = 240;
// What a volume's name leaves for the files beside it: "<name>.part.json", and while that is
// replaced, "<name>.part.json.XXXXXX" (QSaveFile's temporary name where the system has no
// unnamed files: Windows, and Wine).
inline constexpr qsizetype kMaxNameUnits = FileNames::kMaxNameUnits - 17;

// The extension of the address's last path segment when it is a plain picture extension
// (jpg, jpeg, png, webp, gif, bmp; lower-cased), else "jpg".
QString coverExtension(const QString &imageUrl);
// <imagesDir>/<book id>.<coverExtension>: one cover per book, whatever the address's file name.
QString coverPath(const QString &imagesDir, qint64 bookId, const QString &imageUrl);

// The file name of volume `volume` of `title`: the title, the volume in decimal, " (n)" when
// `copy` > 1, ".pdf", made by FileNames::safeName in the units of `system`: at most
// kMaxNameUnits, and on Windows (and Wine) short enough that <booksDir>/<name> stays within
// kMaxPathLength.
QString volumeFileName(const QString &booksDir, const QString &title, int volume, int copy = 1,
                       FileNames::System system = FileNames::host());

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
