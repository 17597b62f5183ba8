/*
 * Describes the screens of the posts tab and of a single post opened from a link. postsTab sets
 * the tab, the sub-page and a stored reaction, after which the page loads its own posts. Scripts
 * made by onFirstCard wait for a card before they act on it, and the checks look for an item by
 * name in the visual tree and then ask whether the pictures are in. For the offline screen the
 * cache is filled while the network is still in use, and only then is connectivity turned off.
 */
#include "../screens.h"

#include "app/providers.h"
#include "core/network/network_info.h"
#include "core/network/network_providers.h"
#include "core/registry/provider_registry.h"
#include "core/registry/value_provider.h"
#include "core/services/preferences_store.h"
#include "features/posts/post_providers.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
// Finds an item by its objectName below `item`, delegates of views included.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    // Goes through childItems and not the QObject children, because a view's delegates hang in the
    // visual tree without being its QObject children. The search is depth first and includes
    // `item` itself, which must not be null.
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

bool shows(QQuickWindow *window, const QString &name)
{
    QQuickItem *root = window->contentItem();
    // Climbs to an item without a visual parent, so that the search covers the whole tree of the
    // window.
    while (root->parentItem())
        root = root->parentItem();
    // Tells only that the item exists; one that is hidden or scrolled out of view counts as well.
    return findItem(root, name) != nullptr;
}

// The posts tab with the feed (sub-page 0) or the new books (1); the installation has reacted
// to post 159 (the second of the feed, with four pictures).
void postsTab(int subPage)
{
    pageIndexProvider()->setValue(2);
    selectedPageProvider()->setValue(subPage);
    // Overwrites earlier reactions, so a heart set in a previous run does not show up in the
    // pictures.
    preferencesProvider()->setString(QStringLiteral("reacts"), QStringLiteral("[159]"));
}

bool feedShown(QQuickWindow *window)
{
    // The card is asked for first: before the feed has loaded there are no post pictures to wait
    // for, so the pictures alone would say nothing about the feed.
    return shows(window, QStringLiteral("postCard")) && picturesSettled(window);
}

// Runs `action(card model)` on the first card of the feed once it is there.
QString onFirstCard(const QString &action)
{
    // Tries every 100 ms, and a card whose postId is still 0 or undefined counts as not ready. The
    // timer is stopped before the action, so the action runs once; for toggleMenu a second run
    // would undo the first. The action sits inside the callback and can therefore use `m`, `card`
    // and `find`.
    return QStringLiteral(R"(
        function find(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) {
                const found = find(kids[i], name)
                if (found)
                    return found
            }
            return null
        }
        const timer = Qt.createQmlObject('import QtQuick; Timer { interval: 100; repeat: true }', root)
        timer.triggered.connect(function () {
            const card = find(root.contentItem, "postCard")
            if (!card || !card.cardModel.postId)
                return
            timer.stop()
            const m = card.cardModel
            %1
        })
        timer.start()
    )")
        .arg(action);
}

// The feed offline: the posts as the last online run left them in the cache.
void offlineFromTheCache()
{
    postsTab(0);
    // Runs the online load only when no posts are cached yet. The registry is then reset so that
    // the screen does not start with the providers of that load, and the tab is chosen again for
    // the new ones.
    if (!preferencesProvider()->contains(QStringLiteral("cached_posts"))) {
        QCoro::waitFor(postNotifierProvider()->build());
        ProviderRegistry::reset();
        postsTab(0);
    }
    // This has to come last. Were the connection reported as missing earlier, the load above could
    // not fill the cache.
    setConnectivityProbeForTests(std::make_unique<FixedConnectivityProbe>(), false);
}

