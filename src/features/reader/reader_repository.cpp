/*
 * Finds, changes and deletes the library record of a volume, together with its files on disk. Both
 * store methods go through changeRecord, which writes the database first and then repeats the
 * change on the notifier's list, so a failed write leaves that list as it was. Standard exceptions
 * are logged and end as a null record or false. File removal is confined to the program's data
 * folder.
 */
#include "features/reader/reader_repository.h"

#include "core/services/paths.h"
#include "features/my_books/my_book_providers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcReader, "tovrel.reader")

namespace {
// Whether `path` lies inside the program's per-user data folder (links resolved).
bool insideDataDir(const QString &path)
{
    const QString root = QFileInfo(Paths::dataDir()).canonicalFilePath();
    const QFileInfo file(path);
    if (root.isEmpty() || path.isEmpty() || !file.isAbsolute())
        return false;
    // Links are resolved in the containing folder, not in the file itself, so a link counts by
    // where it lies. A folder that does not exist resolves to empty text and is refused. The slash
    // added to the root keeps a sibling out: with root /data/app, /data/app2 does not match.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && (folder == root || folder.startsWith(root + QLatin1Char('/')));
}

enum class Removal { Removed, Absent, Refused };

Removal removeFile(const QString &path)
{
    const QString native = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QFileInfo file(native);
    // exists() follows links and is false for one whose target is gone; the isSymLink test lets
    // such a link still be deleted.
    if (native.isEmpty() || (!file.exists() && !file.isSymLink())) {
        qCInfo(lcReader).noquote() << "File not found at path: " + path;
        return Removal::Absent;
    }
    if (!insideDataDir(native)) {
        qCWarning(lcReader).noquote() << "left alone, outside the program's folder: " + path;
        return Removal::Refused;
    }
    QFile victim(native);
    if (!victim.remove()) {
        qCWarning(lcReader).noquote() << "could not delete" << path << "-" << victim.errorString();
        return Removal::Refused;
    }
    return Removal::Removed;
}
} // namespace

ReaderRepository::ReaderRepository(DatabaseHelper *database, MyBookNotifier *notifier)
    : m_database(database), m_notifier(notifier)
{
}

QCoro::Task<MyBookPtr> ReaderRepository::record(int recordId)
{
    try {
        const QList<MyBookPtr> books = co_await m_database->getBooks();
        for (const MyBookPtr &book : books) {
            if (book->id == recordId)
                co_return book;
        }
    } catch (const std::exception &error) {
        qCWarning(lcReader) << "the library cannot be read:" << error.what();
    }
    co_return MyBookPtr{};
}

// `change` edits the entry it is given and returns whether anything differed. It may run twice, on
// the database's entry and on the notifier's, so it must give the same result when repeated. The
// result is true when the value was already stored, and false when the record is missing or the
// write fails.
template <typename Change> QCoro::Task<bool> ReaderRepository::changeRecord(int recordId, Change change)
{
    DatabaseHelper *database = m_database;
    // Becomes null if the notifier is destroyed while the coroutine is suspended; the database
    // pointer has no such guard and must outlive the call.
    const QPointer<MyBookNotifier> notifier(m_notifier);
    try {
        // Reading and storing follow each other without a turn of the event loop: no other
        // change of the library can come between them.
        const QList<MyBookPtr> books = co_await database->getBooks();
        const auto found =
            std::find_if(books.cbegin(), books.cend(), [&](const MyBookPtr &b) { return b->id == recordId; });
        if (found == books.cend())
            co_return false;
        const MyBookPtr record = *found;
        if (!change(*record))
            co_return true; // nothing to change
        co_await database->updateBook(recordId, record);
        if (notifier) {
            for (const MyBookPtr &shown : notifier->books()) {
                if (shown->id == recordId)
                    change(*shown);
            }
        }
        co_return true;
    } catch (const std::exception &error) {
        qCWarning(lcReader) << "record" << recordId << "could not be stored:" << error.what();
    }
    co_return false;
}

QCoro::Task<bool> ReaderRepository::storeLastPage(int recordId, int page)
{
    return changeRecord(recordId, [page](MyBookEntity &book) {
        if (book.lastPage == page)
            return false;
        book.lastPage = page;
        return true;
    });
}

QCoro::Task<bool> ReaderRepository::storeBookmarks(int recordId, QList<ReaderBookmarkModel> bookmarks)
{
    // Bookmarks are compared as text, so a stored array with other spacing or key order counts as
    // changed and is rewritten. An empty list is stored as [].
    const QString text = ReaderBookmarks::toText(bookmarks);
    return changeRecord(recordId, [text](MyBookEntity &book) {
        if (book.bookmarks == text)
            return false;
        book.bookmarks = text;
        return true;
    });
}

// A PDF that is already absent does not stop the deletion, and one outside the data folder stays
// on disk while its record goes. Only a file inside the folder that still exists after a refused
// removal keeps the record and gives false.
QCoro::Task<bool> ReaderRepository::deleteVolume(int recordId)
{
    DatabaseHelper *database = m_database;
    const QPointer<MyBookNotifier> notifier(m_notifier);
    try {
        const QList<MyBookPtr> library = co_await database->getBooks();
        const auto found =
            std::find_if(library.cbegin(), library.cend(), [&](const MyBookPtr &b) { return b->id == recordId; });
        if (found == library.cend())
            co_return false;
        const MyBookPtr record = *found;
        // The PDF goes first: when it cannot be deleted, the record stays.
        if (removeFile(record->filePath) == Removal::Refused && QFileInfo::exists(record->filePath) &&
            insideDataDir(record->filePath))
            co_return false;
        co_await database->deleteBook(recordId);
        const QString cover = QDir::cleanPath(record->imageUrl);
        // The library is read again after the deletion, so the removed record does not count as a
        // user of its own cover. The cover is deleted only when no remaining record names the same
        // cleaned path, and failing to delete it does not change the result.
        const QList<MyBookPtr> remaining = co_await database->getBooks();
        const bool shared =
            !cover.isEmpty() && std::any_of(remaining.cbegin(), remaining.cend(),
                                            [&](const MyBookPtr &b) { return QDir::cleanPath(b->imageUrl) == cover; });
        if (!shared)
            removeFile(record->imageUrl);
        if (notifier)
            co_await notifier->refresh();
        co_return true;
    } catch (const std::exception &error) {
        qCWarning(lcReader) << "deleting record" << recordId << "failed:" << error.what();
    }
    co_return false;
}
