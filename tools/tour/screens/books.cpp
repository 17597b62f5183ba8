/*
 * Describes the tour's pictures of the book list and the book search, as a list of screens. A
 * screen pairs a script, which opens a page through Tool.pages, with a check on the window that
 * tells when that page can be pictured. Both checks go through settledPage, which reads the
 * loading flag of the page's model. The two namespace-scope objects at the end hand over the
 * screen list and the control names, keyed by screen name.
 */
#include "../screens.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {
// Section 2 of the stand-in service: 45 books, 3 of them pinned.
const QString kOpenBooks = QStringLiteral("Tool.pages.openBooks(2)");

// Opens the section, then, once its first page is shown, the filter sheet with "Books" ticked.
const QString kOpenFilter = QStringLiteral(R"(
    const page = Tool.pages.openBooks(2)
    function openSheet() {
        page.filterSheet.open()
        page.filterSheet.contentItem.item.model.book = true
    }
    if (!page.model.loading)
        openSheet()
    else
        page.model.flagsChanged.connect(function wait() {
            if (page.model.loading)
                return
            page.model.flagsChanged.disconnect(wait)
            openSheet()
        })
)");

// The search page of every section, searching once it has slid in.
QString searchFor(const QString &text)
{
    // The text lands unescaped inside a double-quoted script string, so it must hold no quote,
    // backslash or line break.
    return QStringLiteral("const page = Tool.pages.openBookSearch(0)\npage.searchFor(\"%1\")").arg(text);
}

// The page on top has finished its load (its model says so) and its pictures are in.
bool settledPage(QQuickWindow *window, const char *pageName, const char *flag)
{
    // findChild looks through the QObject children at any depth. Until the script has created the
    // page it returns null, which counts as not settled yet.
    auto *page = window->contentItem()->findChild<QQuickItem *>(QLatin1String(pageName));
    if (!page)
        return false;
    // The flag is read by name at run time. A property that does not exist reads as false, which
    // here means loaded, so a misspelt flag would end the wait too early.
    const QObject *model = page->property("model").value<QObject *>();
    return model && !model->property(flag).toBool() && picturesSettled(window);
}

bool booksShown(QQuickWindow *window)
{
    return settledPage(window, "booksPage", "loading");
}

bool searchShown(QQuickWindow *window)
{
    return settledPage(window, "bookSearchPage", "loading");
}

QList<TourScreen> booksScreens()
{
    // For books-loading the check is true at once: its answer to getBooks is held back, so
    // booksShown would stay false for as long as the placeholder is on show.
    return {
        {QStringLiteral("books"),
         QStringLiteral("a section's books with its pinned books"),
         kOpenBooks,
         900,
         {},
         booksShown},
        {QStringLiteral("books-narrow"),
         QStringLiteral("a section's books in a narrow window (400x800)"),
         kOpenBooks,
         900,
         {},
         booksShown,
         {},
         QSize(400, 800)},
        {QStringLiteral("books-filter"),
         QStringLiteral("the filter sheet with one box ticked"),
         kOpenFilter,
         1200,
         {},
         booksShown},
        {QStringLiteral("books-loading"),
         QStringLiteral("a section while its books load"),
         kOpenBooks,
         900,
         {},
         [](QQuickWindow *) { return true; },
         {QStringLiteral("--delay"), QStringLiteral("getBooks=60000")}},
        {QStringLiteral("books-empty"),
         QStringLiteral("a section without books"),
         QStringLiteral("Tool.pages.openBooks(12)"),
         900,
         {},
         booksShown},
        {QStringLiteral("search"),
         QStringLiteral("search results for a Kurdish query"),
         searchFor(QStringLiteral("ژیانی")),
         900,
         {},
         searchShown},
        {QStringLiteral("search-empty"),
         QStringLiteral("a search that finds nothing"),
         searchFor(QStringLiteral("ئەمە نییە")),
         900,
         {},
         searchShown},
    };
}

const TourScreenList registered(30, booksScreens);
// The keys repeat the names given in booksScreens, so a renamed screen has to be renamed here too.
const TourControls controls{
    {"books", {"filterButton", "booksSearchField", "pinnedStrip", "pinnedBookCard", "booksGrid", "bookCard"}},
    {"books-narrow", {"filterButton", "booksSearchField", "booksGrid", "bookCard"}},
    {"books-filter", {"bookFilter", "filterBook", "filterNamilka", "filterDownloads", "filterApply"}},
    {"books-loading", {"booksPlaceholder"}},
    {"books-empty", {"filterButton", "booksSearchField", "noBooks"}},
    {"search", {"searchField", "searchButton", "searchResults", "bookCard"}},
    {"search-empty", {"searchField", "searchButton", "searchNoBooks"}},
};
} // namespace
