pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tovrel

// One list of an author's books: placeholders while its first page loads, then the total and
// the cards, which grow page by page as the list nears its end; or the no-books text.
Item {
    id: area
    objectName: "authorBookPage"
    property int authorId
    property string shortName
    property bool translated
    readonly property alias model: vm
    readonly property alias flickable: list

    AuthorBookPageModel {
        id: vm
        authorId: area.authorId
        shortName: area.shortName
        translated: area.translated
        onNudge: list.nudge()
    }

    PagedFlickable {
        id: list
        objectName: "authorBooksList"
        anchors.fill: parent
        contentHeight: body.implicitHeight + 20
        pager: vm

        Column {
            id: body
            x: 20
            width: area.width - 40
            spacing: 10

            Shimmer {
                objectName: "authorPlaceholder"
                visible: vm.body === AuthorBookPageModel.Placeholder
                width: parent.width
                wrap: true
                count: 9
                cardWidth: 140
                cardHeight: 240
                widget: Component { LoadingBookWidget {} }
            }

            Text {
                objectName: "authorNoBooks"
                visible: vm.body === AuthorBookPageModel.NoBooks
                width: parent.width
                topPadding: 30
                text: qsTr("هیچ کتێبێک نەدۆزرایەوە")
                // Read out as it appears.
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                color: Theme.black
                font.family: Theme.fontFamily
                font.pixelSize: 18
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Text {
                objectName: "authorTotal"
                visible: vm.body === AuthorBookPageModel.Books
                width: parent.width
                text: vm.totalLine
                color: Theme.black
                font.family: Theme.fontFamily
                font.pixelSize: 17
                horizontalAlignment: Text.AlignLeft
            }

            Flow {
                id: grid
                objectName: "authorBooksGrid"
                visible: vm.body === AuthorBookPageModel.Books
                width: parent.width
                readonly property real itemWidth: 110 + spacing
                readonly property int perLine: Math.max(1, Math.floor((width + spacing) / itemWidth))
                leftPadding: Math.max(0, (width + spacing - perLine * itemWidth) / 2)
                rightPadding: leftPadding
                spacing: 10
                Repeater {
                    model: vm.books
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
                    objectName: "authorLoadingMore"
                    visible: vm.loadingMore
                    width: parent.width - parent.leftPadding - parent.rightPadding
                    wrap: true
                    count: 10
                    cardWidth: 140
                    cardHeight: 240
                    widget: Component { LoadingBookWidget {} }
                }
            }
        }
    }
}
