import QtQuick
import QtQuick.Controls
import Tovrel.Core

// One of the two tabs of an author's page: its label, and under it a rounded bar while it is
// the chosen one.
AbstractButton {
    id: tab
    property bool selected
    padding: 0
    hoverEnabled: true
    background: Item {}
    // A tab to a screen reader; Enter chooses it, the arrows move to the other tab.
    Accessible.role: Accessible.PageTab
    Accessible.checkable: true
    Accessible.checked: tab.selected
    Keys.onReturnPressed: tab.clicked()
    Keys.onEnterPressed: tab.clicked()
    Keys.onRightPressed: tab.nextItemInFocusChain(!Lang.rtl).forceActiveFocus(Qt.TabFocusReason)
    Keys.onLeftPressed: tab.nextItemInFocusChain(Lang.rtl).forceActiveFocus(Qt.TabFocusReason)
    FocusRing {
        showing: tab.visualFocus
        margin: 0
    }
    contentItem: Column {
        spacing: 5
        SpokenText {
            width: tab.width
            text: tab.text
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 16
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
        Rectangle {
            x: 15
            width: Math.max(0, tab.width - 30)
            height: 2
            radius: 1
            color: Theme.primary
            opacity: tab.selected ? 1 : 0
        }
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
