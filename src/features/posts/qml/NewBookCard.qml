import QtQuick
import Tovrel.Books
import Tovrel.Core

// One new book: the section it was added to and the day, then a box with the title, the author
// and the page count beside the cover. A tap opens the book's page.
Item {
    id: card
    objectName: "newBookCard"
    required property var entity
    required property string name
    required property string authorName
    required property int pageNumber
    required property url cover
    required property int sectionId
    required property string sectionName
    required property bool opens
    required property string dateText

    readonly property color textColor: Theme.isDark ? "white" : Theme.black
    implicitHeight: top.height + 10 + box.height + 30

    Item {
        id: top
        width: parent.width
        height: addedTo.implicitHeight
        Text {
            id: addedTo
            anchors.left: parent.left
            anchors.right: date.left
            anchors.rightMargin: 10
            text: qsTr("کتێبی نوێ زیادکرا بۆ بەشی") + " " + card.sectionName
            color: Theme.isDark ? "white" : Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 15
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
        }
        Text {
            id: date
            objectName: "newBookDate"
            anchors.right: parent.right
            text: card.dateText
            color: Theme.isDark ? "white" : Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 15
        }
    }

    Rectangle {
        id: box
        y: top.height + 10
        width: parent.width
        height: 140
        radius: 20
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.isDark ? Theme.primary : Theme.schemeSecondary }
            GradientStop { position: 0.5; color: Theme.isDark ? Qt.alpha(Theme.primary, 0.7) : Theme.schemeSecondary }
            GradientStop { position: 1; color: Theme.isDark ? Theme.primary : Theme.schemeSecondary }
        }

        Column {
            anchors.left: parent.left
            anchors.right: coverImage.left
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Text {
                width: parent.width
                text: card.name
                color: card.textColor
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.bold: true
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: parent.width
                // A mark of the reading direction after the colon keeps the colon with the label
                // when the name is written in the other direction.
                text: qsTr("نووسەر") + ":" + (Lang.rtl ? "\u200F" : "\u200E") + " " + card.authorName
                color: card.textColor
                font.family: Theme.fontFamily
                font.pixelSize: 15
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: parent.width
                text: card.pageNumber + " " + qsTr("لاپەڕە")
                color: card.textColor
                font.family: Theme.fontFamily
                font.pixelSize: 15
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        BookCover {
            id: coverImage
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height - 40
            width: height * 0.75
            radius: 10
            source: card.cover
        }
    }

    PressArea {
        objectName: "newBookCardPress"
        // A book whose section is not in the catalogue does not open.
        enabled: card.opens
        ringMargin: 0
        pointingHand: false
        name: Tool.spoken(card.name, card.authorName,
                          card.pageNumber > 0 ? qsTr("%1 لاپەڕە").arg(card.pageNumber) : "")
        description: qsTr("کتێبی نوێ زیادکرا بۆ بەشی") + " " + card.sectionName + ", " + card.dateText
        onActivated: Tool.pages.openBook(card.entity, card.sectionId, card.sectionName, card.name)
    }
}
