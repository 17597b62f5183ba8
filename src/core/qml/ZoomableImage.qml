import QtQuick
import Tovrel.Core

// A picture that fits the box and can be zoomed (wheel, pinch, double click) and panned.
Flickable {
    id: view
    property url source
    // Pictures come from the network (through the image cache) or are built in; a link never
    // makes the viewer read a local file.
    readonly property url shownSource: {
        const link = source.toString()
        return link.startsWith("https://") || link.startsWith("http://") || link.startsWith("qrc:/") ? source : ""
    }
    property alias status: image.status
    property real zoom: 1
    readonly property real minZoom: 1
    readonly property real maxZoom: 5

    clip: true
    contentWidth: Math.max(width, width * zoom)
    contentHeight: Math.max(height, height * zoom)
    boundsBehavior: Flickable.StopAtBounds
    interactive: zoom > 1

    // By the keyboard: plus and minus zoom about the middle, Enter goes to and from 2.5 times.
    activeFocusOnTab: true
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("وێنە")
    Accessible.onPressAction: view.toggleZoom()
    Keys.onReturnPressed: view.toggleZoom()
    Keys.onEnterPressed: view.toggleZoom()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal)
            view.zoomAt(1.2, width / 2, height / 2)
        else if (event.key === Qt.Key_Minus)
            view.zoomAt(1 / 1.2, width / 2, height / 2)
        else
            return
        event.accepted = true
    }
    function toggleZoom() {
        zoomAt(zoom > 1 ? 1 / zoom : 2.5, width / 2, height / 2)
    }

    function zoomAt(factor, px, py) {
        const next = Math.max(minZoom, Math.min(maxZoom, zoom * factor))
        const real = next / zoom
        const cx = (contentX + px) * real - px
        const cy = (contentY + py) * real - py
        zoom = next
        contentX = Math.max(0, Math.min(cx, contentWidth - width))
        contentY = Math.max(0, Math.min(cy, contentHeight - height))
    }

    Image {
        id: image
        source: view.shownSource
        width: view.contentWidth
        height: view.contentHeight
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        smooth: true
        mipmap: true
    }

    Spinner {
        anchors.centerIn: parent
        width: 20
        height: 20
        lineWidth: 2
        visible: image.status === Image.Loading
    }

    WheelHandler {
        target: null
        onWheel: (event) => view.zoomAt(event.angleDelta.y > 0 ? 1.2 : 1 / 1.2, point.position.x - view.contentX, point.position.y - view.contentY)
    }
    PinchHandler {
        target: null
        property real last: 1
        onActiveChanged: last = 1
        onActiveScaleChanged: {
            view.zoomAt(activeScale / last, centroid.position.x - view.contentX, centroid.position.y - view.contentY)
            last = activeScale
        }
    }
    TapHandler {
        onDoubleTapped: (point) => view.zoomAt(view.zoom > 1 ? 1 / view.zoom : 2.5, point.position.x - view.contentX, point.position.y - view.contentY)
    }
}
