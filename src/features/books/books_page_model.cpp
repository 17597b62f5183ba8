/*
 * Backs the filter sheet, the section page and the search page with lists held by one shared book
 * notifier. The page models start the notifier's coroutines, then copy its lists into their own
 * list models and signal the change. A page can close while a request is out, so each coroutine
 * keeps a QPointer to its model and tests it before touching a member. Filters and searches also
 * take a number from a counter, so a request overtaken by a newer one changes nothing when it
 * ends. The filter sheet edits only a draft, which takes effect once the page applies it.
 */
#include "features/books/books_page_model.h"

#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "core/services/language.h"
#include "features/books/book_providers.h"
#include "features/sections/section_providers.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBooksPage, "tovrel.books.page")

namespace {
const QString kKurdish = QStringLiteral("کوردی");

QString sectionNameOf(int sectionId)
{
    const std::optional<SectionEntity> section = findSection(sectionId);
    return section ? section->name : QString();
}
} // namespace

qreal BookPageRules::searchFieldWidthFor(qreal windowWidth)
{
    // A width of 1020 gives 510 and 510 gives 255, while 509 gives 0.
    return windowWidth >= 510 ? windowWidth / 2 : 0;
}

BookFilterModel::BookFilterModel(QObject *parent) : QObject(parent)
{
}

// Runs in full even for the id already set, so ticks that were not applied are dropped and the
// draft starts again from the section's applied filters.
void BookFilterModel::setSectionId(int sectionId)
{
    m_sectionId = sectionId;
    const std::optional<SectionEntity> section = findSection(sectionId);
    m_showBadini = section && section->language == kKurdish;
    m_draft = BookParams{};
    if (const SectionBooks *entry = bookNotifierProvider()->sectionBooks(sectionId))
        m_draft = entry->params;
    // Set after the copy, which replaces the whole draft, its section id included.
    m_draft.sectionId = sectionId;
    Q_EMIT changed();
}

void BookFilterModel::setBadini(bool on)
{
    m_draft.isBadini = on;
    Q_EMIT changed();
}

void BookFilterModel::setBook(bool on)
{
    m_draft.isBook = on;
    m_draft.isNamilka = false;
    Q_EMIT changed();
}

// The counterpart of setBook: turning this box on or off clears the book box, so both can be off
// but never both on.
void BookFilterModel::setNamilka(bool on)
{
    m_draft.isNamilka = on;
    m_draft.isBook = false;
    Q_EMIT changed();
}

void BookFilterModel::setByDownloads(bool on)
{
    m_draft.orderByDownloadNumber = on;
    Q_EMIT changed();
}

BookParams BookFilterModel::params() const
{
    // Starts from fresh params rather than a copy of the draft, which may carry the search text or
    // page number of the applied ones; only the section and the four filters go out.
    BookParams params;
    params.sectionId = m_sectionId;
    // A box that is not offered is not ticked.
    params.isBadini = m_showBadini && m_draft.isBadini;
    params.isBook = m_draft.isBook;
    params.isNamilka = m_draft.isNamilka;
    params.orderByDownloadNumber = m_draft.orderByDownloadNumber;
    return params;
}

BooksPageModel::BooksPageModel(QObject *parent)
    : PagedViewModel(parent), m_notifier(bookNotifierProvider()), m_books(new BookListModel(this)),
      m_pinned(new BookListModel(this))
{
    // The notifier serves all sections, so changes to the others are passed over here.
    connect(m_notifier, &BookNotifier::sectionChanged, this, [this](int sectionId) {
        if (sectionId == m_sectionId)
            syncLists();
    });
    // The section's name and the cards' section lines follow the section list.
    connect(sectionNotifierProvider(), &SectionNotifier::changed, this, [this] {
        Q_EMIT sectionChanged();
        // The test accepts every book, since a change in the section list can alter the section
        // line of any card.
        m_books->refreshWhere([](const BookEntityPtr &) { return true; });
        m_pinned->refreshWhere([](const BookEntityPtr &) { return true; });
    });
    connect(clientProvider(), &ApiClient::reachedAgain, this, &BooksPageModel::reopenIfFailed);
    connect(languageProvider(), &LanguageController::changed, this, &BooksPageModel::flagsChanged);
}

void BooksPageModel::setSectionId(int sectionId)
{
    // 0 means that no section is set yet. Once one is, the id stays fixed for the life of the
    // model, so this setter starts the first fetch only once.
    if (m_sectionId != 0 || sectionId == 0)
        return;
    m_sectionId = sectionId;
    Q_EMIT sectionChanged();
    // The returned task is dropped: a QCoro task starts at once and runs on without its handle.
    // The same holds for the other coroutines started from plain methods here.
    open();
}

