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
    // A reader hears the code and the first message; a ticket that does not open is only its
    // texts (the button steps aside in the tree: it would say it is a button).
    Accessible.ignored: !canOpen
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

        SpokenText {
            // Heard with the ticket's name when it opens, alone when it does not.
            Accessible.ignored: card.canOpen
            width: parent.width
            text: qsTr("کۆد") + ": " + String(card.ticketCode)
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 16
            horizontalAlignment: Text.AlignLeft
        }
        SpokenText {
            // Heard with the ticket's name when it opens, alone when it does not.
            Accessible.ignored: card.canOpen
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
