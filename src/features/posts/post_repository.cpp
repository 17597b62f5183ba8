/*
 * Chooses between the service and the local cache for the posts operations and turns the outcome
 * into a Result. The connection check is awaited first; offline, reads answer from the cache or
 * with an empty list, and writes fail. Online, the reads log an exception from the remote source
 * and return a failure, while reactions and views let it pass to the caller. Of what the service
 * sends, only the new books are written to the cache here.
 */
#include "features/posts/post_repository.h"

#include "core/json/json_read.h"
#include "core/json/list_limits.h"
#include "core/network/network_info.h"
#include "features/posts/post_sources.h"

#include <QLoggingCategory>

// The category is defined beside the data sources, so messages from both layers come out under one
// name.
Q_DECLARE_LOGGING_CATEGORY(lcPostSources)

namespace {
constexpr QLatin1StringView kData("data");
constexpr QLatin1StringView kTotal("total");
constexpr QLatin1StringView kCurrentPage("current_page");

// The failure is built without a cause, so the reads log the exception's text before they return
// it.
FailurePtr serverFailure()
{
    return std::make_shared<const ServerFailure>();
}
} // namespace

PostRepositoryImpl::PostRepositoryImpl(PostRemoteDataSource *remote, PostLocalDataSource *local,
                                       NetworkInfo *networkInfo, QObject *parent)
    : QObject(parent), m_remote(remote), m_local(local), m_networkInfo(networkInfo)
{
}

PostFeedPage PostRepositoryImpl::readFirstPage(const QJsonObject &answer)
{
    constexpr const char *record = "getPosts";
    PostFeedPage page;
    // Both numbers are required: an answer with good posts but no "total" throws before a post is
    // converted.
    page.total = JsonRead::intAt(answer, kTotal, record);
    page.currentPage = JsonRead::intAt(answer, kCurrentPage, record);
    // The limit applies to the posts alone. `total` keeps the service's number and may be larger
    // than the list.
    const QJsonArray data = ListLimits::firstOf(JsonRead::arrayAt(answer, kData, record), ListLimits::kPosts, record);
    page.posts.reserve(data.size());
    for (const QJsonValue &post : data)
        page.posts.append(PostModelToEntity::toEntity(PostModel::fromJson(JsonRead::toObject(post, "post"))));
    return page;
}

QCoro::Task<Result<PostFeedPage>> PostRepositoryImpl::getPosts()
{
    const bool online = co_await m_networkInfo->isConnected();
    if (!online) {
        PostFeedPage page;
        // This is outside the try below, so cached text that cannot be read back throws to the
        // caller instead of becoming a failure.
        const QList<PostModel> cached = co_await m_local->getCachedPosts();
        for (const PostModel &post : cached)
            page.posts.append(PostModelToEntity::toEntity(post));
        // Offline the cache stands for the whole feed: three cached posts give a total of 3, so
        // every post counts as held.
        page.total = int(page.posts.size());
        page.currentPage = 1;
        co_return Result<PostFeedPage>::success(std::move(page));
    }
    QJsonObject answer;
    try {
        answer = co_await m_remote->getPosts();
    } catch (const std::exception &error) {
        qCDebug(lcPostSources) << "first page:" << error.what();
        co_return Result<PostFeedPage>::failure(serverFailure());
    }
    // Reading the answer is not the service's failure: what cannot be read is thrown on.
    co_return Result<PostFeedPage>::success(readFirstPage(answer));
}

QCoro::Task<Result<QList<PostPtr>>> PostRepositoryImpl::getAnotherPost(int page)
{
    const bool online = co_await m_networkInfo->isConnected();
    if (!online)
        co_return Result<QList<PostPtr>>::success({});
    // Conversion is inside the try here, unlike in getPosts. One unreadable post on a later page
    // gives ServerFailure, and no part of that page is returned.
    try {
        const QList<PostModel> models = co_await m_remote->getAnotherPost(page);
        QList<PostPtr> posts;
        for (const PostModel &post : models)
            posts.append(PostModelToEntity::toEntity(post));
        co_return Result<QList<PostPtr>>::success(std::move(posts));
    } catch (const std::exception &error) {
        qCDebug(lcPostSources) << "page" << page << ":" << error.what();
    }
    co_return Result<QList<PostPtr>>::failure(serverFailure());
}

// Turns a refusal into a failure, so a successful result here holds true and callers never meet a
// success that carries false.
Result<bool> PostRepositoryImpl::accepted(bool tookIt)
{
    return tookIt ? Result<bool>::success(true) : Result<bool>::failure(serverFailure());
}

QCoro::Task<Result<bool>> PostRepositoryImpl::addReact(int id)
{
    const bool online = co_await m_networkInfo->isConnected();
    if (!online)
        co_return Result<bool>::failure(std::make_shared<const NetworkFailure>());
    // There is no try around the call, which keeps two cases apart: a refused request comes back
    // as ServerFailure, a request without an answer as an exception.
    const bool tookIt = co_await m_remote->addReact(id);
    co_return accepted(tookIt);
}

QCoro::Task<Result<bool>> PostRepositoryImpl::removeReact(int id)
{
    const bool online = co_await m_networkInfo->isConnected();
    if (!online)
        co_return Result<bool>::failure(std::make_shared<const NetworkFailure>());
    const bool tookIt = co_await m_remote->removeReact(id);
    co_return accepted(tookIt);
}

QCoro::Task<Result<bool>> PostRepositoryImpl::addView(QList<int> ids)
{
    const bool online = co_await m_networkInfo->isConnected();
    if (!online)
        co_return Result<bool>::failure(std::make_shared<const NetworkFailure>());
    // `ids` is taken by value so that the list survives the suspension at the connection check;
    // this is its last use, so it is moved on.
    const bool tookIt = co_await m_remote->addView(std::move(ids));
    co_return accepted(tookIt);
}

// A failed request returns before cacheBooks and leaves the books kept earlier. An empty answer
// does replace them, so a later offline start then shows no books.
QCoro::Task<Result<QList<BookEntityPtr>>> PostRepositoryImpl::getNewBooks()
{
    const bool online = co_await m_networkInfo->isConnected();
    if (!online) {
        const QList<BookModel> cached = co_await m_local->getCachedBooks();
        co_return Result<QList<BookEntityPtr>>::success(BookModelToEntity::toEntities(cached));
    }
    QList<BookModel> books;
    try {
        books = co_await m_remote->getNewBooks();
    } catch (const std::exception &error) {
        qCDebug(lcPostSources) << "new books:" << error.what();
        co_return Result<QList<BookEntityPtr>>::failure(serverFailure());
    }
    // The store writes at once; the list does not wait for anything else.
    co_await m_local->cacheBooks(books);
    co_return Result<QList<BookEntityPtr>>::success(BookModelToEntity::toEntities(books));
}
