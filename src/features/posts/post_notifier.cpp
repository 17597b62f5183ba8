/*
 * Runs the news feed and the list of new books as coroutines that send a request, wait, and then
 * change the state the views read. A feed load goes from ensureLoaded() to build(), and
 * getAnotherPost() appends further pages; paging tickets let an overtaken answer be dropped. Both
 * pass their posts to addView(), while react() moves the counters of every object held for a post.
 * After a wait, a guarded pointer is tested before members are touched, because the notifier may
 * be gone by then.
 */
#include "features/posts/post_notifier.h"

#include "features/posts/post_repository.h"
#include "features/posts/post_sources.h"

#include <QLoggingCategory>
#include <QPointer>

#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcPostSources)

namespace {
// The "post" role hands out the shared pointer itself, so a card sees counters that are later
// changed in place. The other roles read the post when asked, which is why a row has to be
// refreshed after such a change.
QList<PostList::Role> postRoles()
{
    return {
        {"post", [](const PostPtr &p) { return QVariant::fromValue(p); }},
        {"postId", [](const PostPtr &p) { return p->id; }},
        {"content", [](const PostPtr &p) { return p->content; }},
        {"views", [](const PostPtr &p) { return p->views; }},
        {"react", [](const PostPtr &p) { return p->react; }},
        {"imageCount", [](const PostPtr &p) { return int(p->images.size()); }},
    };
}

QList<PostModel> modelsOf(const QList<PostPtr> &posts)
{
    QList<PostModel> models;
    models.reserve(posts.size());
    for (const PostPtr &post : posts)
        models.append(PostEntityToModel::toModel(*post));
    return models;
}
} // namespace

PostNotifier::PostNotifier(PostRepository *repository, PostLocalDataSource *local, QObject *parent)
    : QObject(parent), m_local(local), m_getPosts(repository), m_getAnotherPost(repository), m_addReact(repository),
      m_removeReact(repository), m_addView(repository), m_posts(new PostList(postRoles(), this))
{
}

void PostNotifier::ensureLoaded()
{
    // build() calls started() before its first wait, so a second call made while the load is
    // running no longer passes this test.
    if (m_load.notStarted())
        build(); // runs on by itself; its outcome arrives through changed()
}

// Acts only after a load that ended in failure, which includes a result without data even though
// the feed was then published as Data.
void PostNotifier::reloadIfFailed()
{
    if (m_load.failedAndIdle())
        build();
}

QCoro::Task<QList<PostPtr>> PostNotifier::build()
{
    m_load.started();
    publish(Status::Loading);

    // The registry may drop the notifier while a load waits (at exit, between tests).
    const QPointer<PostNotifier> alive(this);
    const quint64 ticket = m_paging.startFirst();
    // A further page still on its way when this load starts returns at its ticket test without
    // lowering the flag, so it is lowered here.
    m_posts->setLoading(false);
    QString problem;
    try {
        const NoParams none;
        Result<PostFeedPage> result = co_await m_getPosts.call(none);
        if (!alive || !m_paging.current(ticket))
            co_return QList<PostPtr>{};
        if (!result.hasData()) {
            // A failed first page is an empty feed, without a message.
            qCDebug(lcPostSources) << "no posts:" << result.failure()->message();
            m_paging.failed(ticket);
            m_load.ended(false);
            publish(Status::Data);
            co_return QList<PostPtr>{};
        }
        PostFeedPage page = std::move(result).data();
        QList<PostModel> models = modelsOf(page.posts);
        co_await m_local->cachePosts(std::move(models));
        if (!alive)
            co_return QList<PostPtr>{};
        // Nothing is published yet, so the first page keeps the counts the service sent.
        co_await addView(page.posts);
        if (!alive)
            co_return QList<PostPtr>{};
        // The feed's view may ask for the next page as soon as the first is shown.
        m_paging.firstApplied(ticket, page.currentPage, page.total, page.posts.size());
        m_load.ended(true);
        publish(Status::Data, page.posts);
        co_return page.posts;
    } catch (const std::exception &error) {
        if (!alive)
            co_return QList<PostPtr>{};
        m_paging.failed(ticket);
        problem = QString::fromUtf8(error.what());
    }
    qCDebug(lcPostSources) << "loading the posts failed:" << problem;
    m_load.ended(false);
    publish(Status::Error);
    co_return QList<PostPtr>{};
}

