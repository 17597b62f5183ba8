import QtQuick
import QtQuick.Controls
import Tovrel.Core

// The blocking progress dialog: neither a tap outside nor the back action closes it.
Popup {
    id: dialog
    readonly property string title: qsTr("بار دەکرێت")
    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    padding: 0
    margins: 0

    background: Rectangle {
        radius: 12
        color: Theme.primary
    }

    contentItem: Item {
        implicitWidth: 100
        implicitHeight: 100
        BusyIndicator {
            anchors.centerIn: parent
            width: 50
            height: 50
            running: dialog.visible
            contentItem: Spinner {
                color: "white"
                lineWidth: 4
            }
        }
    }
}
