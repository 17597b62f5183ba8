import QtQuick
import Tovrel.Core

// A text whose web links can be tapped. `side` 2 draws the plain text in light grey.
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

    HoverHandler {
        cursorShape: linkText.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