QCoro::Task<> PostNotifier::getAnotherPost()
{
    const quint64 ticket = m_paging.startNext();
    if (!ticket)
        co_return;
    m_posts->setLoading(true);
    const QPointer<PostNotifier> alive(this);
    const int page = m_paging.nextPage();
    try {
        Result<QList<PostPtr>> result = co_await m_getAnotherPost.call(page);
        if (!alive || !m_paging.current(ticket))
            co_return;
        if (!result.hasData() || result.data().isEmpty()) {
            // Nothing applied: the same page is asked for next time.
            qCDebug(lcPostSources) << "page" << page << "brought nothing"
                                   << (result.hasData() ? QString() : result.failure()->message());
            if (result.hasData())
                m_paging.nextApplied(ticket, 0, m_posts->count());
            else
                m_paging.failed(ticket);
            m_posts->setLoading(false);
            co_return;
        }
        const QList<PostPtr> fresh = std::move(result).data();
        // The append comes first because nextApplied() is given the count after it: 10 posts held
        // and 5 fresh ones report 5 and 15.
        m_posts->append(fresh);
        m_paging.nextApplied(ticket, fresh.size(), m_posts->count());
        m_posts->setLoading(false);
        if (m_status != Status::Data) {
            m_status = Status::Data;
            Q_EMIT changed();
        }
        // With the posts already in the list, addView() can raise their view counts, and
        // cacheAll() then passes the whole list on with the raised numbers.
        co_await addView(fresh);
        if (!alive)
            co_return;
        co_await cacheAll();
        if (!alive)
            co_return;
    } catch (...) {
        if (alive && m_paging.failed(ticket))
            m_posts->setLoading(false);
        throw;
    }
}

QCoro::Task<bool> PostNotifier::addReact(PostPtr post)
{
    return react(std::move(post), true);
}

QCoro::Task<bool> PostNotifier::removeReact(PostPtr post)
{
    return react(std::move(post), false);
}

bool PostNotifier::hasReacted(int postId) const
{
    return m_local->reactedIds().contains(postId);
}

// Both directions share this path. A call is refused when the stored state already equals the
// wanted one: adding with the id stored gives true == true, removing without it gives false ==
// false. The stored ids and the counters change only after the service has answered true.
QCoro::Task<bool> PostNotifier::react(PostPtr post, bool add)
{
    if (!post)
        co_return false;
    const int id = post->id;
    // One request per post at a time, whichever card asks.
    if (m_reacting.contains(id) || hasReacted(id) == add)
        co_return false;
    // Marked before the first wait, so a second tap finds the id here; while the notifier lives,
    // success and failure alike take it out again.
    m_reacting.insert(id);
    Q_EMIT reactionInFlightChanged(id);

    const QPointer<PostNotifier> alive(this);
    Result<bool> result;
    try {
        if (add)
            result = co_await m_addReact.call(id);
        else
            result = co_await m_removeReact.call(id);
    } catch (...) {
        if (alive) {
            m_reacting.remove(id);
            Q_EMIT reactionInFlightChanged(id);
        }
        throw;
    }
    if (!alive)
        co_return false;
    m_reacting.remove(id);
    Q_EMIT reactionInFlightChanged(id);
    if (!result.hasData() || !result.data())
        co_return false;

    // The feed and a page opened from a link may hold two objects of the same post.
    QList<PostPtr> held = heldWithId(id);
    // The caller's post may be neither in the feed nor tracked; adding it makes its count move
    // too. With a new reaction, two objects showing 4 both go to 5.
    if (!held.contains(post))
        held.append(post);
    for (const PostPtr &same : std::as_const(held))
        same->react += add ? 1 : -1;
    QList<int> ids = m_local->reactedIds();
    if (add)
        ids.append(id);
    else
        ids.removeOne(id);
    // Stored before touch() emits, so a listener that calls hasReacted() gets the new answer.
    m_local->storeReactedIds(ids);
    touch(id);
    co_return true;
}

