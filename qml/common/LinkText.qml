import QtQuick
import Tovrel

// A text whose web links can be tapped. `side` 2 draws the plain text in light grey.
Text {
    id: linkText
    property string content
    property int side: 0
    readonly property string plainColor: side === 2 ? "#F5F5F5" : (Theme.isDark ? "white" : "black")

    function esc(s) {
        return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/\n/g, "<br>")
    }

    textFormat: Text.StyledText
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignRight
    LayoutMirroring.enabled: false
    font.family: Theme.fontFamily
    color: side === 2 ? "#F5F5F5" : Theme.black
    linkColor: "blue"
    text: {
        const runs = ToolCore.linkRuns(content)
        let html = ""
        for (let i = 0; i < runs.length; ++i) {
            const r = runs[i]
            const last = i === runs.length - 1
            if (r.link)
                html += '<a href="' + esc(r.text) + '"><span style="font-size:16px">' + esc(r.text) + '</span></a>'
            else if (last)
                html += '<font color="' + plainColor + '">' + esc(r.text) + '</font>'
            else
                html += '<font color="' + plainColor + '" style="font-size:16px">' + esc(r.text) + '</font>'
        }
        return '<div dir="rtl">' + html + '</div>'
    }
    onLinkActivated: (link) => Qt.openUrlExternally(link)

    HoverHandler {
        cursorShape: linkText.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