QString BooksPageModel::sectionName() const
{
    return sectionNameOf(m_sectionId);
}

int BooksPageModel::total() const
{
    const SectionBooks *entry = m_notifier->sectionBooks(m_sectionId);
    return entry ? entry->total : 0;
}

void BooksPageModel::setWindowWidth(qreal width)
{
    if (qFuzzyCompare(width, m_width))
        return;
    m_width = width;
    Q_EMIT windowWidthChanged();
}

QCoro::Task<> BooksPageModel::open()
{
    const QPointer<BooksPageModel> alive(this);
    const int sectionId = m_sectionId;
    bool failed = false;
    try {
        co_await m_notifier->fetchBooksForSection(sectionId);
    } catch (const std::exception &error) {
        // The page may be gone by now: only what this frame holds is read.
        qCDebug(lcBooksPage) << "section" << sectionId << "did not open:" << error.what();
        failed = true;
    }
    if (!alive)
        co_return;
    // A failure says so in place of the books, and the section is asked again when the page
    // is opened again or the service answers again.
    m_opening = false;
    // Must come before syncLists, which clears the flag when the notifier holds an entry for the
    // section: a failed fetch then shows those books instead of the failure text.
    m_openFailed = failed;
    syncLists();
    Q_EMIT flagsChanged();
}

// Acts only after a failed opening. Raising `m_opening` before the new request brings the
// placeholder back and turns away a repeated signal while that request is out.
void BooksPageModel::reopenIfFailed()
{
    if (!m_openFailed || m_opening)
        return;
    m_openFailed = false;
    m_opening = true;
    Q_EMIT flagsChanged();
    open();
}

QString BooksPageModel::noBooksText() const
{
    return languageProvider()->t(m_openFailed ? QStringLiteral("هیچ داتایەک نیە") : QStringLiteral("هیچ کتێبێک نیە"));
}

bool BooksPageModel::loadingMore() const
{
    const PagedList *list = paging();
    // The section's paging list can also be in flight for the opening or a filter; ruling those
    // out leaves only the fetch of a further page.
    return list && list->inFlight() && !m_opening && !m_filterRunning;
}

PagedList *BooksPageModel::paging() const
{
    if (m_sectionId == 0)
        return nullptr;
    return m_notifier->sectionPaging(m_sectionId)->list();
}

void BooksPageModel::loadNextPage(bool nudgeAfter)
{
    nextPage(nudgeAfter);
}

QCoro::Task<> BooksPageModel::nextPage(bool nudgeAfter)
{
    const qsizetype before = m_books->items().size();
    BookParams params;
    params.sectionId = m_sectionId;
    const QPointer<BooksPageModel> alive(this);
    // The task is started first and awaited later, so that flagsChanged goes out when the request
    // is already under way and loadingMore can read true.
    QCoro::Task<QList<BookEntityPtr>> page = m_notifier->getBooks(params);
    Q_EMIT flagsChanged();
    co_await std::move(page);
    if (!alive)
        co_return;
    syncLists();
    Q_EMIT flagsChanged();
    // Going from 20 books to 40 sends the nudge; staying at 20 does not. A running filter replaces
    // the list, so a change in its length then says nothing about this page.
    if (nudgeAfter && m_books->items().size() > before && !m_filterRunning)
        Q_EMIT nudge();
}

void BooksPageModel::applyFilter(BookFilterModel *filter)
{
    if (filter)
        applyFilter(filter->params());
}

void BooksPageModel::applyFilter(const BookParams &filter)
{
    // A filter is dropped while the section opens, but one sent while another filter runs is taken
    // and overtakes it.
    if (m_opening)
        return;
    runFilter(filter);
}

QCoro::Task<> BooksPageModel::runFilter(BookParams filter)
{
    filter.sectionId = m_sectionId;
    const quint64 token = ++m_filterToken;
    m_filterRunning = true;
    Q_EMIT flagsChanged();
    const QPointer<BooksPageModel> alive(this);
    const Result<QList<BookEntityPtr>> result = co_await m_notifier->filterBooks(filter);
    // If filter 1 is still out when filter 2 starts, the counter stands at 2 and the end of 1
    // leaves here, with `m_filterRunning` still true for 2. `alive` is tested first because the
    // counter is a member.
    if (!alive || token != m_filterToken)
        co_return;
    m_filterRunning = false;
    if (result.hasData())
        m_openFailed = false;
    syncLists();
    Q_EMIT flagsChanged();
    if (!result.hasData()) {
        const bool offline = result.failure() && result.failure()->offline();
        Q_EMIT message(languageProvider()->t(offline ? QStringLiteral("ئینتەرنێت بەردەست نیە")
                                                     : QStringLiteral("کێشەیەک ڕوویدا")));
    }
}

