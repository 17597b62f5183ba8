/*
 * Sends the posts requests to the service as form fields, and keeps posts, books and id lists as
 * text in the preferences store. Remote reads check the status, then parse and convert, and throw
 * on a problem; remote writes return whether the status was 200. The local side reads and replaces
 * whole lists, so adding one id means reading the list, extending it and storing it again. Broken
 * text throws for posts and books, while the id lists are read leniently.
 */
#include "features/posts/post_sources.h"

#include "core/json/json_read.h"
#include "core/json/list_limits.h"
#include "core/network/api_client.h"
#include "core/services/local_cache.h"
#include "core/services/preferences_store.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPostSources, "tovrel.posts")

namespace {
// These names address data already on the disk. Renaming one hides what was stored under it: with
// another name for "reacts", earlier reactions would count as never made.
const QString kPostsKey = QStringLiteral("cached_posts");
const QString kReactsKey = QStringLiteral("reacts");
const QString kViewsKey = QStringLiteral("views");
const QString kNewBooksKey = QStringLiteral("cached_new_books");
constexpr QLatin1StringView kData("data");

FormFields idField(int id)
{
    return {{QStringLiteral("id"), QString::number(id)}};
}
} // namespace

PostRemoteDataSourceImpl::PostRemoteDataSourceImpl(ApiClient *client, QObject *parent)
    : QObject(parent), m_client(client)
{
}

QCoro::Task<QJsonObject> PostRemoteDataSourceImpl::getPosts()
{
    const QString endpoint = QStringLiteral("getPosts");
    const ApiResponse response = co_await m_client->post(endpoint);
    // The status is checked before parsing, so an error answer is reported as a failed call
    // whatever its body holds.
    if (response.status != 200)
        throw std::runtime_error("Failed to get posts");
    // Returned unconverted so that the repository can tell a failed call from posts it cannot
    // read, and can take the total and page number too.
    co_return JsonRead::parseObject(response.body.toUtf8(), "getPosts");
}

QCoro::Task<QList<PostModel>> PostRemoteDataSourceImpl::getAnotherPost(int page)
{
    // The "page" field is the one difference from the first-page request. Of the answer, only
    // "data" is used.
    const FormFields fields{{QStringLiteral("page"), QString::number(page)}};
    const QString endpoint = QStringLiteral("getPosts");
    const ApiResponse response = co_await m_client->post(endpoint, fields);
    if (response.status != 200)
        throw std::runtime_error("Failed to get posts");
    const QJsonObject answer = JsonRead::parseObject(response.body.toUtf8(), "getPosts");
    // A post that cannot be read throws out of the loop, and the posts collected before it are
    // dropped with it.
    QList<PostModel> posts;
    for (const QJsonValue &post :
         ListLimits::firstOf(JsonRead::arrayAt(answer, kData, "getPosts"), ListLimits::kPosts, "getPosts"))
        posts.append(PostModel::fromJson(JsonRead::toObject(post, "post")));
    co_return posts;
}

QCoro::Task<bool> PostRemoteDataSourceImpl::addReact(int id)
{
    const QString endpoint = QStringLiteral("addReact");
    const FormFields fields = idField(id);
    // At-most-once delivery is asked for because the request changes a counter: sent twice, it
    // could count twice. The same holds for removeReact and addView.
    const ApiResponse response = co_await m_client->post(endpoint, fields, ApiClient::Delivery::AtMostOnce);
    co_return response.status == 200;
}

QCoro::Task<bool> PostRemoteDataSourceImpl::removeReact(int id)
{
    const QString endpoint = QStringLiteral("removeReact");
    const FormFields fields = idField(id);
    const ApiResponse response = co_await m_client->post(endpoint, fields, ApiClient::Delivery::AtMostOnce);
    co_return response.status == 200;
}

