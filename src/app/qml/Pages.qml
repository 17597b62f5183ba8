import QtQml
import Tovrel.Core
import Tovrel.Reader

// Where each page of the program is opened from, so that callers need not know the pages.
// The one instance is `Tool.pages`.
QtObject {
    readonly property url _pending: Qt.resolvedUrl("Core/PendingPage.qml")

    // The book loader, given a link's whole path (it finds the book by the last segment).
    function openBookLink(path) {
        return Tool.navigate(Qt.resolvedUrl("BookPage/LoadingBookPage.qml"), { path: path })
    }
    // The post loader, given a link's whole path (it finds the post by the last segment).
    function openPostLink(path) {
        return Tool.navigate(Qt.resolvedUrl("Posts/LoadingPostPage.qml"), { path: path })
    }
    // The reader's support tickets.
    function openSupport() {
        return Tool.navigate(Qt.resolvedUrl("Support/SupportPage.qml"))
    }
    // The book search; section 0 searches every section.
    function openBookSearch(sectionId) {
        return Tool.navigate(Qt.resolvedUrl("Books/BookSearchPage.qml"), { sectionId: sectionId })
    }
    // A section's book list.
    function openBooks(sectionId, sectionName) {
        return Tool.navigate(Qt.resolvedUrl("Books/BooksPage.qml"), { sectionId: sectionId })
    }
    // A book's page, given the shared book record and its section (the section's name is
    // empty when the section is not in the loaded list).
    function openBook(book, sectionId, sectionName, bookName) {
        return Tool.navigate(Qt.resolvedUrl("BookPage/BookViewPage.qml"),
                             { book: book, sectionId: sectionId, sectionName: sectionName })
    }
    // An author's books, given the author's id and name (from a book's author or translator line).
    function openAuthor(authorId, authorName) {
        return Tool.navigate(Qt.resolvedUrl("Authors/AuthorBooks.qml"), { authorId: authorId, authorName: authorName })
    }
    // A downloaded volume of the local library, given its record's id and file: in the
    // system's application, or with the "Second PDF" switch on in the built-in reader.
    function openVolume(recordId, filePath) {
        return _shown(ReaderLauncher.openVolume(filePath), recordId, filePath)
    }
    // The same volume in the other place than the switch chooses (the card menu's extra row).
    function openVolumeElsewhere(recordId, filePath) {
        return _shown(ReaderLauncher.openVolumeElsewhere(filePath), recordId, filePath)
    }
    function _shown(choice, recordId, filePath) {
        if (choice === ReaderLauncher.BuiltIn)
            return Tool.navigate(Qt.resolvedUrl("Reader/ReaderPage.qml"), { recordId: recordId, filePath: filePath })
        if (choice === ReaderLauncher.Failed)
            Tool.showSnackBar(qsTr("کێشەیەک ڕوویدا"))
        return null
    }
}