void BooksPageModel::syncLists()
{
    const SectionBooks *entry = m_notifier->sectionBooks(m_sectionId);
    // With no entry for the section, the lists and the failure flag stay as they are.
    if (!entry)
        return;
    m_openFailed = false; // the section came, by whichever request
    m_books->sync(entry->books);
    m_pinned->sync(entry->pinned);
    Q_EMIT listsChanged();
    Q_EMIT flagsChanged();
}

BookSearchModel::BookSearchModel(QObject *parent)
    : PagedViewModel(parent), m_notifier(bookNotifierProvider()), m_results(new BookListModel(this))
{
    connect(m_notifier, &BookNotifier::searchChanged, this, &BookSearchModel::syncResults);
    connect(languageProvider(), &LanguageController::changed, this, &BookSearchModel::changed);
    connect(sectionNotifierProvider(), &SectionNotifier::changed, this,
            [this] { m_results->refreshWhere([](const BookEntityPtr &) { return true; }); });
    // Picks up results the notifier already holds, as no signal announces them to a new model.
    syncResults();
}

// Starts no search; the new section counts from the next one.
void BookSearchModel::setSectionId(int sectionId)
{
    if (sectionId == m_sectionId)
        return;
    m_sectionId = sectionId;
    Q_EMIT sectionChanged();
}

BookSearchModel::Body BookSearchModel::body() const
{
    // The order matters: a new search hides the old results behind the placeholder, while a
    // further page leaves them in view. Results come before the `m_searched` test, so a page that
    // has not searched yet can still show earlier ones.
    if (loading() && !loadingMore())
        return Body::Placeholder;
    if (!m_results->isEmpty())
        return Body::Results;
    return m_searched ? Body::NoBooks : Body::Nothing;
}

int BookSearchModel::total() const
{
    return m_notifier->searchBooks().total;
}

QString BookSearchModel::resultLine() const
{
    const LanguageController *language = languageProvider();
    return language->t(QStringLiteral("ئەنجامی گەڕان")) + QLatin1Char(' ') + QString::number(total()) +
           QLatin1Char(' ') + language->t(QStringLiteral("کتێب"));
}

QString BookSearchModel::noBooksText() const
{
    return languageProvider()->t(m_notifier->searchOffline() ? QStringLiteral("ئینتەرنێت بەردەست نیە")
                                                             : QStringLiteral("هیچ کتێبێک نەدۆزرایەوە"));
}

void BookSearchModel::setWindowWidth(qreal width)
{
    if (qFuzzyCompare(width, m_width))
        return;
    m_width = width;
    Q_EMIT windowWidthChanged();
}

void BookSearchModel::search(const QString &text)
{
    runSearch(text);
}

QCoro::Task<> BookSearchModel::runSearch(QString text)
{
    const quint64 token = ++m_searchToken;
    m_searched = true;
    m_searchRunning = true;
    Q_EMIT changed();
    BookParams params;
    params.search = text;
    params.sectionId = m_sectionId;
    const QPointer<BookSearchModel> alive(this);
    co_await m_notifier->searchFun(params);
    // An overtaken search leaves `m_searchRunning` set, since the newer one is still out and will
    // clear it.
    if (!alive || token != m_searchToken)
        co_return;
    m_searchRunning = false;
    syncResults();
}

bool BookSearchModel::loadingMore() const
{
    return !m_searchRunning && m_notifier->searchPaging()->nextInFlight();
}

PagedList *BookSearchModel::paging() const
{
    return m_notifier->searchPaging()->list();
}

void BookSearchModel::loadNextPage(bool nudgeAfter)
{
    nextPage(nudgeAfter);
}

QCoro::Task<> BookSearchModel::nextPage(bool nudgeAfter)
{
    const qsizetype before = m_results->items().size();
    // Read without raising it, as a further page belongs to the current search. If a new search
    // moves the counter from 4 to 5 meanwhile, this page ends without syncing or nudging.
    const quint64 token = m_searchToken;
    const QPointer<BookSearchModel> alive(this);
    QCoro::Task<> page = m_notifier->searchNextPage();
    Q_EMIT changed();
    co_await std::move(page);
    if (!alive || token != m_searchToken)
        co_return;
    syncResults();
    if (nudgeAfter && m_results->items().size() > before)
        Q_EMIT nudge();
}

void BookSearchModel::syncResults()
{
    m_results->sync(m_notifier->searchBooks().books);
    Q_EMIT changed();
}
