import QtQuick
import Tovrel.Core

// A heading of a book list: the title, then a line in the primary colour to the row's end.
Item {
    id: heading
    property string title
    width: parent ? parent.width : implicitWidth
    implicitHeight: label.implicitHeight + 10

    SpokenText {
        id: label
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr(heading.title)
        color: Theme.black
        font.family: Theme.fontFamily
        font.pixelSize: 20
    }
    Rectangle {
        anchors.left: label.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 2
        color: Theme.primary
    }
}
