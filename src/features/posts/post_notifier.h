#pragma once

#include "core/models/entity_list_model.h"
#include "core/models/first_load.h"
#include "core/models/list_paging.h"
#include "core/models/load_status.h"
#include "features/posts/post_records.h"
#include "features/posts/post_use_cases.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>

class PostLocalDataSource;
class PostRepository;

// The feed's list model: one row per loaded post, in the service's order.
using PostList = EntityList<PostPtr>;

// The news feed: loaded once per process (from the service, or from the cache when offline),
// grown page by page, published as loading, data or error. It also records the installation's
// reactions and the views it has reported, and changes the counters of the held posts in place.
class PostNotifier : public QObject
{
    Q_OBJECT
public:
    using Status = LoadStatus::Status;

    // Neither is owned; both must outlive the notifier.
    PostNotifier(PostRepository *repository, PostLocalDataSource *local, QObject *parent = nullptr);

    Status status() const { return m_status; }
    // The published posts (empty until the first load ends). Its `loading` is set while a
    // further page is fetched.
    PostList *posts() const { return m_posts; }
    // The number of posts on the service, from the first page; 0 until then.
    int total() const { return m_paging.total(); }
    // The number of the last page applied to the list.
    int currentPage() const { return m_paging.page(); }
    // The feed's paging (the page models ask through it).
    ListPaging *paging() { return &m_paging; }

    // Starts the one load of the process if it has not started.
    void ensureLoaded();
    // Asks for the first page again when the last try failed and none runs (the tab shown
    // again, the service answering again).
    void reloadIfFailed();
    // The first page: publishes it (an empty list when the call failed, an error when the
    // answer could not be read), keeps it in the cache and reports its views first.
    QCoro::Task<QList<PostPtr>> build();
    // The page after the last one applied, appended to the list. The page counter moves only
    // when the page brought posts: a failed page, or an empty one (offline), is asked for again
    // next time. Does nothing while a page is on its way or when every post is held.
    QCoro::Task<> getAnotherPost();

    // Records a reaction to `post` (or withdraws it): true when the service took it. False
    // without any request when the installation has already reacted (or has not, for remove),
    // or when a reaction request for the same post id is already on its way. A call that gets
    // no answer at all throws. On success every held post with that id has its count moved.
    QCoro::Task<bool> addReact(PostPtr post);
    QCoro::Task<bool> removeReact(PostPtr post);
    // Reports the views of the posts the installation has not reported yet, once per post id.
    QCoro::Task<> addView(QList<PostPtr> posts);

    // A card shows `post`: its counters move with the feed's when a reaction to the same post
    // succeeds, whichever card asked. Only a weak reference is kept.
    void track(const PostPtr &post);

    // Whether "reacts" holds the post id.
    bool hasReacted(int postId) const;
    // Whether a reaction request for that post id is on its way.
    bool reactionInFlight(int postId) const { return m_reacting.contains(postId); }

Q_SIGNALS:
    void changed();
    // A counter or the reaction of the post with this id changed in place.
    void postChanged(int postId);
    void reactionInFlightChanged(int postId);

private:
    QCoro::Task<bool> react(PostPtr post, bool add);
    void publish(Status status, const QList<PostPtr> &posts = {});
    void touch(int postId);
    QCoro::Task<> cacheAll();
    // Every distinct post object held with that id: the feed's and the cards' that are still alive.
    QList<PostPtr> heldWithId(int postId);

    PostLocalDataSource *m_local;
    GetPostsUseCase m_getPosts;
    GetAnotherPostUseCase m_getAnotherPost;
    AddReactUseCase m_addReact;
    RemoveReactUseCase m_removeReact;
    AddViewUseCase m_addView;

    PostList *m_posts;
    FirstLoad m_load;
    Status m_status = Status::Loading;
    ListPaging m_paging{this};
    QSet<int> m_reacting;
    QSet<int> m_reportingViews;
    QList<std::weak_ptr<PostEntity>> m_tracked;
};

// The books most recently added to the library, loaded once per process when the new-books
// sub-page is first shown (from the service, or from the cache when offline). A failure
// publishes an empty list, asked again by reloadIfFailed().
class NewBooksNotifier : public QObject
{
    Q_OBJECT
public:
    using Status = LoadStatus::Status;

    // Not owned; must outlive the notifier.
    explicit NewBooksNotifier(PostRepository *repository, QObject *parent = nullptr);

    Status status() const { return m_status; }
    // In the service's order; empty unless the status is Data.
    const QList<BookEntityPtr> &books() const { return m_books; }

    // Starts the one load of the process if it has not started.
    void ensureLoaded();
    void reloadIfFailed();
    QCoro::Task<QList<BookEntityPtr>> build();

Q_SIGNALS:
    void changed();

private:
    void publish(Status status, QList<BookEntityPtr> books = {});

    GetNewBooksUseCase m_getNewBooks;
    FirstLoad m_load;
    Status m_status = Status::Loading;
    QList<BookEntityPtr> m_books;
};
