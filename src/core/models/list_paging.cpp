/*
 * Runs a list's pages by ticket: a start call hands one out, and the applied or failed call that
 * brings it back updates the state, frees the PagedList and releases the waiters. A ticket that is
 * no longer current changes nothing.
 */
#include "core/models/list_paging.h"

// The predicate refuses further pages while a first page is awaited, as the old counters say
// nothing about the new list.
ListPaging::ListPaging(QObject *owner, bool bounded)
    : m_list([this] { return !m_first && (!m_bounded || m_count < m_total); }), m_waiters(owner), m_bounded(bounded)
{
}

void ListPaging::setCounters(int page, int total, qsizetype count)
{
    m_page = page;
    m_total = total;
    m_count = count;
}

void ListPaging::grew(qsizetype rows)
{
    m_count += rows;
    m_total += int(rows);
}

quint64 ListPaging::startFirst()
{
    // restart() must precede begin(), which returns 0 while a page is on its way.
    m_list.restart();
    m_waiters.release(0);
    m_first = true;
    m_emptied = false;
    m_ticket = m_list.begin();
    return m_ticket;
}

quint64 ListPaging::startNext()
{
    m_list.readerAsked();
    const quint64 ticket = m_list.start();
    if (ticket == 0)
        return 0;
    m_ticket = ticket;
    return ticket;
}

bool ListPaging::firstApplied(quint64 ticket, int page, int total, qsizetype count)
{
    if (!current(ticket) || !m_first)
        return false;
    setCounters(page, total, count);
    return finish(ticket, true);
}

bool ListPaging::nextApplied(quint64 ticket, qsizetype rows, qsizetype held, std::optional<int> total)
{
    if (!current(ticket) || m_first)
        return false;
    // An empty page after page 3 leaves the counter at 3, so page 4 is asked for again.
    if (rows > 0)
        ++m_page;
    m_count = held;
    if (total)
        m_total = *total;
    m_emptied = rows == 0;
    return finish(ticket, rows > 0);
}

bool ListPaging::failed(quint64 ticket)
{
    if (!current(ticket))
        return false;
    m_emptied = false;
    // A failed first page leaves the list before it, which has not failed.
    return finish(ticket, m_first);
}

bool ListPaging::finish(quint64 ticket, bool grew)
{
    // State settles before the release, so a waiter resuming at once finds no page in flight.
    m_first = false;
    const bool ended = m_list.finish(ticket, grew);
    m_waiters.release(0);
    return ended;
}
