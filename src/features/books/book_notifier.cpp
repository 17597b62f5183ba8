/*
 * Loads, pages, filters and searches the book lists through the two use cases, and keeps each
 * section's result in m_sections and the search's in m_search. A section must be fetched first:
 * getBooks and filterBooks work on the entry that fetchBooksForSection creates and give up without
 * one. Every request for a filter, a search or a further page takes a ticket from its ListPaging
 * before it waits, and its answer is applied only while that ticket is current. Since the object
 * may be destroyed while a request is on its way, a QPointer is tested once the answer arrives,
 * before a member is touched.
 */
#include "features/books/book_notifier.h"

#include "features/books/book_sources.h"
#include "features/books/book_use_cases.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <QPointer>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcBooks, "tovrel.books")

namespace {
const char *const kFailedToLoad = "Failed to load books";

// Given to a filterBooks caller whose answer was not applied because its ticket is no longer
// current or the notifier is gone; nothing is published with it.
std::shared_ptr<const Failure> superseded()
{
    return std::make_shared<const LocalFailure>(QStringLiteral("a newer filter replaced this one"));
}
} // namespace

BookNotifier::BookNotifier(GetBooks *getBooks, GetBooksWithPinned *getBooksWithPinned, BookLocalDataSource *local,
                           QObject *parent)
    : QObject(parent), m_getBooks(getBooks), m_getBooksWithPinned(getBooksWithPinned), m_local(local)
{
}

const SectionBooks *BookNotifier::sectionBooks(int sectionId) const
{
    // The pointer leads into the hash, and an insert may move the hash's values, so it must not be
    // kept across a wait or a change of m_sections.
    const auto found = m_sections.constFind(sectionId);
    return found == m_sections.cend() ? nullptr : &found.value();
}

ListPaging *BookNotifier::sectionPaging(int sectionId)
{
    // Makes the section's ListPaging on the first request and returns the same one later. std::map
    // keeps its nodes in place, so unlike a pointer from sectionBooks this one stays good across
    // waits.
    return &m_paging.try_emplace(sectionId, this).first->second;
}

QCoro::Task<QList<BookEntityPtr>> BookNotifier::fetchBooksForSection(int sectionId)
{
    const QPointer<BookNotifier> alive(this);
    // One first request per section: a second opening waits for the one on its way.
    while (m_fetching.contains(sectionId))
        co_await m_fetchWaiters.join(sectionId);
    // A waiter arrives here after the first request ended. It finds the entry if that request
    // succeeded; after a failure there is none, and it goes on to send a request of its own.
    if (const SectionBooks *entry = sectionBooks(sectionId))
        co_return entry->books;

    BookParams params;
    params.sectionId = sectionId;
    params.isPinned = true;
    // There is no wait between the loop's test and this insert, so of several resumed waiters only
    // one gets through and the others join again.
    m_fetching.insert(sectionId);
    const Result<BooksAnswer> result = co_await m_getBooksWithPinned->call(params);
    if (!alive)
        co_return QList<BookEntityPtr>{};
    // Removed before release(), since a resumed waiter tests m_fetching again and would otherwise
    // go back to waiting.
    m_fetching.remove(sectionId);
    if (!result.hasData()) {
        qCDebug(lcBooks) << "section" << sectionId << "could not be loaded:" << result.failure()->message();
        m_fetchWaiters.release(sectionId);
        Q_EMIT fetchFinished(sectionId);
        throw std::runtime_error(kFailedToLoad);
    }

    const BooksAnswer &answer = result.data();
    params.isPinned = false;
    SectionBooks entry(answer.books, answer.currentPage, params, answer.total);
    entry.pinned = answer.pinned.value_or(QList<BookEntityPtr>{});
    m_sections.insert(sectionId, entry);
    sectionPaging(sectionId)->setCounters(answer.currentPage, answer.total, answer.books.size());
    m_fetchWaiters.release(sectionId);
    Q_EMIT sectionChanged(sectionId);
    Q_EMIT fetchFinished(sectionId);
    co_await cache(sectionId);
    co_return answer.books;
}

QCoro::Task<QList<BookEntityPtr>> BookNotifier::getBooks(BookParams params)
{
    const int sectionId = params.sectionId;
    const SectionBooks *entry = sectionBooks(sectionId);
    if (!entry)
        co_return QList<BookEntityPtr>{};
    ListPaging *paging = sectionPaging(sectionId);
    const quint64 ticket = paging->startNext();
    if (!ticket)
        co_return QList<BookEntityPtr>{};

    const int page = paging->nextPage();
    BookParams query;
    query.sectionId = sectionId;
    // Without a filter the query carries the section and page only; with one, the next page must
    // use the same filters as the pages already listed.
    if (entry->params.anyFilter()) {
        query = entry->params;
        query.isPinned = false;
    }
    query.nextPage = page;

    const QPointer<BookNotifier> alive(this);
    const Result<QList<BookEntityPtr>> result = co_await m_getBooks->call(query);
    if (!alive)
        co_return QList<BookEntityPtr>{};
    // Tested before the result, so a failure that comes after a newer filter does not reach the
    // paging either.
    if (!paging->current(ticket)) {
        qCDebug(lcBooks) << "page" << page << "of section" << sectionId << "came after a filter; dropped";
        co_return QList<BookEntityPtr>{};
    }
    if (!result.hasData()) {
        qCDebug(lcBooks) << "page" << page << "of section" << sectionId << "failed:" << result.failure()->message();
        paging->failed(ticket);
        co_return QList<BookEntityPtr>{};
    }

    // Looked up again, because `entry` may dangle once another section was inserted during the
    // wait.
    SectionBooks &current = m_sections[sectionId];
    if (result.data().isEmpty()) {
        paging->nextApplied(ticket, 0, current.books.size());
        co_return QList<BookEntityPtr>{};
    }
    current.books.append(result.data());
    current.currentPage = page;
    current.params.nextPage = page;
    const QList<BookEntityPtr> books = current.books;
    const bool filtered = current.params.anyFilter();
    Q_EMIT sectionChanged(sectionId);
    paging->nextApplied(ticket, result.data().size(), books.size());
    // The cache keeps the section's real books only.
    if (!filtered)
        co_await cache(sectionId);
    co_return books;
}

