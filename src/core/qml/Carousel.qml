pragma ComponentBehavior: Bound

import QtQuick
import Tovrel.Core

// A band of pages that wraps around endlessly in both directions and snaps to pages, with the
// current page in the middle and its neighbours showing at the sides. It turns by itself every
// `interval` ms (the turn takes 800 ms on the fast-out-slow-in curve) except while it is touched
// or the pointer is over it.
Item {
    id: carousel
    // The pages' data: a list, or a number of pages.
    property var model: []
    property Component delegate
    // Width of one page as a fraction of the band.
    property real fraction: 0.9
    property int interval: 4000
    property bool autoPlay: true
    readonly property bool counted: typeof model === "number"
    readonly property int count: counted ? model : (model ? model.length : 0)
    // Which of the real pages is in the middle.
    readonly property int currentIndex: count > 0 ? view.currentIndex % count : 0
    readonly property real pageWidth: width * fraction
    // What a screen reader calls it. A carousel without a name is a placeholder: it takes no
    // focus and no taps.
    property string name
    signal tapped(int index)

    clip: true
    activeFocusOnTab: name !== ""
    Accessible.role: Accessible.Slider
    Accessible.name: name
    Accessible.ignored: name === ""
    Accessible.description: qsTr("وێنەی %1 لە %2").arg(currentIndex + 1).arg(count)
    // The slider's value as a screen reader reads it (the names Qt's accessibility layer asks
    // for): the picture shown, from 1 to the count.
    readonly property int value: count > 0 ? currentIndex + 1 : 0
    readonly property int minimumValue: count > 0 ? 1 : 0
    readonly property int maximumValue: count
    readonly property int stepSize: 1
    Accessible.onPressAction: carousel.tapped(carousel.currentIndex)
    Accessible.onIncreaseAction: carousel.next()
    Accessible.onDecreaseAction: carousel.previous()
    // The arrows turn it (the strip runs left to right in every language), Enter opens the page.
    Keys.onRightPressed: carousel.next()
    Keys.onLeftPressed: carousel.previous()
    Keys.onReturnPressed: carousel.tapped(carousel.currentIndex)
    Keys.onEnterPressed: carousel.tapped(carousel.currentIndex)
    Keys.onSpacePressed: carousel.tapped(carousel.currentIndex)

    PathView {
        id: view
        anchors.fill: parent
        // Enough pages to fill both sides of the middle one: a short list is repeated (the
        // copies of a page share one picture request).
        readonly property int needed: Math.ceil(1 / carousel.fraction) + 2
        readonly property int copies: carousel.count > 1 ? Math.max(1, Math.ceil(needed / carousel.count)) : 1
        model: {
            const pages = []
            for (let c = 0; c < copies; ++c)
                for (let i = 0; i < carousel.count; ++i)
                    pages.push(carousel.counted ? i : carousel.model[i])
            return pages
        }
        // Every page stays on the path, which reaches beyond both edges. With fewer places than
        // pages, PathView makes and drops pages as they move in and out, and for some counts
        // (11 pages on 6 places) it does so on every frame while standing still: each new
        // page asked for its picture again.
        readonly property real pathLength: Math.max(1, count) * carousel.pageWidth
        pathItemCount: Math.max(1, count)
        preferredHighlightBegin: 0.5
        preferredHighlightEnd: 0.5
        highlightRangeMode: PathView.StrictlyEnforceRange
        snapMode: PathView.SnapOneItem
        highlightMoveDuration: 800
        flickDeceleration: 2000
        maximumFlickVelocity: 4000
        interactive: carousel.count > 1
        // How far from the middle page a page's content is made: the pages that show, and one
        // more on each side, so that a turn never uncovers an empty place. Pages further away
        // keep only their place on the path until they first come that near; then their content
        // (a picture and its request) is made, and kept.
        readonly property int reach: Math.ceil(1 / carousel.fraction / 2) + 1
        // Pages move with the reading direction of a left-to-right strip in every language.
        LayoutMirroring.enabled: false
        path: Path {
            startX: view.width / 2 - view.pathLength / 2
            startY: view.height / 2
            PathLine {
                x: view.width / 2 + view.pathLength / 2
                y: view.height / 2
            }
        }
        delegate: Item {
            id: page
            required property int index
            required property var modelData
            width: carousel.pageWidth
            height: view.height
            // Whether the page is, or has been, within reach of the middle one (either way round).
            readonly property bool near: {
                const d = Math.abs(page.index - view.currentIndex)
                return Math.min(d, view.count - d) <= view.reach
            }
            property bool reached: false
            onNearChanged: if (near) reached = true
            Component.onCompleted: reached = near
            // The page's own item: it declares `index` and `modelData` to be told which page it is.
            ComponentLoader {
                anchors.fill: parent
                active: page.reached
                sourceComponent: carousel.delegate
                onLoaded: {
                    item.index = Qt.binding(() => page.index % Math.max(1, carousel.count))
                    item.modelData = Qt.binding(() => page.modelData)
                }
            }
            TapHandler {
                enabled: carousel.name !== ""
                onTapped: carousel.tapped(page.index % Math.max(1, carousel.count))
            }
        }

        NumberAnimation {
            id: turn
            target: view
            property: "offset"
            duration: 800
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
        }
    }

    HoverHandler {
        id: hover
    }

    FocusRing {
        margin: 0
        showing: carousel.activeFocus
        radius: 10
    }

    // Moves to the next page the way a hand would, on the carousel's own curve.
    function next() {
        if (carousel.count < 2 || turn.running)
            return
        // The offset counts down as the current page moves forward; keep it above zero while
        // it runs so that the path wraps without a jump.
        const from = view.offset < 1 ? view.offset + view.count : view.offset
        turn.from = from
        turn.to = from - 1
        turn.start()
    }

    // The page before, the other way round.
    function previous() {
        if (carousel.count < 2 || turn.running)
            return
        const from = view.offset > view.count - 1 ? view.offset - view.count : view.offset
        turn.from = from
        turn.to = from + 1
        turn.start()
    }

    Timer {
        interval: carousel.interval
        repeat: true
        running: carousel.autoPlay && carousel.count > 1 && carousel.visible
                 && !view.moving && !view.dragging && !hover.hovered && !carousel.activeFocus
        onTriggered: carousel.next()
    }
}
