import QtQuick
import QtQuick.Controls

// The scrolling area of a page over a paged list of books. It tells the page's model where the
// reader scrolled (never the nudge after a page), asks it once laid out whether a list too short
// to scroll wants more, takes a wheel turn on such a list as the reader asking for more, and
// moves on a little after a page came in (nudge()). Content that shrinks keeps the position and
// a running nudge within its new bounds.
Flickable {
    id: area

    // The page's model: scrolled(contentY, contentHeight, viewHeight), laidOut(contentHeight,
    // viewHeight), askedForMore(), nudgeDistance and nudgeMs.
    property var pager
    // The height the list really takes (a list kept scrollable when short says more).
    property real usedHeight: contentHeight

    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: PageScrollBar {}

    function nudge() {
        nudgeAnimation.to = Math.max(0, Math.min(contentY + area.pager.nudgeDistance, contentHeight - height))
        nudgeAnimation.restart()
    }

    onContentYChanged: if (!nudgeAnimation.running) area.pager.scrolled(contentY, contentHeight, height)
    onContentHeightChanged: {
        const end = Math.max(0, contentHeight - height)
        if (nudgeAnimation.running && nudgeAnimation.to > end) {
            nudgeAnimation.stop()
            if (end > contentY) {
                nudgeAnimation.to = end
                nudgeAnimation.restart()
            }
        }
        if (!moving && !nudgeAnimation.running && contentY > end)
            contentY = end
    }
    onUsedHeightChanged: layoutCheck.restart()
    onHeightChanged: layoutCheck.restart()

    // Once per turn of the event loop, however many sizes changed.
    Timer {
        id: layoutCheck
        interval: 0
        onTriggered: area.pager.laidOut(area.usedHeight, area.height)
    }
    // The only way left to ask on a list too short to scroll, after a page that brought nothing.
    WheelHandler {
        enabled: area.usedHeight <= area.height
        onWheel: (event) => {
            if (event.angleDelta.y < 0)
                area.pager.askedForMore()
        }
    }
    NumberAnimation {
        id: nudgeAnimation
        target: area
        property: "contentY"
        duration: area.pager ? area.pager.nudgeMs : 300
        easing.type: Easing.OutCubic
    }
}
