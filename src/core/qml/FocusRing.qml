import QtQuick
import Tovrel.Core

// The ring around what has the keyboard's focus, drawn around its parent: a strong line with a
// thin line of the opposite tone inside it, so that it shows on light and dark pictures and
// cards in both themes. `showing` says when (a control's visualFocus, an item's activeFocus).
Item {
    id: ring
    objectName: "focusRing"
    property bool showing: false
    property real radius: 8
    // How far outside the parent the ring is drawn.
    property real margin: 3

    anchors.fill: parent
    anchors.margins: -margin
    visible: showing
    z: 100

    Rectangle {
        anchors.fill: parent
        radius: ring.radius + ring.margin
        color: "transparent"
        border.width: 3
        border.color: Theme.isDark ? "#ffd166" : Qt.darker(Theme.primary, 1.8)
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 3
        radius: ring.radius
        color: "transparent"
        border.width: 1
        border.color: Theme.isDark ? "black" : "white"
    }
}
