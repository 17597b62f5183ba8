import QtQuick
import Tovrel.Core

// A line of the book page's details: the label, ": ", the value, then a thin separator. A line
// that links somewhere shows its value in the primary colour and reacts to a tap.
Column {
    id: line
    property string label
    property string value
    property bool link: false
    signal tapped()
    width: parent ? parent.width : implicitWidth
    spacing: 8

    Item {
        width: parent.width
        height: Math.max(caption.implicitHeight, shown.implicitHeight)
        SpokenText {
            id: caption
            anchors.left: parent.left
            text: line.label + ": "
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }
        SpokenText {
            id: shown
            objectName: "detailValue"
            anchors.left: caption.right
            width: parent.width - caption.implicitWidth
            text: line.value
            textFormat: Text.PlainText
            color: line.link ? Theme.primary : Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 16
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            PressArea {
                enabled: line.link
                visible: enabled
                role: Accessible.Link
                name: line.label + ": " + line.value
                radius: 4
                onActivated: line.tapped()
            }
        }
    }
    Rectangle {
        width: parent.width
        height: 1
        color: Theme.baseColorShimmer
    }
}
