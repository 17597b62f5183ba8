#pragma once

#include "core/models/paged_list.h"
#include "core/usecases/load_waiters.h"

#include <QObject>

#include <optional>

// The paging of one list a notifier holds: the counter of the last page applied, the total the
// service gave, the rows held, the page on its way (one at a time, shared by whoever asks: a
// second asker waits for it with `landed()`), and the list's end. A page that brings nothing
// ends the list (an empty page) or stops it (a failure, an unreadable answer) until someone asks
// again; a list whose rows reach its total has ended for good.
//
// The counters move only when a page is applied. A new list (an opening, a filter, a search)
// starts with startFirst(): the page of the list before no longer counts, and nothing further is
// asked for until the new first page is applied or fails.
//
// Automatic askers (a view nearing its end, a list too short to scroll) ask only when canAsk();
// the notifier's own next-page calls are the reader asking (startNext clears a stop).
class ListPaging
{
public:
    // `owner` resumes the waiters; a list without a total (older messages) is never `bounded`.
    explicit ListPaging(QObject *owner, bool bounded = true);
    ListPaging(const ListPaging &) = delete;
    ListPaging &operator=(const ListPaging &) = delete;

    // For the page models that ask through it (PagedViewModel::paging).
    PagedList *list() { return &m_list; }
    const PagedList *list() const { return &m_list; }

    int page() const { return m_page; }
    int nextPage() const { return m_page + 1; }
    int total() const { return m_total; }
    qsizetype count() const { return m_count; }
    bool inFlight() const { return m_list.inFlight(); }
    // A new list's first page is on its way (a filter, a search).
    bool firstInFlight() const { return inFlight() && m_first; }
    // A further page is on its way.
    bool nextInFlight() const { return inFlight() && !m_first; }
    bool canAsk() const { return m_list.canAsk(); }
    // The last page failed and nobody asked again since.
    bool stopped() const { return m_list.stopped() && !m_emptied; }
    // Every row is held, or the last page came back empty and nobody asked again since.
    bool ended() const { return (m_bounded && m_count >= m_total) || (m_emptied && m_list.stopped()); }

    // The counters of a list that came whole from elsewhere (a cache, a page applied apart).
    void setCounters(int page, int total, qsizetype count);
    // Rows that joined the list apart from paging (a ticket written here): count and total move.
    void grew(qsizetype rows);

    // A new list's first page: its ticket. Drops the page on its way; waits for nothing.
    quint64 startFirst();
    // The next page, asked for by whoever calls (a stop is cleared): its ticket, or 0 when a page
    // is on its way or every row is held.
    quint64 startNext();

    // The first page of `ticket` came: the list's counters are the answer's. False when a newer
    // list came between (nothing may be applied then).
    bool firstApplied(quint64 ticket, int page, int total, qsizetype count);
    // Apply the page's rows (and tell the views) before calling this: while the page is on its
    // way, views that ask as rows arrive start nothing.
    // A further page of `ticket` came with `rows` rows (0: an empty page, which ends the list
    // until someone asks again) and the list now holds `held`; the counter moves to the page asked
    // for when rows came, and the total follows the answer's when it gives one. False when a
    // newer list came between.
    bool nextApplied(quint64 ticket, qsizetype rows, qsizetype held, std::optional<int> total = {});
    // The page of `ticket` failed or could not be read: nothing moves; the list stops. A failed
    // first page leaves the list before it as it was, not stopped. False when a newer list came
    // between.
    bool failed(quint64 ticket);
    // Whether `ticket` is still the page the list waits for.
    bool current(quint64 ticket) const { return ticket != 0 && ticket == m_ticket && inFlight(); }

    // Waits until the page on its way landed (applied, failed or dropped).
    LoadWaiters<int>::Join landed() { return m_waiters.join(0); }

private:
    bool finish(quint64 ticket, bool grew);

    PagedList m_list;
    LoadWaiters<int> m_waiters;
    bool m_bounded;
    quint64 m_ticket = 0;
    bool m_first = false;
    bool m_emptied = false;
    int m_page = 0;
    int m_total = 0;
    qsizetype m_count = 0;
};
