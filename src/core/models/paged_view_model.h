#pragma once

#include "core/models/paged_list.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The base of a page's view-model over a paged list: what the page's scrolling area tells it
// (where the reader scrolled, whether the list is too short to scroll, a wheel turn at the end)
// and when the next page is asked for. Automatic asking (near the end, a short list, fetchMore) goes through the list's
// PagedList and so stops after a page that brought nothing; the reader moving further towards the end, or turning the
// wheel on a short list, lets it ask once more. The subclass says which list pages (paging()) and starts the page.
class PagedViewModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // How far the list moves on after a page came in, and in how many milliseconds.
    Q_PROPERTY(qreal nudgeDistance MEMBER kNudgeDistance CONSTANT)
    Q_PROPERTY(int nudgeMs MEMBER kNudgeMs CONSTANT)
public:
    // How close to its end (in pixels) the list may come before the next page is asked for; also
    // how far it moves on after a page came in.
    static constexpr qreal pagingDistance = 50;
    static constexpr int nudgeMilliseconds = 300;

    using QObject::QObject;

    // Whether a scroll position is close enough to the end to ask for the next page.
    static bool nearEnd(qreal contentY, qreal contentHeight, qreal viewHeight);
    // Whether a list is too short to be scrolled at all.
    static bool tooShortToScroll(qreal contentHeight, qreal viewHeight);

    // The list's scroll position changed: further along than before is the reader asking; near
    // the end, the next page is asked for and the list moves on a little once it is in.
    Q_INVOKABLE void scrolled(qreal contentY, qreal contentHeight, qreal viewHeight);
    // The same for a list that knows only what is left below its view.
    Q_INVOKABLE void scrolled(qreal distanceToEnd);
    // The list's height changed: while it is too short to be scrolled, the next page is asked
    // for (there will be no scroll to ask for it), unless the last page brought nothing.
    Q_INVOKABLE void laidOut(qreal contentHeight, qreal viewHeight);
    // The next page, unless every row is held, a page is on its way, or the last page brought
    // nothing and the reader has not asked again.
    Q_INVOKABLE void fetchMore();
    // The reader asked for more at the end of the list (a key, a wheel turn on a list too short
    // to scroll): the next page, also after one that brought nothing.
    Q_INVOKABLE void askedForMore();

Q_SIGNALS:
    // A page the reader scrolled for came in: the list moves on by nudgeDistance.
    void nudge();

protected:
    // The paging of the list shown (kept by its notifier), or null while there is none; read
    // anew at each ask.
    virtual PagedList *paging() const = 0;
    // Whether the page may ask now (it is not waiting for a first page of its own, nor closed).
    virtual bool mayAsk() const { return true; }
    // Starts the next page through the list's notifier; `nudgeAfter`: the list moves on once it
    // came. Called only when the page and the paging may ask.
    virtual void loadNextPage(bool nudgeAfter) = 0;

private:
    static constexpr qreal kNudgeDistance = pagingDistance;
    static constexpr int kNudgeMs = nudgeMilliseconds;
    void ask(bool nudgeAfter);

    qreal m_position = 0;
};