QCoro::Task<Result<QList<BookEntityPtr>>> BookNotifier::filterBooks(BookParams params)
{
    using R = Result<QList<BookEntityPtr>>;
    const int sectionId = params.sectionId;
    const SectionBooks *entry = sectionBooks(sectionId);
    if (!entry)
        co_return R::failure(std::make_shared<const LocalFailure>(QStringLiteral("the section is not loaded")));

    BookParams query = entry->params.copyWithExceptKey(params);
    query.nextPage = 0;
    ListPaging *paging = sectionPaging(sectionId);
    const quint64 ticket = paging->startFirst();

    const QPointer<BookNotifier> alive(this);
    const Result<BooksAnswer> result = co_await m_getBooksWithPinned->call(query);
    // The order matters: `paging` belongs to the notifier and may be read only while that is
    // alive.
    if (!alive || !paging->current(ticket))
        co_return R::failure(superseded());
    if (!result.hasData()) {
        qCDebug(lcBooks) << "filtering section" << sectionId << "failed:" << result.failure()->message();
        paging->failed(ticket);
        publish(Status::Error, {}, QString::fromUtf8(kFailedToLoad));
        co_return R::failure(result.failure());
    }

    const BooksAnswer &answer = result.data();
    // `pinned` is left as the first fetch set it; the other parts of the entry follow the filter.
    SectionBooks &current = m_sections[sectionId];
    current.books = answer.books;
    current.total = answer.total;
    current.currentPage = answer.currentPage;
    current.params = query;
    current.params.nextPage = answer.currentPage;
    publish(Status::Data, answer.books);
    Q_EMIT sectionChanged(sectionId);
    paging->firstApplied(ticket, answer.currentPage, answer.total, answer.books.size());
    co_return R::success(answer.books);
}

QCoro::Task<> BookNotifier::searchFun(BookParams params)
{
    params.isPinned = false;
    const QPointer<BookNotifier> alive(this);

    if (params.nextPage == 0) {
        m_search = SectionBooks({}, 0, params, 0);
        m_searchOffline = false;
        // The new ticket makes the answer of an earlier search or page stale; the counters go to 0
        // along with the list.
        const quint64 ticket = m_searchPaging.startFirst();
        m_searchPaging.setCounters(0, 0, 0);
        Q_EMIT searchChanged();
        const Result<BooksAnswer> result = co_await m_getBooksWithPinned->call(params);
        if (!alive || !m_searchPaging.current(ticket))
            co_return;
        if (!result.hasData()) {
            qCDebug(lcBooks) << "search failed:" << result.failure()->message();
            m_searchOffline = result.failure()->offline();
            m_searchPaging.failed(ticket);
            co_return;
        }
        const BooksAnswer &answer = result.data();
        m_search.books = answer.books;
        m_search.currentPage = answer.currentPage;
        m_search.total = answer.total;
        m_search.params.nextPage = answer.currentPage;
        Q_EMIT searchChanged();
        m_searchPaging.firstApplied(ticket, answer.currentPage, answer.total, answer.books.size());
        co_return;
    }

    const quint64 ticket = m_searchPaging.startNext();
    if (!ticket)
        co_return;
    params.nextPage = m_searchPaging.nextPage();
    const Result<BooksAnswer> result = co_await m_getBooksWithPinned->call(params);
    if (!alive || !m_searchPaging.current(ticket))
        co_return;
    if (!result.hasData()) {
        qCDebug(lcBooks) << "page" << params.nextPage << "of the search failed:" << result.failure()->message();
        m_searchPaging.failed(ticket);
        co_return;
    }
    const QList<BookEntityPtr> &page = result.data().books;
    if (!page.isEmpty()) {
        m_search.books.append(page);
        m_search.currentPage = params.nextPage;
        m_search.params.nextPage = params.nextPage;
        Q_EMIT searchChanged();
    }
    m_searchPaging.nextApplied(ticket, page.size(), m_search.books.size());
}

QCoro::Task<> BookNotifier::searchNextPage()
{
    BookParams params = m_search.params;
    params.nextPage = m_searchPaging.nextPage();
    co_await searchFun(params);
}

QCoro::Task<> BookNotifier::cache(int sectionId)
{
    // Both callers pass a section that has an entry; operator[] would otherwise create an empty
    // one. The models are built before the wait, so later changes to the entry do not reach this
    // write.
    const SectionBooks &entry = m_sections[sectionId];
    co_await m_local->cacheBooks(BookEntityToModel::toModels(entry.books), BookEntityToModel::toModels(entry.pinned),
                                 sectionId);
}

void BookNotifier::publish(Status status, QList<BookEntityPtr> books, QString error)
{
    m_status = status;
    m_state = std::move(books);
    m_error = std::move(error);
    Q_EMIT changed();
}
