pragma ComponentBehavior: Bound

import QtQuick
import Tovrel.Core

// A text whose web links can be tapped. `side` 2 draws the plain text in light grey. A screen
// reader hears the text; each link is a stop of the keyboard of its own, which Enter opens.
Text {
    id: linkText
    property string content
    property int side: 0

    // Rich text, as styled text would drop the runs' sizes.
    textFormat: Text.RichText
    wrapMode: Text.Wrap
    // Given no width, rich text would wrap after every word: as wide as the text, unless the
    // page gives a width.
    width: implicitWidth
    horizontalAlignment: Text.AlignRight
    LayoutMirroring.enabled: false
    font.family: Theme.fontFamily
    color: side === 2 ? "#F5F5F5" : Theme.black
    text: ToolCore.linkRichText(content, side, Theme.isDark)
    onLinkActivated: (link) => Qt.openUrlExternally(link)
    Accessible.role: Accessible.StaticText
    Accessible.name: content

    HoverHandler {
        cursorShape: linkText.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    Repeater {
        model: linkText.visible ? ToolCore.links(linkText.content) : []
        delegate: PressArea {
            required property string modelData
            name: modelData
            role: Accessible.Link
            arrowKeys: false
            ringMargin: 2
            radius: 4
            pointingHand: false
            // The text's own links take the pointer's taps.
            taps: false
            onActivated: Qt.openUrlExternally(modelData)
        }
    }
}
