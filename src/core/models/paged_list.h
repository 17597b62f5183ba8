#pragma once

#include <QtGlobal>

#include <functional>
#include <utility>

// When a paged list shown on a page asks for its next page. One page at a time, shared by
// whoever asks (the view nearing its end, a list too short to scroll, the reader); a page that
// brings nothing (it failed, came back empty or could not be read) stops the list, and only the
// reader asking again (opening the page, a filter, a search, scrolling or pressing towards the
// end) lets it ask once more. Nothing asks because the list's own height changed.
//
// The list's rows and counters stay with its notifier, which moves them only when a page is
// applied: `grew` says whether the page added rows.
class PagedList
{
public:
    // Whether the list as loaded has more to ask for (its count against its total).
    using HasMore = std::function<bool()>;

    explicit PagedList(HasMore hasMore = {}) : m_hasMore(std::move(hasMore)) {}
    void setHasMore(HasMore hasMore) { m_hasMore = std::move(hasMore); }

    bool inFlight() const { return m_inFlight; }
    // A page brought nothing and the reader has not asked again since.
    bool stopped() const { return m_stopped; }
    bool hasMore() const { return !m_hasMore || m_hasMore(); }
    bool canAsk() const { return !m_inFlight && !m_stopped && hasMore(); }

    // Starts the next page when it may be asked for: its ticket, or 0 when nothing starts.
    quint64 start();
    // Starts a page whatever the list's end says (a list's first page), unless one is on its way.
    quint64 begin();
    // The page of `ticket` ended, adding rows or not. False when a newer list (restart) came
    // between: the page's end changes nothing here.
    bool finish(quint64 ticket, bool grew);
    // The reader asked for more: a stopped list may ask once more.
    void readerAsked() { m_stopped = false; }
    // A new list (a filter, a search, the page opened anew): nothing stopped, and the end of a
    // page still on its way no longer counts.
    void restart();

private:
    HasMore m_hasMore;
    quint64 m_ticket = 0;
    bool m_inFlight = false;
    bool m_stopped = false;
};
