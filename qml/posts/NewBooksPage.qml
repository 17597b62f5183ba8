import QtQuick
import Tovrel

// The new books of the library (the second sub-page of the posts tab).
Item {
    objectName: "newBooksPage"
    Text {
        anchors.centerIn: parent
        width: parent.width
        text: qsTr("کتێبی نوێ")
        color: Theme.primary
        font.family: Theme.fontFamily
        font.pixelSize: 22
        horizontalAlignment: Text.AlignHCenter
    }
}
