#include "core/models/paged_view_model.h"

#include <algorithm>

bool PagedViewModel::nearEnd(qreal contentY, qreal contentHeight, qreal viewHeight)
{
    // Content 1000 high in a view of 400 ends at 600, so asking starts from 550.
    const qreal end = std::max<qreal>(0, contentHeight - viewHeight);
    return end - contentY <= pagingDistance;
}

bool PagedViewModel::tooShortToScroll(qreal contentHeight, qreal viewHeight)
{
    return viewHeight > 0 && contentHeight <= viewHeight;
}

void PagedViewModel::scrolled(qreal contentY, qreal contentHeight, qreal viewHeight)
{
    // Going back, or the content shrinking under the view, is not the reader asking.
    PagedList *list = paging();
    // Moves of half a pixel or less do not clear a stop.
    if (list && contentY > m_position + 0.5)
        list->readerAsked();
    m_position = contentY;
    if (nearEnd(contentY, contentHeight, viewHeight))
        ask(true);
}

// With both heights 0 the end is 0: 30 left becomes position -30, which is 30 from the end and
// within pagingDistance.
void PagedViewModel::scrolled(qreal distanceToEnd)
{
    // Less left below the view than before: the reader moved towards the end.
    scrolled(-distanceToEnd, 0, 0);
}

void PagedViewModel::laidOut(qreal contentHeight, qreal viewHeight)
{
    if (tooShortToScroll(contentHeight, viewHeight))
        ask(false);
}

void PagedViewModel::fetchMore()
{
    ask(false);
}

void PagedViewModel::askedForMore()
{
    if (PagedList *list = paging())
        list->readerAsked();
    ask(true);
}

void PagedViewModel::ask(bool nudgeAfter)
{
    const PagedList *list = paging();
    if (list && mayAsk() && list->canAsk())
        loadNextPage(nudgeAfter);
}
