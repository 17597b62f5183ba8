/*
 * Turns a request for books into a success or a failure, choosing its source by asking the network
 * first. Online, the remote source fetches and the answer becomes shared book entities; offline,
 * only a request with pinned books reaches the section cache. The two getBooks coroutines hold the
 * error boundary: what a source or a reader throws is caught there and returned as a failure. Both
 * readAnswer overloads throw instead, so their callers need a boundary of their own.
 */
#include "features/books/book_repository.h"

#include "core/json/json_read.h"
#include "core/json/list_limits.h"
#include "core/network/network_info.h"
#include "features/books/book_scan.h"
#include "features/books/book_sources.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBookRepository, "tovrel.books.data")

namespace {
constexpr QLatin1StringView kData("data");
constexpr QLatin1StringView kCurrentPage("current_page");
constexpr QLatin1StringView kTotal("total");
constexpr QLatin1StringView kPinned("pinned");
constexpr QLatin1StringView kBooks("books");

// The message is copied into a QString, so the failure stays valid after the caught exception is
// gone.
template <typename T> Result<T> serverFailure(const char *what)
{
    return Result<T>::failure(std::make_shared<const ServerFailure>(QString::fromUtf8(what)));
}
} // namespace

// The sources and the network check are stored as plain pointers, so they must outlive this object
// and every task still running on it.
BookRepositoryImpl::BookRepositoryImpl(BookRemoteDataSource *remote, BookLocalDataSource *local,
                                       NetworkInfo *networkInfo, QObject *parent)
    : QObject(parent), m_remote(remote), m_local(local), m_networkInfo(networkInfo)
{
}

BooksAnswer BookRepositoryImpl::readAnswer(const QJsonObject &answer, bool withPinned)
{
    BooksAnswer read;
    // The page is the answer itself unless pinned books were asked for; then it sits one level
    // down, under "books", and "pinned" is read from the outer object.
    QJsonObject page = answer;
    if (withPinned) {
        read.pinned = booksFromJson(
            ListLimits::firstOf(JsonRead::arrayAt(answer, kPinned, "getBooks"), ListLimits::kBooks, "pinned books"));
        page = JsonRead::objectAt(answer, kBooks, "getBooks");
    }
    read.books =
        booksFromJson(ListLimits::firstOf(JsonRead::arrayAt(page, kData, "getBooks"), ListLimits::kBooks, "getBooks"));
    read.currentPage = JsonRead::optionalIntAt(page, kCurrentPage, "getBooks").value_or(1);
    read.total = JsonRead::optionalIntAt(page, kTotal, "getBooks").value_or(0);
    return read;
}

BooksAnswer BookRepositoryImpl::readAnswer(const QByteArray &bytes, bool withPinned)
{
    // The scan gives nothing for bytes it is unsure of. Those go through the full parse, which
    // either reads them or throws the error the caller reports.
    if (std::optional<BooksAnswer> read = BookScan::readAnswer(bytes, withPinned))
        return std::move(*read);
    return readAnswer(JsonRead::parseObject(bytes, "getBooks"), withPinned);
}

QCoro::Task<Result<QList<BookEntityPtr>>> BookRepositoryImpl::getBooks(BookParams params)
{
    using R = Result<QList<BookEntityPtr>>;
    // This is a success, so a caller cannot tell being offline from a page without books.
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
            // The lookup uses the section alone; the search, flags and page in `params` play no
            // part in it.
            const CacheReturnedParam cached = co_await m_local->getCachedBooks(params.sectionId);
            BooksAnswer answer;
            answer.pinned = BookModelToEntity::toEntities(cached.pins);
            answer.books = BookModelToEntity::toEntities(cached.books);
            // The total is counted from the list here, not kept: 40 cached books give a total of
            // 40.
            answer.total = int(answer.books.size());
            answer.currentPage = 1;
            co_return R::success(std::move(answer));
        } catch (const std::exception &error) {
            qCDebug(lcBookRepository) << "the kept books cannot be read:" << error.what();
            co_return R::failure(std::make_shared<const LocalFailure>(QString::fromUtf8(error.what())));
        }
    }
    try {
        // The flag that put "pinned" into the request also picks the shape to read. Reading
        // happens inside the try, so a malformed answer ends as a server failure too.
        co_return R::success(readAnswer(co_await m_remote->getBooksWithPinned(params), params.isPinned));
    } catch (const std::exception &error) {
        qCDebug(lcBookRepository) << "getBooks failed:" << error.what();
        co_return serverFailure<BooksAnswer>(error.what());
    }
}
