pragma ComponentBehavior: Bound

import QtQuick
import Tovrel.Core
import Tovrel.Home

// The home page's placeholder while the catalogue loads: a shimmering slider, search box and
// section cards. Read after the first frame, not with the page.
Column {
    id: loading
    required property HomeViewModel vm
    required property Item page
    objectName: "homePlaceholder"
    Carousel {
        width: loading.page.width - 40
        height: 160
        fraction: loading.vm.placeholderSliderFraction
        model: 4
        onCurrentIndexChanged: loading.vm.currentPlaceholder = currentIndex
        delegate: Item {
            property int index
            property var modelData
            ShimmerCard {
                anchors.fill: parent
                marginLeft: 5
                marginRight: 5
                cardWidth: width - 10
                cardHeight: 170
                radius: 10
            }
        }
    }
    Item { width: 1; height: 10 }
    DotIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        count: 4
        current: loading.vm.currentPlaceholder
    }
    Item { width: 1; height: 10 }
    Row {
        width: parent.width
        spacing: 15
        ShimmerCard { width: 50; height: 50; cardWidth: 50; cardHeight: 50 }
        ShimmerCard { width: parent.width - 65; height: 50; cardWidth: width; cardHeight: 50 }
    }
    Item { width: 1; height: 10 }
    Shimmer {
        width: parent.width
        column: true
        count: 9
        cardHeight: 75
        cardWidth: width
        margin: ({ top: 2, bottom: 2 })
    }
}
