pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tovrel.Core
import Tovrel.Downloads

// The shell's way to the downloads panel: a round button with the number of volumes still to
// download, shown while the queue holds any volume. The button is made only then: an empty
// queue costs the window its model alone.
Item {
    id: holder

    readonly property DownloadsPanelModel model: downloads

    // The shell lives as long as the window: the queue's words reach the snack bar here.
    DownloadsPanelModel {
        id: downloads
        onMessage: (text) => Tool.showSnackBar(text)
    }

    function openPanel() {
        return Tool.openDialog(Qt.resolvedUrl("DownloadsPanel.qml"), {})
    }

    visible: downloads.count > 0
    width: 52
    height: 52

    ComponentLoader {
        anchors.fill: parent
        active: holder.visible
        sourceComponent: button
    }

    Component {
        id: button
        AbstractButton {
            id: control
            objectName: "downloadsButton"
            width: 52
            height: 52
            hoverEnabled: true
            text: qsTr("داگرتنەکان")
            Accessible.name: downloads.pending > 0 ? text + " (" + downloads.pending + ")" : text
            ToolTip.visible: hovered
            ToolTip.text: text
            onClicked: holder.openPanel()

            background: Rectangle {
                radius: width / 2
                color: Theme.primary
                border.color: Theme.isDark ? "white" : Theme.black
                border.width: control.visualFocus ? 2 : 0
                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: "white"
                    opacity: control.down ? 0.2 : control.hovered ? 0.1 : 0
                }
            }
            contentItem: TintedIcon {
                name: "download.svg"
                color: "white"
                size: 26
            }

            Rectangle {
                objectName: "downloadsBadge"
                visible: downloads.pending > 0
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: -4
                anchors.rightMargin: -4
                width: Math.max(22, badgeText.implicitWidth + 10)
                height: 22
                radius: 11
                color: "#d9342b"
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: downloads.pending
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.bold: true
                }
            }
        }
    }
}
