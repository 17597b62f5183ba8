import QtQuick
import Tovrel.Core

// A book's cover with rounded corners and a light shadow; the library's own picture while it
// loads and when it cannot be had.
Item {
    id: cover
    property url source
    property real radius: 8

    Rectangle {
        x: 1
        y: 3
        width: parent.width
        height: parent.height
        radius: cover.radius
        color: "black"
        opacity: Theme.isDark ? 0.35 : 0.15
    }
    Image {
        anchors.fill: parent
        source: "qrc:/assets/images/kteb.png"
        fillMode: Image.PreserveAspectCrop
        visible: picture.status !== RoundedImage.Ready
        smooth: true
    }
    RoundedImage {
        id: picture
        anchors.fill: parent
        radius: cover.radius
        source: cover.source
    }
}
