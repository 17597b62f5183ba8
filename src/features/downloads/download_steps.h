#pragma once

#include "features/books/book_records.h"
#include "features/my_books/my_book_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class DownloadTracker;

// The steps every download of a volume shares, whoever runs it (the download dialog, the
// queue): the folders, the record handed to the library, the choice of the volume's file, and
// the count told to the service.
namespace DownloadSteps {

// <data>/images and <data>/books, made when missing; empty strings when they cannot be.
struct Folders {
    QString images;
    QString books;
};
Folders makeFolders();

// The library's record of volume `volume` of `book`, with its cover and its PDF at the given
// local paths.
MyBookPtr recordFor(const BookEntity &book, int volume, const QString &sectionName, const QString &cover,
                    const QString &pdf);

// The path of the volume's PDF in `booksDir`: not another record's file, not a file another
// download writes (`tracker`), the same volume's own recorded file when there is one. `kept`,
// when not empty, is taken when it is one of the volume's names and free (a file this volume
// was already downloading into).
QString volumePathFor(const QList<MyBookPtr> &records, const DownloadTracker *tracker, const QString &booksDir,
                      const BookEntity &book, int volume, const QString &kept = {});

// After a volume took its place: the book's count one higher where it is shown, and the
// service told ("adddownloadNumber"; its answer changes nothing).
QCoro::Task<> countDownload(BookEntityPtr book);

} // namespace DownloadSteps
