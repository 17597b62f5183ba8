#include "features/posts/posts_page_model.h"

#include "core/registry/value_provider.h"
#include "features/posts/post_notifier.h"
#include "features/posts/post_providers.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPostSources)

PostsPageModel::PostsPageModel(QObject *parent) : PostsPageModel(postNotifierProvider(), selectedPageProvider(), parent)
{
}

PostsPageModel::PostsPageModel(PostNotifier *notifier, ValueProvider *selectedPage, QObject *parent)
    : PagedViewModel(parent), m_notifier(notifier), m_selectedPage(selectedPage)
{
    connect(m_notifier, &PostNotifier::changed, this, &PostsPageModel::viewChanged);
    connect(m_notifier->posts(), &EntityListModel::loadingChanged, this, &PostsPageModel::loadingMoreChanged);
    connect(m_selectedPage, &ValueProvider::valueChanged, this, &PostsPageModel::selectedPageChanged);
    // The feed loads the first time the posts tab shows it, and then stays for the process.
    m_notifier->ensureLoaded();
    m_notifier->reloadIfFailed(); // shown again after a first page that failed
    // The feed's view does not ask through the list model: it makes the delegates of a whole
    // page at once (its cache), which would ask for the next page before anyone scrolled.
}

PostsPageModel::~PostsPageModel() = default;

PostsPageModel::View PostsPageModel::view() const
{
    if (!m_notifier)
        return View::NoPosts;
    switch (m_notifier->status()) {
    case PostNotifier::Status::Loading:
        return View::Placeholder;
    case PostNotifier::Status::Error:
        return View::NoPosts;
    case PostNotifier::Status::Data:
        break;
    }
    return View::Feed;
}

EntityListModel *PostsPageModel::posts() const
{
    return m_notifier ? m_notifier->posts() : nullptr;
}

bool PostsPageModel::loadingMore() const
{
    return m_notifier && m_notifier->posts()->loading();
}

int PostsPageModel::selectedPage() const
{
    return m_selectedPage ? m_selectedPage->value().toInt() : 0;
}

// Values other than 0 and 1 are ignored. The change signal comes back from the provider through
// the connection made in the constructor.
void PostsPageModel::setSelectedPage(int page)
{
    if (m_selectedPage && (page == 0 || page == 1))
        m_selectedPage->setValue(page);
}

void PostsPageModel::setWindowWidth(qreal width)
{
    if (qFuzzyCompare(width, m_width))
        return;
    m_width = width;
    Q_EMIT windowWidthChanged();
}

// The width is not monotonic: 799 gives 500, 800 gives 400, and 1000 gives 500 again.
qreal PostsPageModel::feedWidthFor(qreal width)
{
    if (width <= 500)
        return width;
    if (width < 800)
        return 500;
    return width / 2;
}

PagedList *PostsPageModel::paging() const
{
    return m_notifier ? m_notifier->paging()->list() : nullptr;
}

bool PostsPageModel::mayAsk() const
{
    return m_notifier && m_notifier->status() == PostNotifier::Status::Data;
}

void PostsPageModel::loadNextPage(bool nudgeAfter)
{
    loadMore(nudgeAfter);
}

QCoro::Task<> PostsPageModel::loadMore(bool nudgeAfter)
{
    const int before = m_notifier->posts()->count();
    const QPointer<PostsPageModel> alive(this);
    const QPointer<PostNotifier> notifier = m_notifier;
    try {
        co_await m_notifier->getAnotherPost();
    } catch (const std::exception &error) {
        qCDebug(lcPostSources) << "a further page failed:" << error.what();
    }
    // The page may have closed while the page loaded.
    if (!alive || !notifier)
        co_return;
    if (nudgeAfter && notifier->posts()->count() > before)
        Q_EMIT nudge();
}