QCoro::Task<> PostNotifier::addView(QList<PostPtr> posts)
{
    if (posts.isEmpty())
        co_return;
    const QList<int> viewed = m_local->viewedIds();
    // Collects ids that are not stored, not repeated and not being reported already: with 3
    // stored, posts 3, 5, 5 and 8 give 5 and 8. Null posts are skipped, and an empty outcome sends
    // no request.
    QList<int> fresh;
    for (const PostPtr &post : std::as_const(posts)) {
        if (post && !viewed.contains(post->id) && !fresh.contains(post->id) && !m_reportingViews.contains(post->id))
            fresh.append(post->id);
    }
    if (fresh.isEmpty())
        co_return;
    for (int id : std::as_const(fresh))
        m_reportingViews.insert(id);

    const QPointer<PostNotifier> alive(this);
    Result<bool> result;
    try {
        result = co_await m_addView.call(fresh);
    } catch (const std::exception &error) {
        // A view report that gets no answer is tried again the next time the posts load.
        qCDebug(lcPostSources) << "reporting views failed:" << error.what();
    }
    if (!alive)
        co_return;
    // Released before the result is looked at, so the ids of a refused or failed report can be
    // sent again.
    for (int id : std::as_const(fresh))
        m_reportingViews.remove(id);
    if (!result.hasData() || !result.data())
        co_return;

    const QList<PostPtr> &published = m_posts->items();
    for (int id : std::as_const(fresh)) {
        const auto found =
            std::find_if(published.cbegin(), published.cend(), [id](const PostPtr &p) { return p->id == id; });
        if (found == published.cend())
            continue;
        ++(*found)->views;
        m_posts->refreshRow(int(found - published.cbegin()));
        Q_EMIT postChanged(id);
    }
    // The list is read afresh, since an overlapping call may have stored ids during the wait;
    // appending to the earlier copy would lose them.
    QList<int> stored = m_local->viewedIds();
    stored.append(fresh);
    m_local->storeViewedIds(stored);
}

void PostNotifier::track(const PostPtr &post)
{
    if (!post)
        return;
    m_tracked.removeIf([](const std::weak_ptr<PostEntity> &weak) { return weak.expired(); });
    m_tracked.append(post);
}

// Compares pointers, not contents: two objects with the same id are both returned, while one that
// is in the feed and also tracked, perhaps more than once, appears once. Otherwise react() would
// move its count twice.
QList<PostPtr> PostNotifier::heldWithId(int postId)
{
    QList<PostPtr> held;
    for (const PostPtr &post : m_posts->items()) {
        if (post->id == postId && !held.contains(post))
            held.append(post);
    }
    for (const std::weak_ptr<PostEntity> &weak : std::as_const(m_tracked)) {
        const PostPtr post = weak.lock();
        if (post && post->id == postId && !held.contains(post))
            held.append(post);
    }
    return held;
}

// Without posts given, the list is emptied, as happens for Loading and Error. Status and list are
// both set before changed(), so its listeners find them in agreement.
void PostNotifier::publish(Status status, const QList<PostPtr> &posts)
{
    m_status = status;
    m_posts->replace(posts);
    Q_EMIT changed();
}

void PostNotifier::touch(int postId)
{
    m_posts->refreshWhere([postId](const PostPtr &p) { return p->id == postId; });
    Q_EMIT postChanged(postId);
}

QCoro::Task<> PostNotifier::cacheAll()
{
    QList<PostModel> models = modelsOf(m_posts->items());
    co_await m_local->cachePosts(std::move(models));
}

NewBooksNotifier::NewBooksNotifier(PostRepository *repository, QObject *parent)
    : QObject(parent), m_getNewBooks(repository)
{
}

void NewBooksNotifier::ensureLoaded()
{
    if (m_load.notStarted())
        build(); // runs on by itself; its outcome arrives through changed()
}

void NewBooksNotifier::reloadIfFailed()
{
    if (m_load.failedAndIdle())
        build();
}

QCoro::Task<QList<BookEntityPtr>> NewBooksNotifier::build()
{
    m_load.started();
    publish(Status::Loading);
    const QPointer<NewBooksNotifier> alive(this);
    QString problem;
    try {
        const NoParams none;
        Result<QList<BookEntityPtr>> result = co_await m_getNewBooks.call(none);
        if (!alive)
            co_return QList<BookEntityPtr>{};
        QList<BookEntityPtr> books = result.hasData() ? std::move(result).data() : QList<BookEntityPtr>{};
        // A result without data is published as an empty list with status Data, yet ends the load
        // as failed, so reloadIfFailed() can ask again.
        m_load.ended(result.hasData());
        publish(Status::Data, books);
        co_return books;
    } catch (const std::exception &error) {
        if (!alive)
            co_return QList<BookEntityPtr>{};
        problem = QString::fromUtf8(error.what());
    }
    // An unreadable cache.
    qCDebug(lcPostSources) << "loading the new books failed:" << problem;
    m_load.ended(false);
    publish(Status::Error);
    co_return QList<BookEntityPtr>{};
}

void NewBooksNotifier::publish(Status status, QList<BookEntityPtr> books)
{
    m_status = status;
    m_books = std::move(books);
    Q_EMIT changed();
}