QCoro::Task<bool> PostRemoteDataSourceImpl::addView(QList<int> ids)
{
    FormFields fields;
    // The index is part of the field name: ids 7 and 12 are sent as ids[0]=7 and ids[1]=12. An
    // empty list still sends a request, without fields.
    for (qsizetype i = 0; i < ids.size(); ++i)
        fields.append({QStringLiteral("ids[%1]").arg(i), QString::number(ids.at(i))});
    const QString endpoint = QStringLiteral("addViews");
    const ApiResponse response = co_await m_client->post(endpoint, fields, ApiClient::Delivery::AtMostOnce);
    co_return response.status == 200;
}

QCoro::Task<QList<BookModel>> PostRemoteDataSourceImpl::getNewBooks()
{
    const QString endpoint = QStringLiteral("getBooks");
    const FormFields fields{{QStringLiteral("new"), QStringLiteral("1")}};
    const ApiResponse response = co_await m_client->post(endpoint, fields);
    if (response.status != 200)
        throw std::runtime_error("Failed to get new books");
    // The body must itself be an array here, not an object with the list under "data" as for
    // posts.
    co_return BookModel::listFromJson(ListLimits::firstOf(JsonRead::parseArray(response.body.toUtf8(), "new books"),
                                                          ListLimits::kBooks, "new books"));
}

PostLocalDataSourceImpl::PostLocalDataSourceImpl(PreferencesStore *store, QObject *parent)
    : QObject(parent), m_store(store)
{
}

// A write that does not reach the disk is reported by the store; the feed stays published.
QCoro::Task<> PostLocalDataSourceImpl::cachePosts(QList<PostModel> posts)
{
    LocalCache::storeModels(*m_store, kPostsKey, posts);
    // Nothing is awaited here, so this co_return is what makes the function a coroutine.
    co_return;
}

QCoro::Task<QList<PostModel>> PostLocalDataSourceImpl::getCachedPosts()
{
    // An exception from reading is kept in the task and surfaces where the caller awaits it.
    co_return LocalCache::readModels<PostModel>(*m_store, kPostsKey);
}

// Kept in the books' own stored form, keys in their declared order.
QCoro::Task<> PostLocalDataSourceImpl::cacheBooks(QList<BookModel> books)
{
    m_store->setString(kNewBooksKey, QString::fromUtf8(BookModel::listToJsonText(books)));
    co_return;
}

QCoro::Task<QList<BookModel>> PostLocalDataSourceImpl::getCachedBooks()
{
    // Uses the same conversion as the service's answer, so the form written by cacheBooks must
    // stay readable by it.
    co_return BookModel::listFromJson(LocalCache::readList(*m_store, kNewBooksKey));
}

QList<int> PostLocalDataSourceImpl::reactedIds() const
{
    return readIds(kReactsKey);
}

QList<int> PostLocalDataSourceImpl::viewedIds() const
{
    return readIds(kViewsKey);
}

void PostLocalDataSourceImpl::storeReactedIds(const QList<int> &ids)
{
    storeIds(kReactsKey, ids);
}

void PostLocalDataSourceImpl::storeViewedIds(const QList<int> &ids)
{
    storeIds(kViewsKey, ids);
}

QList<int> PostLocalDataSourceImpl::readIds(const QString &key) const
{
    QList<int> ids;
    // The outer try covers the text as a whole: if it is not a JSON array, a warning is logged and
    // the list stays empty, as if nothing had been stored.
    try {
        for (const QJsonValue &value : LocalCache::readList(*m_store, key)) {
            // The inner try covers one element, so a bad one does not cost the rest: [3, "x", 5]
            // gives 3 and 5. Order and duplicates stay as stored.
            try {
                ids.append(JsonRead::toInt(value, "a post id"));
            } catch (const std::runtime_error &) {
                qCDebug(lcPostSources) << key << "holds a value that is not a post id:" << value;
            }
        }
    } catch (const std::runtime_error &error) {
        qCWarning(lcPostSources) << error.what();
    }
    return ids;
}

// Replaces the whole list under the key, so callers must pass the earlier ids along with the new
// one. Duplicates are not removed, and an empty list is stored as an empty array.
void PostLocalDataSourceImpl::storeIds(const QString &key, const QList<int> &ids)
{
    QJsonArray list;
    for (int id : ids)
        list.append(id);
    LocalCache::storeList(*m_store, key, list);
}
