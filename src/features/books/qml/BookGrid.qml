pragma ComponentBehavior: Bound

import QtQuick
import Tovrel.Books
import Tovrel.Core

// A paged grid of book cards in its scrolling area (the books, search and author pages): what
// the page puts above the grid (its children), placeholders while the first page loads, the
// no-books text, the cards, and a shimmering row after them while a further page loads. The
// area tells the page's model where the reader scrolled and moves on after a page (nudge()).
PagedFlickable {
    id: area

    // What the page shows above the grid, one under the other.
    default property alias header: top.data
    property alias headerSpacing: top.spacing
    // The page's list of books (roles entity, name, cover, sectionId, sectionName).
    property alias books: cards.model
    property bool showPlaceholder: false
    property bool showNoBooks: false
    property bool showGrid: true
    property bool loadingMore: false
    property string noBooksText
    property int placeholderCount: 9
    property int loadingMoreCount: 10
    property alias gridName: grid.objectName
    property alias placeholderName: placeholder.objectName
    property alias noBooksName: noBooks.objectName
    property alias loadingMoreName: more.objectName
    property alias spacing: body.spacing
    property real topPadding: 0
    property real bottomPadding: 20
    // Kept scrollable when short (the page scrolls as a whole); usedHeight says what it takes.
    property bool keepScrollable: false
    readonly property real bodyHeight: body.implicitHeight + topPadding + bottomPadding

    contentHeight: keepScrollable ? Math.max(bodyHeight, height + 1) : bodyHeight
    usedHeight: bodyHeight

    // Explicitly into the content: the default property above takes what the page gives.
    flickableData: [
        Column {
            id: body
            x: 20
            y: area.topPadding
            width: area.width - 40
            spacing: 10

            // What the grid shows as its load ends: the count of books, or the no-books text.
            LoadAnnouncer {
                busy: area.showPlaceholder || area.loadingMore
                doneText: area.showNoBooks ? area.noBooksText : qsTr("%1 کتێب").arg(cards.count)
            }

            Column {
                id: top
                width: parent.width
                spacing: 10
                visible: children.length > 0
            }

            Shimmer {
                id: placeholder
                visible: area.showPlaceholder
                width: parent.width
                wrap: true
                count: area.placeholderCount
                cardWidth: 140
                cardHeight: 240
                widget: Component { LoadingBookWidget {} }
            }

            SpokenText {
                id: noBooks
                visible: area.showNoBooks
                width: parent.width
                topPadding: 30
                // Said by the grid's LoadAnnouncer as the load ends.
                text: area.noBooksText
                color: Theme.black
                font.family: Theme.fontFamily
                font.pixelSize: 18
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Flow {
                id: grid
                visible: area.showGrid
                width: parent.width
                readonly property real itemWidth: 110 + spacing
                readonly property int perLine: Math.max(1, Math.floor((width + spacing) / itemWidth))
                leftPadding: Math.max(0, (width + spacing - perLine * itemWidth) / 2)
                rightPadding: leftPadding
                spacing: 10
                Repeater {
                    id: cards
                    delegate: BookCardWidget {
                        required property var model
                        entity: model.entity
                        name: model.name
                        cover: model.cover
                        sectionId: model.sectionId
                        sectionName: model.sectionName
                        authorName: model.authorName
                        pageNumber: model.pageNumber
                    }
                }
                // While a further page loads.
                Shimmer {
                    id: more
                    visible: area.loadingMore
                    width: parent.width - parent.leftPadding - parent.rightPadding
                    wrap: true
                    count: area.loadingMoreCount
                    cardWidth: 140
                    cardHeight: 240
                    widget: Component { LoadingBookWidget {} }
                }
            }
        }
    ]
}
