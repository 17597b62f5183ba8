import QtQuick
import Tovrel

// A text whose web links can be tapped. `side` 2 draws the plain text in light grey.
Text {
    id: linkText
    property string content
    property int side: 0

    textFormat: Text.StyledText
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignRight
    LayoutMirroring.enabled: false
    font.family: Theme.fontFamily
    color: side === 2 ? "#F5F5F5" : Theme.black
    linkColor: "blue"
    text: ToolCore.linkRichText(content, side, Theme.isDark)
    onLinkActivated: (link) => Qt.openUrlExternally(link)

    HoverHandler {
        cursorShape: linkText.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
