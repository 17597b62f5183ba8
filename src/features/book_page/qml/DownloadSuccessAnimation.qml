import QtQuick
import Tovrel.Core

// The download's success animation: a disc in the primary colour grows in with a slight
// overshoot, then a white check mark is drawn stroke by stroke.
Item {
    id: mark
    property bool running: true
    property real progress // 0 → 1 over the whole animation

    Rectangle {
        id: disc
        anchors.centerIn: parent
        width: parent.width
        height: parent.height
        radius: width / 2
        color: Theme.primary
        scale: Math.min(1, mark.progress * 2.2)
    }
    // The check mark: a short stroke down to the right, then a long one up to the right.
    Item {
        anchors.fill: parent
        Rectangle {
            readonly property real full: mark.width * 0.22
            x: mark.width * 0.27
            y: mark.height * 0.50
            width: full * Math.max(0, Math.min(1, (mark.progress - 0.45) / 0.2))
            height: mark.width * 0.08
            radius: height / 2
            color: "white"
            transformOrigin: Item.Left
            rotation: 45
        }
        Rectangle {
            readonly property real full: mark.width * 0.42
            x: mark.width * 0.40
            y: mark.height * 0.64
            width: full * Math.max(0, Math.min(1, (mark.progress - 0.65) / 0.35))
            height: mark.width * 0.08
            radius: height / 2
            color: "white"
            transformOrigin: Item.Left
            rotation: -50
        }
    }
    NumberAnimation on progress {
        from: 0
        to: 1
        duration: 900
        easing.type: Easing.OutCubic
        running: mark.running
    }
}
