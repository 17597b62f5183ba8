import QtQuick
import Tovrel.Books
import Tovrel.Core

// A pinned book: the cover and beside it a coloured panel with the name and the start of the
// description. A tap opens the book.
Item {
    id: card
    objectName: "pinnedBookCard"
    property var entity
    property string name
    property string description
    property url cover
    property int sectionId
    property string sectionName

    width: 100 + 180 + 10
    height: 180

    BookCover {
        id: picture
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 100
        height: 170
        source: card.cover
    }
    // A diagonal gradient, rounded on the side away from the cover only.
    Item {
        id: panel
        anchors.left: picture.right
        anchors.verticalCenter: parent.verticalCenter
        width: 180
        height: 130
        PinnedPanel {
            anchors.fill: parent
            color: Theme.primary
            mirrored: Lang.rtl
        }
        Column {
            anchors.fill: parent
            anchors.margins: 10
            spacing: 4
            Text {
                width: parent.width
                text: card.name
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.bold: true
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                width: parent.width
                height: parent.height - y
                text: card.description
                color: Qt.rgba(1, 1, 1, 0.9)
                font.family: Theme.fontFamily
                font.pixelSize: 12
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
    PressArea {
        ringMargin: 0
        name: card.name
        description: card.description
        onActivated: Tool.pages.openBook(card.entity, card.sectionId, card.sectionName, card.name)
    }
}
