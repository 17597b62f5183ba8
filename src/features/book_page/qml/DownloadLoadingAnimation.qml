pragma ComponentBehavior: Bound

import QtQuick
import Tovrel.Core

// The download's looping animation: a ring of dots in the primary colour that grow and fade
// one after another, turning slowly (drawn without shaders, like every picture of the program).
Item {
    id: ring
    property bool running: true
    readonly property int dots: 10

    Item {
        id: wheel
        anchors.fill: parent
        Repeater {
            model: ring.dots
            Rectangle {
                id: dot
                required property int index
                readonly property real angle: index * 2 * Math.PI / ring.dots
                readonly property real phase: ((step.value - index) % ring.dots + ring.dots) % ring.dots
                width: Math.max(4, ring.width * 0.12)
                height: width
                radius: width / 2
                color: Theme.primary
                x: ring.width / 2 + Math.cos(angle) * (ring.width / 2 - width / 2) - width / 2
                y: ring.height / 2 + Math.sin(angle) * (ring.height / 2 - width / 2) - width / 2
                opacity: 1 - phase / ring.dots * 0.8
                scale: 1.2 - phase / ring.dots * 0.6
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 4000
            loops: Animation.Infinite
            running: ring.running
        }
    }
    QtObject {
        id: step
        property real value: 0
    }
    NumberAnimation {
        target: step
        property: "value"
        from: 0
        to: ring.dots
        duration: 1000
        loops: Animation.Infinite
        running: ring.running
    }
}
