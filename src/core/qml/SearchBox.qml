import QtQuick
import Tovrel.Core

// The box that opens the book search; it cannot be typed into.
Item {
    id: box
    signal tapped()
    implicitHeight: 10 + field.height

    // Ctrl+F opens the search, as the box does.
    Shortcut {
        sequence: "Ctrl+F"
        enabled: box.visible
        onActivated: box.tapped()
    }

    Rectangle {
        id: field
        y: 10
        width: parent.width
        height: 46
        radius: 23
        color: Theme.schemeSecondary
        border.color: Theme.baseColorShimmer
        border.width: 1

        Row {
            anchors.verticalCenter: parent.verticalCenter
            // At the box's end (mirrored right-to-left), inside the field's usual padding.
            anchors.right: parent.right
            anchors.rightMargin: 12
            spacing: 15
            TintedIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "search.svg"
                color: Theme.schemePrimary
                size: 22
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("گەڕان بۆ کتێبەکان")
                color: Theme.schemePrimary
                font.family: Theme.fontFamily
                font.pixelSize: 15
            }
        }
        PressArea {
            radius: 23
            name: qsTr("گەڕان بۆ کتێبەکان")
            onActivated: box.tapped()
        }
    }
}
