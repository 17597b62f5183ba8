import QtQuick
import Tovrel.Core

// "About the book": the description collapsed to three lines with a bold "Read more", and the
// whole text with "Collapse" once opened; a thin separator under it.
Column {
    id: block
    property string text
    property bool expanded: false
    spacing: 4

    SpokenText {
        id: body
        width: parent.width
        text: qsTr("دەربارەی کتێب") + ": " + block.text
        textFormat: Text.PlainText
        color: Theme.black
        font.family: Theme.fontFamily
        font.pixelSize: 16
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        maximumLineCount: block.expanded ? 100000 : 3
        elide: Text.ElideRight
    }
    SpokenText {
        objectName: "descriptionToggle"
        visible: block.expanded || body.truncated
        text: block.expanded ? qsTr("کەمکردنەوە") : qsTr("زیاتر بخوێنەوە")
        color: Theme.primary
        font.family: Theme.fontFamily
        font.pixelSize: 15
        font.bold: true
        PressArea {
            name: parent.text
            radius: 4
            onActivated: block.expanded = !block.expanded
        }
    }
    Item {
        width: 1
        height: 4
    }
    Rectangle {
        width: parent.width
        height: 1
        color: Theme.baseColorShimmer
    }
}
