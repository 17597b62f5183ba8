pragma ComponentBehavior: Bound

import QtQuick
import Tovrel.Authors
import Tovrel.Books
import Tovrel.Core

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

    BookGrid {
        id: list
        objectName: "authorBooksList"
        anchors.fill: parent
        pager: vm
        books: vm.books
        showPlaceholder: vm.body === AuthorBookPageModel.Placeholder
        placeholderName: "authorPlaceholder"
        showNoBooks: vm.body === AuthorBookPageModel.NoBooks
        noBooksName: "authorNoBooks"
        noBooksText: qsTr("هیچ کتێبێک نەدۆزرایەوە")
        showGrid: vm.body === AuthorBookPageModel.Books
        gridName: "authorBooksGrid"
        loadingMore: vm.loadingMore
        loadingMoreName: "authorLoadingMore"

        SpokenText {
            objectName: "authorTotal"
            visible: vm.body === AuthorBookPageModel.Books
            width: parent.width
            text: vm.totalLine
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 17
            horizontalAlignment: Text.AlignLeft
        }
    }
}
