import QtQuick
import QtQuick.Controls
import Tovrel.Core
import Tovrel.Posts

// The new books of the library (the second sub-page of the posts tab): placeholders while they
// load, then one card per book in the service's order.
Item {
    id: page
    objectName: "newBooksPage"

    NewBooksPageModel {
        id: vm
    }

    ListView {
        objectName: "newBooksPlaceholder"
        anchors.fill: parent
        visible: vm.view === NewBooksPageModel.Placeholder
        model: visible ? 5 : 0
        interactive: false
        delegate: Item {
            id: entry
            width: ListView.view.width
            height: 150 + 30
            // Two bars (three parts, two empty parts, two parts), then a block.
            ShimmerCard {
                anchors.left: parent.left
                width: entry.width * 3 / 7
                height: 25
                cardWidth: width
                cardHeight: height
            }
            ShimmerCard {
                anchors.right: parent.right
                width: entry.width * 2 / 7
                height: 25
                cardWidth: width
                cardHeight: height
            }
            ShimmerCard {
                y: 35
                width: entry.width
                height: 100
                cardWidth: width
                cardHeight: height
            }
        }
    }

    // Shown as written in every language.
    SpokenText {
        objectName: "newBooksNone"
        anchors.centerIn: parent
        visible: vm.view === NewBooksPageModel.NoBooks
        text: "هیچ کتێبێکی نوێ نیە"
        color: Theme.black
        font.family: Theme.fontFamily
        font.pixelSize: 18
    }

    ListView {
        objectName: "newBooksList"
        anchors.fill: parent
        visible: vm.view === NewBooksPageModel.Books
        model: vm.books
        clip: true
        cacheBuffer: 600
        ScrollBar.vertical: PageScrollBar {}
        delegate: NewBookCard {
            width: ListView.view.width
        }
    }
}
