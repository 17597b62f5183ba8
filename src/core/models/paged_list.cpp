/*
 * Hands out rising tickets, one page at a time, and accepts only the latest back.
 */
#include "core/models/paged_list.h"

quint64 PagedList::start()
{
    if (!canAsk())
        return 0;
    m_inFlight = true;
    return ++m_ticket;
}

quint64 PagedList::begin()
{
    if (m_inFlight)
        return 0;
    m_inFlight = true;
    return ++m_ticket;
}

bool PagedList::finish(quint64 ticket, bool grew)
{
    if (ticket == 0 || ticket != m_ticket || !m_inFlight)
        return false;
    m_inFlight = false;
    m_stopped = !grew;
    return true;
}

void PagedList::restart()
{
    // With ticket 5 on its way this makes 6, so 5 is already stale before begin() returns 7.
    ++m_ticket;
    m_inFlight = false;
    m_stopped = false;
}
