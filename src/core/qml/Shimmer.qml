pragma ComponentBehavior: Bound

import QtQuick
import Tovrel.Core

// The loading placeholder: one card, a flowing wrap, a column or a scrolling list of cards
// (each `widget` when given, else a shimmering card of the given size).
Item {
    id: shimmer
    property real cardHeight: 100
    property real cardWidth: 100
    property bool column: false
    property int count: 9
    property bool horizontal: false
    property bool infinity: true
    property var margin: ({})
    property bool one: false
    property var oneMargin: ({})
    property real oneRadius: 4
    property Component widget: null
    property bool wrap: false

    readonly property string form: one ? "one" : wrap ? "wrap" : column ? "column" : "list"

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight
    width: infinity && parent ? parent.width : implicitWidth

    ComponentLoader {
        id: loader
        // Made when first shown (a hidden placeholder costs nothing), then kept.
        active: shimmer.visible || item !== null
        width: parent ? parent.width : 0
        height: shimmer.form === "list" ? shimmer.height : implicitHeight
        sourceComponent: shimmer.form === "one" ? (shimmer.widget ? shimmer.widget : oneCard)
                       : shimmer.form === "wrap" ? wrapped
                       : shimmer.form === "column" ? columned : listed
    }

    function _m(m, side) { return m && m[side] !== undefined ? m[side] : 0 }

    Component {
        id: oneCard
        ShimmerCard {
            objectName: "shimmerCard"
            cardWidth: shimmer.cardWidth
            cardHeight: shimmer.cardHeight
            radius: shimmer.oneRadius
            marginLeft: shimmer._m(shimmer.oneMargin, "left")
            marginRight: shimmer._m(shimmer.oneMargin, "right")
            marginTop: shimmer._m(shimmer.oneMargin, "top")
            marginBottom: shimmer._m(shimmer.oneMargin, "bottom")
            width: shimmer.infinity ? shimmer.width : implicitWidth
        }
    }

    Component {
        id: cardComponent
        ShimmerCard {
            objectName: "shimmerCard"
            cardWidth: shimmer.cardWidth
            cardHeight: shimmer.cardHeight
            marginLeft: shimmer._m(shimmer.margin, "left")
            marginRight: shimmer._m(shimmer.margin, "right")
            marginTop: shimmer._m(shimmer.margin, "top")
            marginBottom: shimmer._m(shimmer.margin, "bottom")
        }
    }

    Component {
        id: wrapped
        Flow {
            id: flow
            width: shimmer.width
            // Centre each line: the flow is as wide as the whole lines it holds.
            readonly property real itemWidth: shimmer.cardWidth + shimmer._m(shimmer.margin, "left") + shimmer._m(shimmer.margin, "right")
            readonly property int perLine: Math.max(1, Math.floor(shimmer.width / Math.max(1, itemWidth)))
            leftPadding: (shimmer.width - Math.min(shimmer.count, perLine) * itemWidth) / 2
            rightPadding: leftPadding
            Repeater {
                model: shimmer.count
                delegate: ComponentLoader { sourceComponent: shimmer.widget ? shimmer.widget : cardComponent }
            }
        }
    }

    Component {
        id: columned
        Column {
            width: shimmer.width
            Repeater {
                model: shimmer.count
                delegate: ComponentLoader {
                    width: shimmer.width
                    sourceComponent: shimmer.widget ? shimmer.widget : cardComponent
                    onLoaded: if (!shimmer.widget) item.width = Qt.binding(() => shimmer ? shimmer.width : 0)
                }
            }
        }
    }

    Component {
        id: listed
        ListView {
            orientation: shimmer.horizontal ? ListView.Horizontal : ListView.Vertical
            implicitHeight: shimmer.horizontal ? shimmer.cardHeight : contentHeight
            model: shimmer.count
            interactive: true
            delegate: ComponentLoader {
                width: shimmer.horizontal ? implicitWidth : ListView.view.width
                sourceComponent: shimmer.widget ? shimmer.widget : cardComponent
                onLoaded: if (!shimmer.widget && !shimmer.horizontal) item.width = Qt.binding(() => shimmer ? shimmer.width : 0)
            }
        }
    }
}
