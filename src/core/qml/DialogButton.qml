import QtQuick
import QtQuick.Controls
import Tovrel.Core

// A dialog's button: white words on a filled, rounded box of the given colour.
AbstractButton {
    id: button
    property color fill
    width: 100
    height: 40
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    // The ring shows from the start: the keyboard is on OK when a dialog opens.
    FocusRing {
        showing: button.activeFocus
    }
    background: Rectangle {
        radius: 8
        color: button.fill
        opacity: button.down ? 0.8 : 1
    }
    contentItem: Text {
        text: button.text
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 15
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
