import QtQuick
import Tovrel.Core

// A tab whose page is not built yet: its label in the middle.
Item {
    property string label
    SpokenText {
        anchors.centerIn: parent
        text: qsTr(parent.label)
        color: Theme.primary
        font.family: Theme.fontFamily
        font.pixelSize: 22
    }
}
