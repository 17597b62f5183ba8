import QtQuick
import QtQuick.Controls
import Tovrel.Core

// One ticket: its code, its first message on one line and a thin line under them. Only a ticket
// the staff have answered opens (its chat); a tap on any other does nothing.
AbstractButton {
    id: card
    required property int ticketId
    required property int ticketCode
    required property string message
    required property bool canOpen
    signal open

    objectName: "ticket" + ticketId
    implicitWidth: 300
    implicitHeight: card.contentItem.implicitHeight + 15
    hoverEnabled: canOpen
    focusPolicy: canOpen ? Qt.StrongFocus : Qt.NoFocus
    onClicked: if (card.canOpen) card.open()
    // A reader hears the code and the first message; a ticket that does not open is only text.
    Accessible.role: ScreenReader.active && canOpen ? Accessible.Button : Accessible.StaticText
    // A button made while a screen reader listens takes its own role as it completes.
    Component.onCompleted: Accessible.role = Qt.binding(() => ScreenReader.active && card.canOpen ? Accessible.Button : Accessible.StaticText)
    Accessible.name: qsTr("کۆد") + ": " + String(card.ticketCode) + ", " + card.message
    Keys.onReturnPressed: card.clicked()
    Keys.onEnterPressed: card.clicked()
    FocusRing {
        showing: card.visualFocus
        margin: 0
        radius: 4
    }

    HoverHandler {
        enabled: card.canOpen
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        color: Theme.primary
        opacity: !card.canOpen ? 0 : card.down ? 0.1 : card.hovered ? 0.05 : 0
    }

    contentItem: Column {
        width: card.width

        Text {
            width: parent.width
            text: qsTr("کۆد") + ": " + String(card.ticketCode)
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 16
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            width: parent.width
            text: card.message
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 15
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
        }
        Item { width: 1; height: 5 }
        Rectangle {
            width: parent.width
            height: 1
            color: Qt.alpha("grey", 0.5)
        }
    }
}
