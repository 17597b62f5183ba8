import QtQuick
import Tovrel.Core

// The header of inner pages: the title, then a back button that closes the page.
Item {
    id: header
    property string cTitle
    property string title: "کتێبەکان"
    implicitHeight: 44
    width: parent ? parent.width : implicitWidth

    Text {
        objectName: "pageTitle"
        // The page's name: a heading to a screen reader, said as the page opens.
        Accessible.role: Accessible.Heading
        Accessible.name: text
        anchors.left: parent.left
        anchors.right: back.left
        anchors.verticalCenter: parent.verticalCenter
        text: header.cTitle !== "" ? header.cTitle : qsTr(header.title)
        color: Theme.primary
        font.family: Theme.fontFamily
        font.pixelSize: 22
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignLeft
    }
    BackButton {
        id: back
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
    }
}
