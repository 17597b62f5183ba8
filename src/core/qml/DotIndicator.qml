pragma ComponentBehavior: Bound

import QtQuick
import Tovrel.Core

// One dot per page; the current one is stretched and coloured.
Row {
    id: dots
    property int count: 0
    property int current: 0
    spacing: 8
    LayoutMirroring.enabled: false

    Repeater {
        model: dots.count
        delegate: Rectangle {
            required property int index
            readonly property bool active: index === dots.current
            height: 7
            width: active ? 28 : 7
            radius: 16
            color: active ? Theme.schemeSecondary : "grey"
            Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
            Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.InOutQuad } }
        }
    }
}
