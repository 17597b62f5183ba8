/*
 * Registers the tour's author pages: own books, translated books, a list still loading and an
 * author with no books. Each screen opens its page through a short QML call, and the tour then
 * polls authorShown until the page's list and pictures are in. The loading screen is the
 * exception: it delays the service and counts as ready at once.
 */
#include "../screens.h"

#include "core/registry/value_provider.h"
#include "features/authors/author_providers.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {
// Opens an author's page of the stand-in service. Author 1 has more than four pages of own
// books; 13 only translates.
QString openAuthor(int id, const QString &name)
{
    // The name lands inside a double-quoted string of the script, so it must contain no double
    // quote or backslash.
    return QStringLiteral("Tool.pages.openAuthor(%1, \"%2\")").arg(id).arg(name);
}

// The tab the next author page opens on.
std::function<void()> chooseTab(int tab)
{
    // The provider is looked up when the function runs, not when the list is built, because the
    // tour resets the registry before each screen.
    return [tab] { selectedAuthorPageProvider()->setValue(tab); };
}

// The author page on top has ended its list's first load and its pictures are in.
bool authorShown(QQuickWindow *window)
{
    auto *area = window->contentItem()->findChild<QQuickItem *>(QStringLiteral("authorBookPage"));
    if (!area)
        return false;
    // A null model means the page is not ready yet. Both flags are needed: loading alone is also
    // false before the first request starts.
    const QObject *model = area->property("model").value<QObject *>();
    return model && model->property("loadedOnce").toBool() && !model->property("loading").toBool() &&
           picturesSettled(window);
}

QList<TourScreen> authorsScreens()
{
    // Shared by three screens. For the loading one the answer is held back 60000 ms, far beyond
    // the tour's 10 s limit, so waiting with authorShown would only waste that time.
    const QString own = openAuthor(1, QStringLiteral("ئارام کەریم"));
    return {
        {QStringLiteral("author"), QStringLiteral("an author's own books"), own, 900, {}, authorShown},
        {QStringLiteral("author-narrow"),
         QStringLiteral("an author's own books in a narrow window (400x800)"),
         own,
         900,
         {},
         authorShown,
         {},
         QSize(400, 800)},
        {QStringLiteral("author-translated"), QStringLiteral("the books an author translated"),
         openAuthor(13, QStringLiteral("ئاسۆ ڕەحیم")), 900, chooseTab(1), authorShown},
        {QStringLiteral("author-loading"),
         QStringLiteral("an author's page while the first page of books loads"),
         own,
         900,
         {},
         [](QQuickWindow *) { return true; },
         {QStringLiteral("--delay"), QStringLiteral("getAuthorBooks=60000")}},
        {QStringLiteral("author-empty"),
         QStringLiteral("an author without books of their own"),
         openAuthor(13, QStringLiteral("ئاسۆ ڕەحیم")),
         900,
         {},
         authorShown},
    };
}

const TourScreenList registered(60, authorsScreens);
// The keys must equal the screen names above exactly; a misspelt key matches no screen, and its
// controls would go unchecked without a message.
const TourControls controls{
    {"author", {"authorOwnTab", "authorTranslatedTab", "authorBooksGrid", "bookCard"}},
    {"author-narrow", {"authorOwnTab", "authorTranslatedTab", "authorBooksGrid", "bookCard"}},
    {"author-translated", {"authorOwnTab", "authorTranslatedTab", "authorBooksGrid", "bookCard"}},
    {"author-loading", {"authorPlaceholder"}},
    {"author-empty", {"authorOwnTab", "authorTranslatedTab", "authorNoBooks"}},
};
} // namespace
