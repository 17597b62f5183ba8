/*
 * Turns data source calls into results the rest of the program can act on, and adds lookups,
 * single-record changes and volume deletion on top of them. The two listing methods turn
 * exceptions into a LocalFailure, while the lookups log them and answer null. record and
 * volumeRecord both go through firstWhere, which hands out a copy; changeRecord and deleteVolume
 * start from such a copy. Nothing is cached here: each operation asks the data source again.
 */
#include "features/my_books/my_book_repository.h"

#include "core/services/paths.h"
#include "features/my_books/my_book_sources.h"

#include <QDir>
#include <QLoggingCategory>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcLibrary)

namespace {
const QString kNoBooks = QStringLiteral("هیچ کتێبێکت دانەگرتووە نیە");
const QString kProblem = QStringLiteral("کێشەیەک ڕوویدا");
} // namespace

MyBookRepositoryImpl::MyBookRepositoryImpl(MyBookLocalDataSource *local, QObject *parent)
    : QObject(parent), m_local(local)
{
}

QCoro::Task<Result<QList<MyBookPtr>>> MyBookRepositoryImpl::getMybooks()
{
    QList<MyBookPtr> books;
    try {
        books = co_await m_local->getMyBooks();
    } catch (const std::exception &error) {
        // The cause goes only to the log; the caller gets the general message for an empty
        // library.
        qCDebug(lcLibrary) << "no library:" << error.what();
        co_return Result<QList<MyBookPtr>>::failure(std::make_shared<const LocalFailure>(kNoBooks));
    }
    co_return Result<QList<MyBookPtr>>::success(std::move(books));
}

QCoro::Task<Result<QList<MyBookPtr>>> MyBookRepositoryImpl::getMybooksFilter(MyBooksFilterParams filter)
{
    QList<MyBookPtr> books;
    try {
        QCoro::Task<QList<MyBookPtr>> reading = m_local->getMyBooksFilter(std::move(filter));
        books = co_await std::move(reading);
    } catch (const std::exception &error) {
        qCDebug(lcLibrary) << "no library:" << error.what();
        co_return Result<QList<MyBookPtr>>::failure(std::make_shared<const LocalFailure>(kNoBooks));
    }
    co_return Result<QList<MyBookPtr>>::success(std::move(books));
}

QCoro::Task<Result<bool>> MyBookRepositoryImpl::updateMyBooks(MyBookUpdateParams params)
{
    // No try block here, unlike in the listing methods: an exception from the store reaches the
    // awaiting caller, and only a plain "no change" becomes a failure result.
    QCoro::Task<bool> storing = m_local->updateMyBooks(params.id, std::move(params.data));
    const bool stored = co_await std::move(storing);
    if (!stored)
        co_return Result<bool>::failure(std::make_shared<const LocalFailure>(kProblem));
    co_return Result<bool>::success(true);
}

// `match` is taken by value so that it lives in the coroutine's frame across the wait for the
// library. With several matches the first in stored order wins.
QCoro::Task<MyBookPtr> MyBookRepositoryImpl::firstWhere(std::function<bool(const MyBookEntity &)> match)
{
    try {
        const QList<MyBookPtr> books = co_await m_local->getMyBooks();
        const auto found =
            std::find_if(books.cbegin(), books.cend(), [&](const MyBookPtr &book) { return match(*book); });
        // A copy: the caller may change it before storing it.
        if (found != books.cend())
            co_return std::make_shared<MyBookEntity>(**found);
    } catch (const std::exception &error) {
        qCDebug(lcLibrary) << "no library:" << error.what();
    }
    co_return MyBookPtr{};
}

QCoro::Task<MyBookPtr> MyBookRepositoryImpl::record(int recordId)
{
    // The id is captured by value because this function returns the task at once, and its
    // parameters may be gone when the search runs. volumeRecord does the same.
    return firstWhere([recordId](const MyBookEntity &b) { return b.id == recordId; });
}

QCoro::Task<MyBookPtr> MyBookRepositoryImpl::volumeRecord(qint64 bookId, int volume)
{
    return firstWhere([bookId, volume](const MyBookEntity &b) { return b.bookId == bookId && b.volume == volume; });
}

QCoro::Task<bool> MyBookRepositoryImpl::changeRecord(int recordId, RecordChange change)
{
    // Reading and storing follow each other without a turn of the event loop: no other change of
    // the library can come between them.
    const MyBookPtr book = co_await record(recordId);
    if (!book)
        co_return false;
    // `change` works on the copy from firstWhere, so when it answers false nothing it touched
    // reaches the library. Having nothing to change counts as success, unlike a missing record.
    if (!change(*book))
        co_return true; // nothing to change
    try {
        co_return co_await m_local->updateMyBooks(recordId, book);
    } catch (const std::exception &error) {
        qCWarning(lcLibrary) << "record" << recordId << "could not be stored:" << error.what();
    }
    co_return false;
}

QCoro::Task<bool> MyBookRepositoryImpl::deleteVolume(int recordId)
{
    // The copy also keeps both file paths at hand after the record itself has been removed.
    const MyBookPtr book = co_await record(recordId);
    if (!book) {
        qCWarning(lcLibrary) << "record" << recordId << "is no longer in the library";
        co_return false;
    }
    // The PDF goes first: if it cannot be removed, the record is still there and the deletion can
    // be tried again.
    if (Paths::removeFile(book->filePath) == Paths::Removal::Failed)
        co_return false;
    try {
        if (!co_await m_local->deleteMyBook(recordId))
            co_return false;
        // The volumes of one book share their cover: it goes with the last of them.
        const QString cover = QDir::cleanPath(book->imageUrl);
        // Read after the deletion, so the removed record does not count as a user of its own
        // cover. With volumes 0 and 1 sharing a cover, deleting 0 finds it still named by 1 and
        // keeps it; deleting 1 then finds no other user and removes it. Paths are cleaned first so
        // that different spellings, such as a doubled slash, compare equal.
        const QList<MyBookPtr> remaining = co_await m_local->getMyBooks();
        const bool shared =
            !cover.isEmpty() && std::any_of(remaining.cbegin(), remaining.cend(),
                                            [&](const MyBookPtr &b) { return QDir::cleanPath(b->imageUrl) == cover; });
        // A cover that cannot be removed is only logged, since the volume itself is already gone
        // and the result stays true.
        if (!shared && Paths::removeFile(book->imageUrl) == Paths::Removal::Failed)
            qCWarning(lcLibrary) << "the cover stays behind:" << book->imageUrl;
    } catch (const std::exception &error) {
        qCWarning(lcLibrary) << "deleting record" << recordId << "failed:" << error.what();
        co_return false;
    }
    co_return true;
}
