pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tovrel.Core
import Tovrel.Downloads

// The downloads panel: every volume of the queue with its cover, title, volume, progress
// (bytes and percent, a moving bar when the size is not known), speed and time left, and the
// controls its state offers (Pause / Resume / Retry, and Cancel). Opened from the shell.
Popup {
    id: panel
    objectName: "downloadsPanel"

    readonly property DownloadsPanelModel model: downloads

    parent: Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 600, 600)
    height: Math.min(parent ? parent.height - 64 : 660, 660)
    padding: 16

    background: Rectangle {
        radius: 18
        color: Theme.isDark ? Theme.background : "white"
        border.color: Theme.isDark ? Theme.baseColorShimmer : "transparent"
    }

    DownloadsPanelModel {
        id: downloads
    }

    Item {
        anchors.fill: parent
        LayoutMirroring.enabled: Lang.rtl
        LayoutMirroring.childrenInherit: true

        Item {
            id: titleBar
            width: parent.width
            height: 40
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("داگرتنەکان")
                color: Theme.black
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.bold: true
            }
            IconButton {
                objectName: "downloadsClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                iconName: "close.svg"
                size: 22
                color: Theme.black
                text: qsTr("داخستن")
                Accessible.name: text
                focusPolicy: Qt.StrongFocus
                onClicked: panel.close()
            }
        }

        Text {
            objectName: "downloadsEmpty"
            anchors.centerIn: parent
            visible: downloads.count === 0
            text: qsTr("هیچ داگرتنێک نییە")
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }

        ListView {
            id: list
            objectName: "downloadsList"
            anchors.top: titleBar.bottom
            anchors.topMargin: 8
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            spacing: 10
            model: downloads
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: PageScrollBar {}
            delegate: DownloadRow {
                id: entry
                width: list.width
                onPauseClicked: downloads.pause(entry.index)
                onResumeClicked: downloads.resume(entry.index)
                onRetryClicked: downloads.retry(entry.index)
                onCancelClicked: downloads.cancel(entry.index)
            }
        }
    }
}
