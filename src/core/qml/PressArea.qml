import QtQuick
import Tovrel.Core

// What makes a drawn item a button: a tap, Enter or Space, or a screen reader's press sends
// `activated`. It fills its parent, takes the keyboard's focus in the page's order, shows the
// focus ring and gives a screen reader `name` (and `description`) with the button's role.
Item {
    id: area
    property string name
    property string description
    property int role: Accessible.Button
    // For the role's checked state (chips, radio buttons).
    property bool checked: false
    property real radius: 8
    property real ringMargin: 3
    property bool pointingHand: true
    // The arrows move to the nearest control that way (cards in a grid or a row).
    property bool arrowKeys: true
    // False where what lies under it takes the pointer's taps itself (a text's links).
    property bool taps: true
    // True where something under it would take the press too (a bar laid over a page): the press
    // is then held from the start and goes no further.
    property bool holdsPress: false
    readonly property alias pressed: tap.pressed
    signal activated()

    anchors.fill: parent
    activeFocusOnTab: enabled
    Accessible.role: area.role
    Accessible.name: area.name
    Accessible.description: area.description
    Accessible.checkable: area.role === Accessible.RadioButton || area.role === Accessible.CheckBox
                          || area.role === Accessible.PageTab
    Accessible.checked: area.checked
    Accessible.focusable: true
    Accessible.focused: area.activeFocus
    Accessible.onPressAction: area.activated()
    Keys.onReturnPressed: area.activated()
    Keys.onEnterPressed: area.activated()
    Keys.onSpacePressed: area.activated()
    Keys.onPressed: (event) => {
        if (!area.arrowKeys)
            return
        const dx = event.key === Qt.Key_Left ? -1 : event.key === Qt.Key_Right ? 1 : 0
        const dy = event.key === Qt.Key_Up ? -1 : event.key === Qt.Key_Down ? 1 : 0
        if ((dx !== 0 || dy !== 0) && Tool.focusToward(area, dx, dy))
            event.accepted = true
    }

    TapHandler {
        id: tap
        enabled: area.taps
        gesturePolicy: area.holdsPress ? TapHandler.WithinBounds : TapHandler.DragThreshold
        onTapped: area.activated()
    }
    HoverHandler {
        enabled: area.pointingHand
        cursorShape: Qt.PointingHandCursor
    }
    FocusRing {
        showing: area.activeFocus
        radius: area.radius
        margin: area.ringMargin
    }
}
