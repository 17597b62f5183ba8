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
        Canvas {
            id: face
            anchors.fill: parent
            readonly property color fill: Theme.primary
            readonly property bool rtl: Lang.rtl
            onFillChanged: requestPaint()
            onRtlChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                const w = width, h = height, r = 14
                ctx.beginPath()
                if (!rtl) {
                    ctx.moveTo(0, 0)
                    ctx.lineTo(w - r, 0)
                    ctx.arcTo(w, 0, w, r, r)
                    ctx.lineTo(w, h - r)
                    ctx.arcTo(w, h, w - r, h, r)
                    ctx.lineTo(0, h)
                } else {
                    ctx.moveTo(w, 0)
                    ctx.lineTo(r, 0)
                    ctx.arcTo(0, 0, 0, r, r)
                    ctx.lineTo(0, h - r)
                    ctx.arcTo(0, h, r, h, r)
                    ctx.lineTo(w, h)
                }
                ctx.closePath()
                const g = rtl ? ctx.createLinearGradient(w, 0, 0, h) : ctx.createLinearGradient(0, 0, w, h)
                g.addColorStop(0, fill)
                g.addColorStop(1, Qt.rgba(fill.r, fill.g, fill.b, 0.7))
                ctx.fillStyle = g
                ctx.fill()
            }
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
