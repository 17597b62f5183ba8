#pragma once

#include "core/usecases/result.h"
#include "features/posts/post_records.h"

#include <QCoroTask>
#include <QObject>

class NetworkInfo;
class PostLocalDataSource;
class PostRemoteDataSource;

// Each operation first asks whether the machine is online.
class PostRepository
{
public:
    virtual ~PostRepository() = default;

    // Online: the service's first page; a failed call (status, transport, text that is not an
    // object) gives ServerFailure. An answer that came but cannot be read as a first page (a
    // post that does not convert, "total" or "current_page" not a whole number) is thrown.
    // Offline: the cached posts, with their number as the total and page 1.
    virtual QCoro::Task<Result<PostFeedPage>> getPosts() = 0;
    // Online: that page's posts, or ServerFailure when anything fails. Offline: an empty list.
    virtual QCoro::Task<Result<QList<PostPtr>>> getAnotherPost(int page) = 0;
    // Online: true when the service took it, else ServerFailure. Offline: NetworkFailure.
    // A call that gets no answer at all throws.
    virtual QCoro::Task<Result<bool>> addReact(int id) = 0;
    virtual QCoro::Task<Result<bool>> removeReact(int id) = 0;
    virtual QCoro::Task<Result<bool>> addView(QList<int> ids) = 0;
    // Online: the service's new books, kept in the cache as they came; any failure gives
    // ServerFailure. Offline: the cached list (empty when none was kept).
    virtual QCoro::Task<Result<QList<BookEntityPtr>>> getNewBooks() = 0;
};

class PostRepositoryImpl final : public QObject, public PostRepository
{
    Q_OBJECT
public:
    // None of them is owned.
    PostRepositoryImpl(PostRemoteDataSource *remote, PostLocalDataSource *local, NetworkInfo *networkInfo,
                       QObject *parent = nullptr);

    QCoro::Task<Result<PostFeedPage>> getPosts() override;
    QCoro::Task<Result<QList<PostPtr>>> getAnotherPost(int page) override;
    QCoro::Task<Result<bool>> addReact(int id) override;
    QCoro::Task<Result<bool>> removeReact(int id) override;
    QCoro::Task<Result<bool>> addView(QList<int> ids) override;
    QCoro::Task<Result<QList<BookEntityPtr>>> getNewBooks() override;

    // The first-page answer {"data": [posts], "total": n, "current_page": n} read into a page.
    // Throws on anything else.
    static PostFeedPage readFirstPage(const QJsonObject &answer);

private:
    static Result<bool> accepted(bool tookIt);

    PostRemoteDataSource *m_remote;
    PostLocalDataSource *m_local;
    NetworkInfo *m_networkInfo;
};
