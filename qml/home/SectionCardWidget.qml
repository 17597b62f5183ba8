import QtQuick
import Tovrel

// A card for one section: its name and its number of books. `cardWidth` 0 means the full width.
Item {
    id: card
    property int sectionId
    property string name
    property int booksCount
    property int indexInGroup
    property real cardWidth: 0
    signal tapped()

    readonly property bool unlimited: cardWidth <= 0
    readonly property real topSpace: unlimited && indexInGroup === 0 ? 0 : 5

    width: unlimited ? (parent ? parent.width : 0) : cardWidth + 20
    height: 65 + topSpace + 5

    Canvas {
        id: face
        x: 10
        y: card.topSpace
        width: card.width - 20
        height: 65
        readonly property color fillColor: Theme.schemePrimary
        readonly property bool darkMode: Theme.isDark
        onFillColorChanged: requestPaint()
        onDarkModeChanged: requestPaint()
        onWidthChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const r = 15
            ctx.beginPath()
            ctx.roundedRect(0, 0, width, height, r, r)
            if (darkMode) {
                const g = ctx.createLinearGradient(0, 0, width, height)
                g.addColorStop(0, fillColor)
                g.addColorStop(1, Qt.rgba(fillColor.r, fillColor.g, fillColor.b, 90 / 255))
                ctx.fillStyle = g
            } else {
                ctx.fillStyle = fillColor
            }
            ctx.fill()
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

    TapHandler {
        onTapped: card.tapped()
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
