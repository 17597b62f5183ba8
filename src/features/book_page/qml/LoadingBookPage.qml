import QtQuick
import QtQuick.Controls
import Tovrel.BookPage
import Tovrel.Core

// Opened for a "/ktebakan/<name>" link: finds the book, then puts the book's page in its place,
// or closes and says the book was not found.
Rectangle {
    id: page
    objectName: "loadingBookPage"
    property string path
    color: Theme.background

    // What to do once this page is the one shown (an answer may come while a page lies above it).
    property var outcome: null

    function settle() {
        if (!outcome || page.StackView.status !== StackView.Active)
            return
        const done = outcome
        outcome = null
        if (done.found) {
            Tool.navigate(Qt.resolvedUrl("BookViewPage.qml"),
                          { book: done.book, sectionId: done.sectionId, sectionName: done.sectionName }, true)
        } else {
            if (Tool.stack && Tool.stack.currentItem === page)
                Tool.stack.pop()
            Tool.showSnackBar(qsTr("ئەم کتێبە نەدۆزرایەوە"))
        }
    }

    StackView.onActivated: settle()

    BookLoaderModel {
        path: page.path
        onFound: (book, sectionId, sectionName) => {
            page.outcome = { found: true, book: book, sectionId: sectionId, sectionName: sectionName }
            page.settle()
        }
        onNotFound: { page.outcome = { found: false }; page.settle() }
    }

    Spinner {
        anchors.centerIn: parent
        color: Theme.primary
    }
}
