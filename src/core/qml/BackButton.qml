import QtQuick
import Tovrel.Core

// The back chevron that closes the current page; it points the way back in the reading direction.
IconButton {
    width: 35
    iconName: "back.svg"
    size: 30
    color: Theme.primary
    tip: qsTr("گەڕانەوە")
    contentItem: TintedIcon {
        name: "back.svg"
        color: Theme.primary
        size: 30
        // Drawn pointing to the start of a left-to-right line; the header shows it pointing
        // to its end in both directions (mirrored right-to-left, turned half a turn left-to-right).
        rotation: 180
    }
    onClicked: Tool.popGator()
}
