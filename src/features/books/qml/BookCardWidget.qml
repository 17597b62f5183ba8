import QtQuick
import Tovrel.Books
import Tovrel.Core

// A book in a grid: the cover and, under it, the name on at most two lines.
// A tap, Enter or Space opens the book; a screen reader hears its title, author and pages.
Item {
    id: card
    objectName: "bookCard"
    property var entity
    property string name
    property url cover
    property int sectionId
    property string sectionName
    property string authorName
    property int pageNumber

    width: 110
    height: 200

    BookCover {
        id: picture
        anchors.horizontalCenter: parent.horizontalCenter
        y: 4
        width: 100
        height: 140
        source: card.cover
    }
    Text {
        anchors.top: picture.bottom
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 4
        text: card.name
        color: Theme.black
        font.family: Theme.fontFamily
        font.pixelSize: 14
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    PressArea {
        // The list's own grid moves the focus with the arrows.
        arrowKeys: false
        ringMargin: 0
        name: Tool.spoken(card.name, card.authorName,
                           card.pageNumber > 0 ? qsTr("%1 لاپەڕە").arg(card.pageNumber) : "")
        onActivated: Tool.pages.openBook(card.entity, card.sectionId, card.sectionName, card.name)
    }
}
