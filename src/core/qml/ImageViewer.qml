import QtQuick
import QtQuick.Controls
import Tovrel.Core

// A full-screen picture that can be zoomed and panned, with a close cross at the top right.
Popup {
    id: dialog
    property url source
    readonly property string title: qsTr("وێنە")

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    closePolicy: Popup.NoAutoClose
    // It fills the window, so no press lands outside it; the back key closes it all the same.
    readonly property bool backCloses: true
    enter: null
    exit: null
    background: Rectangle { color: "black" }

    contentItem: Item {
        ZoomableImage {
            anchors.fill: parent
            source: dialog.source
        }
        IconButton {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 8
            iconName: "close.svg"
            tip: qsTr("داخستن")
            color: "white"
            size: 40
            onClicked: dialog.close()
        }
    }
}
