import QtQuick
import Tovrel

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
