#pragma once

#include "features/posts/post_records.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>

class ApiClient;
class PreferencesStore;

class PostRemoteDataSource
{
public:
    virtual ~PostRemoteDataSource() = default;

    // "getPosts" without fields: the answer object as it came ({"data", "total",
    // "current_page", …}). Throws "Failed to get posts" when the status is not 200, and throws
    // when the text is not a JSON object or no answer came.
    virtual QCoro::Task<QJsonObject> getPosts() = 0;
    // "getPosts" with "page": that page's posts. Throws as getPosts, and when a post cannot be read.
    virtual QCoro::Task<QList<PostModel>> getAnotherPost(int page) = 0;
    // "addReact" / "removeReact" with "id": whether the status was 200. Throws when no answer came.
    virtual QCoro::Task<bool> addReact(int id) = 0;
    virtual QCoro::Task<bool> removeReact(int id) = 0;
    // "addViews" with "ids[0]", "ids[1]", … in list order: whether the status was 200. Throws
    // when no answer came.
    virtual QCoro::Task<bool> addView(QList<int> ids) = 0;
    // "getBooks" with "new" = "1": the books in the order to show them. Throws "Failed to get
    // new books" when the status is not 200, and throws when the answer is not an array of objects.
    virtual QCoro::Task<QList<BookModel>> getNewBooks() = 0;
};

class PostRemoteDataSourceImpl final : public QObject, public PostRemoteDataSource
{
    Q_OBJECT
public:
    // `client` is not owned.
    explicit PostRemoteDataSourceImpl(ApiClient *client, QObject *parent = nullptr);

    QCoro::Task<QJsonObject> getPosts() override;
    QCoro::Task<QList<PostModel>> getAnotherPost(int page) override;
    QCoro::Task<bool> addReact(int id) override;
    QCoro::Task<bool> removeReact(int id) override;
    QCoro::Task<bool> addView(QList<int> ids) override;
    QCoro::Task<QList<BookModel>> getNewBooks() override;

private:
    ApiClient *m_client;
};

// What the installation keeps of the feed: the last posts seen (for when the machine is
// offline), the posts it has reacted to and the posts whose view it has reported.
class PostLocalDataSource
{
public:
    virtual ~PostLocalDataSource() = default;

    // Replaces the kept posts.
    virtual QCoro::Task<> cachePosts(QList<PostModel> posts) = 0;
    // An empty list when nothing was kept. Throws when the kept text cannot be read back.
    virtual QCoro::Task<QList<PostModel>> getCachedPosts() = 0;

    // The new books, under "cached_new_books"; replaced on each write, empty when never written.
    virtual QCoro::Task<> cacheBooks(QList<BookModel> books) = 0;
    // Throws when the kept text cannot be read back.
    virtual QCoro::Task<QList<BookModel>> getCachedBooks() = 0;

    // The ids under "reacts" and "views"; empty when never written. Elements that are not
    // whole numbers, and a text that is not a JSON array, are left out.
    virtual QList<int> reactedIds() const = 0;
    virtual QList<int> viewedIds() const = 0;
    // Kept at once; written to the disk on the store's worker.
    virtual void storeReactedIds(const QList<int> &ids) = 0;
    virtual void storeViewedIds(const QList<int> &ids) = 0;
};

// Keeps everything as JSON array text in the preferences store: "cached_posts", "reacts",
// "views", "cached_new_books".
class PostLocalDataSourceImpl final : public QObject, public PostLocalDataSource
{
    Q_OBJECT
public:
    // `store` is not owned.
    explicit PostLocalDataSourceImpl(PreferencesStore *store, QObject *parent = nullptr);

    QCoro::Task<> cachePosts(QList<PostModel> posts) override;
    QCoro::Task<QList<PostModel>> getCachedPosts() override;
    QCoro::Task<> cacheBooks(QList<BookModel> books) override;
    QCoro::Task<QList<BookModel>> getCachedBooks() override;
    QList<int> reactedIds() const override;
    QList<int> viewedIds() const override;
    void storeReactedIds(const QList<int> &ids) override;
    void storeViewedIds(const QList<int> &ids) override;

private:
    QList<int> readIds(const QString &key) const;
    void storeIds(const QString &key, const QList<int> &ids);

    PreferencesStore *m_store;
};
