import QtQuick
import Tovrel.Core

// A card for one section: its name and its number of books; a tap opens the section's books.
// `cardWidth` 0 means the full width.
Item {
    id: card
    objectName: "sectionCard"
    property int sectionId
    property string name
    property int booksCount
    property int indexInGroup
    property real cardWidth: 0

    readonly property bool unlimited: cardWidth <= 0
    readonly property real topSpace: unlimited && indexInGroup === 0 ? 0 : 5

    width: unlimited ? (parent ? parent.width : 0) : cardWidth + 20
    height: 65 + topSpace + 5

    // One rectangle with a gradient: a scene-graph node per card, not a painted texture, so a
    // catalogue of thousands of sections stays light.
    Rectangle {
        id: face
        x: 10
        y: card.topSpace
        width: card.width - 20
        height: 65
        radius: 15
        readonly property color fillColor: Theme.schemePrimary
        // Plain in the light theme; fading out towards the end in the dark one.
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: face.fillColor }
            GradientStop {
                position: 1
                color: Theme.isDark ? Qt.rgba(face.fillColor.r, face.fillColor.g, face.fillColor.b, 90 / 255)
                                    : face.fillColor
            }
        }

        Item {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10

            Text {
                anchors.left: parent.left
                anchors.right: count.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: card.name
                color: Theme.schemeSecondary
                font.family: Theme.fontFamily
                font.pixelSize: 22
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 14
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            Rectangle {
                id: count
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 50
                height: 50
                radius: 16
                color: Theme.schemeSecondary
                Text {
                    anchors.centerIn: parent
                    text: card.booksCount
                    color: Theme.schemePrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                }
            }
        }
    }

    PressArea {
        anchors.fill: face
        radius: 15
        name: card.name + ", " + qsTr("%1 کتێب").arg(card.booksCount)
        onActivated: Tool.pages.openBooks(card.sectionId, card.name)
    }
}
