import QtQuick
import Tovrel.Core

// One chat message as a bubble, laid out left to right in every language: the reader's own
// messages on the right, the staff's on the left beside the library's logo. Links in the text
// can be tapped; the time stands under the text.
Item {
    id: card
    required property string message
    required property int side
    required property bool own
    property string timeText

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    // A reader hears the text, who wrote it and when.
    Accessible.role: Accessible.StaticText
    Accessible.name: Tool.spoken(card.message, card.own ? qsTr("تۆ") : qsTr("پشتگیری"), card.timeText)
    implicitWidth: 400
    implicitHeight: Math.max(bubble.height, own ? 0 : logo.height) + 10

    readonly property real bubbleRoom: Math.max(60, width - 40 - (own ? 0 : logo.width + 5))

    RoundedImage {
        id: logo
        visible: !card.own
        x: 0
        y: 0
        width: 35
        height: 35
        radius: 17.5
        source: "qrc:/assets/images/logo.png"
    }

    // The text on one line, unseen: how wide the bubble would like to be.
    LinkText {
        id: natural
        visible: false
        wrapMode: Text.NoWrap
        content: card.message
        side: card.side
    }

    Rectangle {
        id: bubble
        objectName: card.own ? "ownBubble" : "staffBubble"
        x: card.own ? card.width - width : logo.width + 5
        width: Math.min(card.bubbleRoom, Math.max(natural.implicitWidth, time.implicitWidth) + 20)
        height: column.implicitHeight + 10
        radius: 10
        color: card.own ? (Theme.isDark ? Theme.primary : "#8CACA8") : "transparent"
        border.width: card.own ? 0 : 1
        border.color: "grey"

        // The reader's bubble keeps a square corner at the top right.
        Rectangle {
            visible: card.own
            anchors.top: parent.top
            anchors.right: parent.right
            width: parent.radius
            height: parent.radius
            color: parent.color
        }

        Column {
            id: column
            x: 10
            y: 5
            width: bubble.width - 20

            LinkText {
                id: text
                width: parent.width
                content: card.message
                side: card.side
                // Heard with the bubble's own name.
                Accessible.ignored: true
            }
            Text {
                id: time
                width: parent.width
                text: card.timeText
                color: card.own ? "#F5F5F5" : Theme.black
                font.family: Theme.fontFamily
                font.pixelSize: 11
                horizontalAlignment: Text.AlignRight
            }
        }
    }
}
