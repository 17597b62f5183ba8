/*
 * Answers book queries from the service or, offline, from what the local source keeps. Each call
 * first awaits the connection check, then picks its source, and turns the records it gets into
 * shared entities. Exceptions thrown while fetching, reading or converting are caught here and
 * come back as a failure carrying their text, so callers look at the Result.
 */
#include "features/books/book_repository.h"

#include "core/json/json_read.h"
#include "core/network/network_info.h"
#include "features/books/book_sources.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBookRepository, "tovrel.books.data")

namespace {

// T appears only in the return type, so each call has to name it.
template <typename T> Result<T> serverFailure(const char *what)
{
    return Result<T>::failure(std::make_shared<const ServerFailure>(QString::fromUtf8(what)));
}
} // namespace

// The pointers are used again after a coroutine resumes, so all three objects must outlive any
// call still in progress.
BookRepositoryImpl::BookRepositoryImpl(BookRemoteDataSource *remote, BookLocalDataSource *local,
                                       NetworkInfo *networkInfo, QObject *parent)
    : QObject(parent), m_remote(remote), m_local(local), m_networkInfo(networkInfo)
{
}

QCoro::Task<Result<QList<BookEntityPtr>>> BookRepositoryImpl::getBooks(BookParams params)
{
    using R = Result<QList<BookEntityPtr>>;
    // This is a success, so the caller cannot tell being offline from a page without books.
    if (!co_await m_networkInfo->isConnected())
        co_return R::success({});
    try {
        co_return R::success(BookModelToEntity::toEntities(co_await m_remote->getBooks(params)));
    } catch (const std::exception &error) {
        qCDebug(lcBookRepository) << "getBooks failed:" << error.what();
        co_return serverFailure<QList<BookEntityPtr>>(error.what());
    }
}

QCoro::Task<Result<BooksAnswer>> BookRepositoryImpl::getBooksWithPinned(BookParams params)
{
    using R = Result<BooksAnswer>;
    if (!co_await m_networkInfo->isConnected()) {
        // Only a section's first page with its pinned books is kept; filters and searches
        // need the service.
        if (!params.isPinned)
            co_return R::failure(std::make_shared<const NetworkFailure>());
        try {
            const CacheReturnedParam cached = co_await m_local->getCachedBooks(params.sectionId);
            BooksAnswer answer;
            answer.pinned = BookModelToEntity::toEntities(cached.pins);
            answer.books = BookModelToEntity::toEntities(cached.books);
            // Pins are not counted: 12 kept books and 3 pins give a total of 12.
            answer.total = int(answer.books.size());
            answer.currentPage = 1;
            co_return R::success(std::move(answer));
        } catch (const std::exception &error) {
            qCDebug(lcBookRepository) << "the kept books cannot be read:" << error.what();
            co_return R::failure(std::make_shared<const LocalFailure>(QString::fromUtf8(error.what())));
        }
    }
    try {
        // `isPinned` also selects the answer's shape; a mismatch throws and ends as a server
        // failure.
        co_return R::success(readBooksAnswer(co_await m_remote->getBooksWithPinned(params), params.isPinned));
    } catch (const std::exception &error) {
        qCDebug(lcBookRepository) << "getBooks failed:" << error.what();
        co_return serverFailure<BooksAnswer>(error.what());
    }
}
