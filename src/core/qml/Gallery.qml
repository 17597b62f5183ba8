pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tovrel.Core

// The full-screen gallery: the pictures side by side (each zoomable), a close cross, and a bar
// with the counter and a strip of thumbnails along the bottom.
Popup {
    id: dialog
    // Already in gallery order: the chosen picture first.
    property var links: []
    // 1-based, as shown in the counter.
    property int current: 1
    readonly property string title: qsTr("وێنەی %1 لە %2").arg(current).arg(links.length)

    function turnTo(index) {
        pager.currentIndex = index
    }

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

    // The content sits in the popup's own content item, which fills it.
    Item {
        anchors.fill: parent
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        ListView {
            id: pager
            objectName: "galleryPager"
            anchors.fill: parent
            anchors.bottomMargin: 60
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: 250
            boundsBehavior: Flickable.DragAndOvershootBounds
            model: dialog.links
            clip: true
            onCurrentIndexChanged: dialog.current = currentIndex + 1
            delegate: ZoomableImage {
                required property string modelData
                width: pager.width
                height: pager.height
                source: modelData
            }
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

        Row {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 60
            spacing: 5
            leftPadding: 5

            Text {
                objectName: "galleryCounter"
                anchors.verticalCenter: parent.verticalCenter
                text: dialog.current + "/" + dialog.links.length
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 16
            }

            ListView {
                id: thumbs
                width: parent.width - x
                height: 60
                orientation: ListView.Horizontal
                model: dialog.links
                clip: true
                delegate: Item {
                    id: thumb
                    required property string modelData
                    required property int index
                    readonly property bool isCurrent: index === dialog.current - 1
                    width: (isCurrent ? 55 : 45) + 10
                    height: 60
                    Rectangle {
                        anchors.centerIn: parent
                        width: parent.isCurrent ? 55 : 45
                        height: width
                        radius: 5
                        color: "transparent"
                        border.color: "white"
                        border.width: parent.isCurrent ? 2 : 0
                        RoundedImage {
                            anchors.fill: parent
                            anchors.margins: parent.border.width
                            radius: 5
                            source: thumb.modelData
                        }
                    }
                    PressArea {
                        radius: 5
                        name: qsTr("وێنەی %1 لە %2").arg(thumb.index + 1).arg(dialog.links.length)
                        checked: thumb.isCurrent
                        onActivated: dialog.turnTo(thumb.index)
                    }
                }
            }
        }
    }
}
