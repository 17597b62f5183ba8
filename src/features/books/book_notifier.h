#pragma once

#include "core/models/list_paging.h"
#include "core/models/load_status.h"
#include "core/usecases/load_waiters.h"
#include "core/usecases/result.h"
#include "features/books/book_records.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>

#include <map>

class BookLocalDataSource;
class GetBooks;
class GetBooksWithPinned;

// The book lists of the catalogue: each section's loaded books with its pinned books, filters
// and page counter, and the search page's results. Lives for the whole process, so a section
// reopened later shows its list without a new request.
//
// Each list pages through a ListPaging: one page at a time, counters moved only when an answer
// is applied (a failed or empty page leaves them, so the same page is asked for again next time).
// A filter replaces the section's list only when it succeeds; a page that was still on its way
// when the filter started is dropped, and so are the answers of a search that a newer search
// replaced.
class BookNotifier : public QObject
{
    Q_OBJECT
public:
    using Status = LoadStatus::Status;

    // None is owned; all must outlive the notifier.
    BookNotifier(GetBooks *getBooks, GetBooksWithPinned *getBooksWithPinned, BookLocalDataSource *local,
                 QObject *parent = nullptr);

    // The published state: the last filter's list (data), or its error. Starts as an empty list.
    Status status() const { return m_status; }
    const QList<BookEntityPtr> &state() const { return m_state; }
    QString errorMessage() const { return m_error; }

    // The section's entry, or null before its first successful fetch.
    const SectionBooks *sectionBooks(int sectionId) const;
    // The search page's results; the last search's until a new one starts.
    const SectionBooks &searchBooks() const { return m_search; }
    // The last search found nothing because the machine is offline (not because no book matched).
    bool searchOffline() const { return m_searchOffline; }
    // The paging of a section's list (counters from its first fetch on) and of the search.
    ListPaging *sectionPaging(int sectionId);
    ListPaging *searchPaging() { return &m_searchPaging; }

    // The section's books: its entry's when it has one (nothing is asked), else the first page
    // with the pinned books, which then becomes its entry and is cached. A second call while
    // the first is on its way waits for it. Throws "Failed to load books" when no entry results.
    QCoro::Task<QList<BookEntityPtr>> fetchBooksForSection(int sectionId);

    // The next page of `params.sectionId`, with the section's applied filters. Returns the
    // section's whole list after the page, or an empty list when nothing was applied (all
    // loaded, a page already on its way, a failure, offline, or a filter replaced the list).
    QCoro::Task<QList<BookEntityPtr>> getBooks(BookParams params);

    // Applies the four filter flags of `params` to its section: on success the section's list,
    // total and counter become the filtered first page's, and its filters the new ones. On
    // failure (offline included) nothing of the section changes and the error is published.
    // A filtered list is never cached. A filter that a newer one replaced ends with a failure.
    QCoro::Task<Result<QList<BookEntityPtr>>> filterBooks(BookParams params);

    // `params.nextPage` 0: a new search for `params.search` in `params.sectionId` (0: every
    // section), which replaces the results at once with an empty record; an answer replaces
    // them. Otherwise the next page of the current search (see searchNextPage). Failures change
    // nothing.
    QCoro::Task<> searchFun(BookParams params);
    // The next page of the current search, with the text that found its results.
    QCoro::Task<> searchNextPage();

Q_SIGNALS:
    void changed();
    // The entry of the section was created or its list, total or filters changed.
    void sectionChanged(int sectionId);
    void searchChanged();
    // A first fetch of the section ended (with or without an entry).
    void fetchFinished(int sectionId);

private:
    QCoro::Task<> cache(int sectionId);
    void publish(Status status, QList<BookEntityPtr> books = {}, QString error = {});

    GetBooks *m_getBooks;
    GetBooksWithPinned *m_getBooksWithPinned;
    BookLocalDataSource *m_local;

    Status m_status = Status::Data;
    QList<BookEntityPtr> m_state;
    QString m_error;

    QHash<int, SectionBooks> m_sections;
    std::map<int, ListPaging> m_paging;
    QSet<int> m_fetching;
    // Openings that wait for their section's first fetch on its way.
    LoadWaiters<int> m_fetchWaiters{this};
    SectionBooks m_search;
    bool m_searchOffline = false;
    ListPaging m_searchPaging{this};
};
