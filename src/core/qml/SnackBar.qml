import QtQuick
import Tovrel.Core

// The message bar at the bottom of the window. Showing a message replaces the one shown.
Rectangle {
    id: bar
    property alias text: label.text
    // The height at the bottom of the window that the bar leaves free (the page's own controls
    // there: a page says so with `snackBarClearance`).
    property real clearance: 0

    function show(message) {
        hideTimer.stop()
        label.text = message
        // Shown anew, so that a screen reader speaks a message that replaces another.
        visible = false
        visible = true
        hideTimer.start()
    }

    visible: false
    z: 1000
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.bottomMargin: clearance
    height: label.implicitHeight + 28
    color: Theme.primary
    // Read out by a screen reader as it shows.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text

    Text {
        id: label
        anchors.fill: parent
        anchors.margins: 14
        color: "white"
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        font.family: Theme.fontFamily
        font.pixelSize: 15
    }

    // The bar takes no press: a click goes to what lies under it.

    Timer {
        id: hideTimer
        interval: 4000
        onTriggered: bar.visible = false
    }
}