QList<TourScreen> postsScreens()
{
    const QSize narrow(400, 800);
    // Captures nothing, so it can serve as a plain function like feedShown. It waits for the page
    // of the single post, since these screens do not show the feed.
    const auto single = [](QQuickWindow *window) {
        return shows(window, QStringLiteral("onePostPage")) && picturesSettled(window);
    };
    // Post 158: two pictures and a text longer than five lines.
    const QString openLongPost = QStringLiteral("Tool.pages.openPostLink('/posts/158')\n");
    QList<TourScreen> screens;
    screens << TourScreen{QStringLiteral("posts"),
                          QStringLiteral("the feed: posts with 1, 4, 2 and no pictures, links, one reacted to"),
                          QString(),
                          1500,
                          [] { postsTab(0); },
                          feedShown};
    screens << TourScreen{QStringLiteral("posts-narrow"),
                          QStringLiteral("the feed in a narrow window (400x800)"),
                          QString(),
                          1500,
                          [] { postsTab(0); },
                          feedShown,
                          {},
                          narrow};
    // The check sees only the card and its pictures, not whether the menu has opened.
    screens << TourScreen{QStringLiteral("posts-menu"),
                          QStringLiteral("the first post's picture menu opened"),
                          onFirstCard(QStringLiteral("m.toggleMenu()")),
                          1800,
                          [] { postsTab(0); },
                          feedShown};
    // Waits for the first card like the other scripts, but takes the pictures from index 1 of the
    // feed, the post with four of them. The 0 makes the gallery start at its first picture.
    screens << TourScreen{QStringLiteral("posts-gallery"), QStringLiteral("the gallery of a post with four pictures"),
                          onFirstCard(QStringLiteral("const second = find(root.contentItem, 'postsFeed')"
                                                     ".itemAtIndex(1).cardModel\n"
                                                     "Tool.showImageDialogList(second.imageLinks, 0)")),
                          1800, [] { postsTab(0); }};
    screens << TourScreen{QStringLiteral("posts-new-books"), QStringLiteral("the posts tab on its new-books sub-page"),
                          QString(), 800, [] { postsTab(1); }};
    screens << TourScreen{QStringLiteral("post-single"),
                          QStringLiteral("one post from a link (/posts/158): two pictures, a long text shortened"),
                          openLongPost,
                          1500,
                          {},
                          single};
    // Two scripts joined into one: openLongPost ends with a line break, so the statements of
    // onFirstCard begin on a line of their own.
    screens << TourScreen{QStringLiteral("post-single-text"),
                          QStringLiteral("the single post with its text in full"),
                          openLongPost + onFirstCard(QStringLiteral("m.toggleCollapsed()")),
                          1800,
                          {},
                          single};
    screens << TourScreen{QStringLiteral("post-single-narrow"),
                          QStringLiteral("one post from a link in a narrow window (400x800)"),
                          openLongPost,
                          1500,
                          {},
                          single,
                          {},
                          narrow};
    // Has no check, because feedShown would wait for a card while the answer to getPosts is held
    // back.
    screens << TourScreen{QStringLiteral("posts-loading"),
                          QStringLiteral("the feed while the first page loads"),
                          QString(),
                          800,
                          [] { postsTab(0); },
                          {},
                          {QStringLiteral("--delay"), QStringLiteral("getPosts=60000")}};
    screens << TourScreen{QStringLiteral("posts-offline"),
                          QStringLiteral("the feed offline, from the cache"),
                          QString(),
                          1500,
                          offlineFromTheCache,
                          feedShown};
    return screens;
}

const TourScreenList registered(70, postsScreens);
// The parts of a post card, shared by the feed and the single post. It stands above `controls`,
// which reads it while being built.
const QStringList kCard{"postCard", "postViews", "postReactCount", "postHeart", "postLinkButton", "postShare"};
// Only screens inside the tab add the sub-page buttons postsTab0 and postsTab1; the single post is
// a page of its own.
const TourControls controls{
    {"posts", kCard + QStringList{"postsTab0", "postsTab1"}},
    {"posts-narrow", kCard + QStringList{"postsTab0", "postsTab1"}},
    {"posts-menu", {"postDownloadImage", "postCopyText"}},
    {"posts-gallery", {"galleryPager", "galleryCounter"}},
    {"posts-new-books", {"postsTab0", "postsTab1", "newBookCard", "newBookDate"}},
    {"post-single", kCard},
    {"post-single-text", kCard},
    {"post-single-narrow", kCard},
    {"posts-loading", {"postsPlaceholder"}},
    {"posts-offline", kCard},
};
} // namespace
