import QtQuick
import Tovrel.Core

// A page that is not built yet: its header and what it was opened for.
Rectangle {
    id: page
    property string title
    property string path
    color: Theme.background

    Column {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 20
        BackWidget { title: page.title }
        SpokenText {
            width: parent.width
            text: page.path
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 16
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
