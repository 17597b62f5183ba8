/*
 * Turns a book and a volume number into what a download needs around the transfer itself: two
 * folders, a file path, a library record and a report to the service. The functions keep no state
 * of their own: the records and the tracker come in as arguments, and only countDownload() reaches
 * for the shared providers. The path is needed before the record, since recordFor() stores the
 * path it is handed.
 */
#include "features/downloads/download_steps.h"

#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "core/services/paths.h"
#include "features/downloads/download_names.h"
#include "features/downloads/download_providers.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcDownload)

namespace DownloadSteps {

Folders makeFolders()
{
    const QString root = Paths::dataDir();
    Folders folders{root + QStringLiteral("/images"), root + QStringLiteral("/books")};
    // mkpath() also succeeds for a folder that exists, so repeated calls are harmless. If either
    // folder fails, both come back empty.
    if (!QDir().mkpath(folders.images) || !QDir().mkpath(folders.books))
        return {};
    return folders;
}

MyBookPtr recordFor(const BookEntity &book, int volume, const QString &sectionName, const QString &cover,
                    const QString &pdf)
{
    auto record = std::make_shared<MyBookEntity>();
    record->id = -1;
    record->bookId = book.id;
    record->name = book.name;
    record->description = book.description;
    record->imageUrl = cover;
    record->language = book.language;
    record->pageNumber = book.pageNumber;
    record->volume = volume;
    // Depends on the book's links, not on `volume`: one link gives 0, three links give 1.
    record->isVolume = book.links.size() > 1 ? 1 : 0;
    record->deepLinkName = book.deepLinkName;
    record->bookType = book.bookType;
    record->isBadini = book.isBadini;
    record->sectionId = book.sectionId;
    record->sectionName = sectionName;
    record->authorName = book.author ? book.author->name : QString();
    record->translatorName = book.translator ? book.translator->name : QString();
    record->createdAt = book.createdAt;
    record->lastPage = 0;
    record->isRead = 0;
    record->bookmarks = QStringLiteral("[]");
    record->filePath = pdf;
    return record;
}

QString volumePathFor(const QList<MyBookPtr> &records, const DownloadTracker *tracker, const QString &booksDir,
                      const BookEntity &book, int volume, const QString &kept)
{
    const qint64 bookId = book.id;
    DownloadNames::PathOwner owner;
    owner.takenByOther = [&](const QString &path) {
        // `kept` is exempt because this volume may have claimed it itself; the records below are
        // still checked for it.
        if (tracker && tracker->isWriting(path) && path != kept)
            return true;
        return std::any_of(records.cbegin(), records.cend(), [&](const MyBookPtr &r) {
            return r->filePath == path && !(r->bookId == bookId && r->volume == volume);
        });
    };
    owner.ownedBySameVolume = [&](const QString &path) {
        return std::any_of(records.cbegin(), records.cend(), [&](const MyBookPtr &r) {
            return r->filePath == path && r->bookId == bookId && r->volume == volume;
        });
    };
    // `kept` is only compared with names built afresh from the book's present name, so a stored
    // path that no longer matches falls through to volumePath(). A file already on disk rules the
    // name out unless this volume's own record points to it.
    if (!kept.isEmpty()) {
        // The name this volume was already downloading into, while it is still free.
        for (int copy = 1; copy <= 100; ++copy) {
            const QString path =
                booksDir + QLatin1Char('/') + DownloadNames::volumeFileName(booksDir, book.name, volume, copy);
            if (path == kept && (owner.ownedBySameVolume(path) || (!owner.takenByOther(path) && !QFile::exists(path))))
                return path;
        }
    }
    return DownloadNames::volumePath(booksDir, book.name, volume, owner);
}

QCoro::Task<> countDownload(BookEntityPtr book)
{
    // The count goes up before the request and stays up whatever comes back; a std::exception or a
    // status other than 200 ends in the debug log.
    book->downloadNumber += 1;
    Q_EMIT downloadTrackerProvider()->changed();
    const FormFields fields{{QStringLiteral("id"), QString::number(book->id)}};
    try {
        QCoro::Task<ApiResponse> counting =
            clientProvider()->post(QStringLiteral("adddownloadNumber"), fields, ApiClient::Delivery::AtMostOnce);
        const ApiResponse answer = co_await std::move(counting);
        if (answer.status != 200)
            qCDebug(lcDownload) << "adddownloadNumber answered" << answer.status;
    } catch (const std::exception &error) {
        qCDebug(lcDownload) << "adddownloadNumber failed:" << error.what();
    }
}

} // namespace DownloadSteps
