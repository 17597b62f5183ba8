import QtQuick
import QtQuick.Controls
import Tovrel.Core

// A tappable icon of the program's own drawings, tinted with one colour. `tip` is what it does:
// the hover tip and the name a screen reader says.
AbstractButton {
    id: button
    property string iconName
    property color color: Theme.primary
    property real size: 24
    property string tip

    implicitWidth: size + 8
    implicitHeight: size + 8
    hoverEnabled: true
    ToolTip.visible: tip !== "" && hovered
    ToolTip.text: tip
    Accessible.name: tip
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    background: Rectangle {
        radius: width / 2
        color: button.color
        opacity: button.down ? 0.2 : button.hovered ? 0.08 : 0
    }
    contentItem: TintedIcon {
        name: button.iconName
        color: button.color
        size: button.size
    }
    FocusRing {
        showing: button.visualFocus
        radius: width / 2
    }
}
