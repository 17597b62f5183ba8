import QtQuick
import Tovrel.Core

// The placeholder of a post while posts load: a picture block, two lines and a short line,
// aligned to the start.
Column {
    id: loading
    objectName: "loadingCard"
    width: parent ? parent.width : 0
    spacing: 6

    ShimmerCard {
        width: loading.width
        height: 250
        cardWidth: width
        cardHeight: height
    }
    ShimmerCard {
        width: loading.width
        height: 30
        cardWidth: width
        cardHeight: height
    }
    ShimmerCard {
        width: loading.width
        height: 30
        cardWidth: width
        cardHeight: height
    }
    ShimmerCard {
        anchors.left: parent.left
        width: (Tool.window ? Tool.window.width : loading.width) * 0.3
        height: 30
        cardWidth: width
        cardHeight: height
    }
    Item {
        width: 1
        height: 30 - loading.spacing
    }
}
