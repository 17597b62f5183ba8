import QtQuick
import Tovrel.Core

// One placeholder card: a plain card with a highlight moving across it, right-to-left when the
// text direction is right-to-left.
Item {
    id: card
    property real cardWidth: 100
    property real cardHeight: 100
    property real radius: 4
    property real marginLeft: 0
    property real marginRight: 0
    property real marginTop: 0
    property real marginBottom: 0

    implicitWidth: cardWidth + marginLeft + marginRight
    implicitHeight: cardHeight + marginTop + marginBottom

    Rectangle {
        id: face
        x: card.marginLeft
        y: card.marginTop
        width: card ? Math.max(0, card.width - card.marginLeft - card.marginRight) : 0
        height: Math.max(0, card.height - card.marginTop - card.marginBottom)
        radius: card.radius
        color: Theme.baseColorShimmer
        clip: true

        Rectangle {
            id: band
            width: face ? Math.max(face.width * 0.6, 40) : 40
            height: face.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 0.5; color: Theme.highlightColorShimmer }
                GradientStop { position: 1.0; color: "transparent" }
            }
            NumberAnimation on x {
                from: Lang.rtl ? face.width : -band.width
                to: Lang.rtl ? -band.width : face.width
                duration: 1500
                loops: Animation.Infinite
                running: card.visible
            }
        }
    }
}
