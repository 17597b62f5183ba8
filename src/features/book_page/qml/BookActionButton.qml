import QtQuick
import QtQuick.Controls
import Tovrel.Core

// A button of the book page's action row: an icon and a text, filled in the primary colour or
// outlined.
AbstractButton {
    id: button
    property string iconName
    property bool outlined: false
    readonly property color ink: outlined ? Theme.primary : "white"

    implicitHeight: 44
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    leftPadding: 16
    rightPadding: 16
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true
    opacity: enabled ? 1 : 0.45
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    FocusRing {
        showing: button.visualFocus
        radius: 22
    }

    background: Rectangle {
        radius: 22
        color: button.outlined ? "transparent" : Theme.primary
        border.color: Theme.primary
        border.width: button.outlined ? 1.5 : 0
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.outlined ? Theme.primary : "white"
            opacity: button.down ? 0.2 : button.hovered ? 0.1 : 0
        }
    }
    contentItem: Row {
        spacing: 8
        TintedIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: button.iconName
            color: button.ink
            size: 20
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: button.ink
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }
    }
}
