import QtQuick
import Tovrel

// A page that is not built yet: its header and what it was opened for.
Rectangle {
    property string title
    property string path
    color: Theme.background

    Column {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 20
        BackWidget { title: parent.parent.title }
        Text {
            width: parent.width
            text: parent.parent.path
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 16
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
