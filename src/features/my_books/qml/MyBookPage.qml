pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tovrel.Core
import Tovrel.MyBooks

// The second tab: the local library's volumes, searchable by title and narrowed by five
// filters. Only the cards on screen exist; a library of thousands scrolls smoothly.
Item {
    id: page
    objectName: "myBookPage"

    // The values of the card whose menu or details are open, as they were when it was opened:
    // the dialogs keep them while the list is reloaded behind them.
    property var menuBook: ({})
    property var detailsBook: ({})

    MyBookPageModel {
        id: vm
        windowWidth: page.width
        onReadToggled: Tool.popGator()
        onDeleteFinished: function (ok) {
            Tool.popLoading()
            Tool.popGator()
            Tool.popGator()
            if (!ok)
                Tool.showSnackBar(qsTr("کێشەیەک ڕوویدا"))
        }
    }
    readonly property alias model: vm

    // "Label: value". A mark of the reading direction after the colon keeps the colon with the
    // label when the value is written in the other direction (an Arabic name in English).
    function labelled(label, value) {
        return label + ":" + (Lang.rtl ? "\u200F" : "\u200E") + " " + value
    }

    ComponentLoader {
        anchors.fill: parent
        sourceComponent: vm.view === MyBookPageModel.Cards ? cardsView
                       : vm.view === MyBookPageModel.Error ? errorView : loadingView
    }

    // Opens the filter panel.
    function openFilter() {
        filterSheet.open()
    }

    function openMenu(row) {
        const book = vm.books.get(row)
        if (!("recordId" in book))
            return null
        menuBook = book
        const menu = Tool.quickDialog("", { widget: menuContent })
        // The focus goes back to the card's menu button as the menu closes; after a deletion that
        // card is gone, and the one that took its place has the focus instead.
        if (menu)
            menu.closed.connect(function () {
                if (page)
                    page.keepFocusAt(row)
            })
        return menu
    }

    // The focus of a card set aside is given on once the list is laid out again.
    Timer {
        id: focusLater
        property int row: 0
        interval: 0
        onTriggered: page.keepFocusAt(focusLater.row)
    }

    // The grid of cards and the search field while the cards are shown.
    property Item cardGrid: null
    property Item searchField: null

    // When the keyboard's focus was on a card that has gone (it fell to nowhere, or onto a card
    // set aside), it goes to the card now at `row` (the last one when the list got shorter), or
    // to the search field when no card is left.
    function keepFocusAt(row) {
        const focused = page.Window.activeFocusItem
        if (focused && focused.visible) {
            let holdsPage = false
            for (let item = page; item && !holdsPage; item = item.parent)
                holdsPage = item === focused
            if (!holdsPage)
                return
        }
        if (!page.cardGrid || !page.searchField)
            return
        const count = vm.books.count
        if (count === 0) {
            page.searchField.forceActiveFocus(Qt.TabFocusReason)
            return
        }
        const at = Math.max(0, Math.min(row, count - 1))
        page.cardGrid.forceLayout()
        page.cardGrid.positionViewAtIndex(at, GridView.Contain)
        const card = page.cardGrid.itemAtIndex(at)
        if (card)
            card.forceActiveFocus(Qt.TabFocusReason)
        else
            page.searchField.forceActiveFocus(Qt.TabFocusReason)
    }

    function openDetails(row) {
        const book = vm.books.get(row)
        if (!("recordId" in book))
            return null
        detailsBook = book
        return Tool.quickDialog("", { widget: detailsContent })
    }

    function confirmDelete(recordId) {
        Tool.quickDialog(qsTr("دڵنیایت ئەتەوێ ئەم کتێبە بسڕیتەوە"), {
            warning: true,
            buttonCancel: true,
            btnOkText: qsTr("بەڵێ"),
            btnOk: function () {
                Tool.loadingDialog()
                vm.deleteBook(recordId)
            }
        })
    }

    readonly property int titleHeight: 36
    component Title: SpokenText {
        height: page.titleHeight
        verticalAlignment: Text.AlignVCenter
        text: qsTr("کتێبەکانم")
        color: Theme.primary
        font.family: Theme.fontFamily
        font.pixelSize: 22
        width: parent ? parent.width : implicitWidth
        horizontalAlignment: Text.AlignLeft
    }

    // Each view fills the page; its content keeps a margin of 20 on the left and right.
    Component {
        id: cardsView
        Item {
            GridView {
                id: grid
                objectName: "myBookCards"
                x: 20
                width: Math.max(0, parent.width - 40)
                height: parent.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: PageScrollBar {}
                model: vm.books
                cellWidth: vm.cardWidth > 0 ? Math.min(vm.cardWidth + 10, width) : width
                cellHeight: 170
                cacheBuffer: 0
                // Cards scrolled away or filtered out are kept for the next ones to show.
                reuseItems: true
                // No current card: the view would give the keyboard's focus to a new current card
                // whenever the list changes, taking it from the search field as the reader types.
                currentIndex: -1
                header: top.component
                footer: bottom.component

                // A new search or filter shows its first cards (a long list changed as a whole
                // keeps the view where it was otherwise).
                Connections {
                    target: vm
                    function onFilterChanged() {
                        if (!grid.atYBeginning)
                            grid.positionViewAtBeginning()
                    }
                }

                Component.onCompleted: page.cardGrid = grid
                // Once the rows have settled after a change.
                Timer {
                    id: arrangeLater
                    interval: 0
                    onTriggered: MyBookCardOrder.arrange(grid.contentItem)
                }

                delegate: MyBooksCardWidget {
                    id: card
                    required property int index
                    required property string filePath
                    width: grid.cellWidth
                    height: grid.cellHeight
                    onOpened: Tool.pages.openVolume(card.recordId, card.filePath)
                    onMenuRequested: page.openMenu(card.index)
                    onDetailsRequested: page.openDetails(card.index)
                    // The view keeps the card of a removed row (its index -1) or puts it in its
                    // pool for a later row; either way it is set aside until it shows a row again.
                    property bool pooled: false
                    property int lastIndex: 0
                    setAside: card.pooled || card.index < 0
                    onIndexChanged: {
                        if (card.index >= 0)
                            card.lastIndex = card.index
                        // Tab goes from card to card in the order of the rows.
                        if (!arrangeLater.running)
                            arrangeLater.start()
                    }
                    GridView.onPooled: card.pooled = true
                    GridView.onReused: card.pooled = false
                    // A card set aside keeps the focus unless it is given elsewhere: to the card
                    // that took its place, once the list is laid out again.
                    onSetAsideChanged: {
                        if (card.setAside && card.activeFocus) {
                            focusLater.row = card.lastIndex
                            focusLater.restart()
                        }
                    }
                }
            }
            // The header follows the page's width directly, so that it has its new width before
            // the view places it (a right-to-left view does not place an empty list's header
            // again); its height is known from the start, so that the view opens at its top.
            ViewSlot {
                id: top
                content: Component {
                    Column {
                        objectName: "myBookHeader"
                        width: Math.max(0, page.width - 40)
                        height: 20 + page.titleHeight + 20 + 50 + 15
                        topPadding: 20
                        Title {}
                        Item { width: 1; height: 20 }
                        SearchRow {
                            anchors.left: parent.left
                            width: Math.min(vm.searchRowWidth, grid.width)
                        }
                        Item { width: 1; height: 15 }
                    }
                }
            }
            ViewSlot {
                id: bottom
                content: Component { Item { width: 1; height: 20 } }
            }
        }
    }

    Component {
        id: errorView
        Item {
            Column {
                objectName: "myBookError"
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 20
                Title {}
                Text {
                    width: parent.width
                    // Shown in Kurdish in every language.
                    text: "هیچ کتێبێکت دانەگرتووە"
                    color: Theme.black
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
    }

    Component {
        id: loadingView
        Flickable {
            objectName: "myBookLoading"
            contentHeight: placeholders.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Column {
                id: placeholders
                x: 20
                y: 20
                width: parent.width - 40
                Title {}
                Item { width: 1; height: 20 }
                ShimmerCard { width: parent.width; height: 50; cardWidth: width; cardHeight: 50; radius: 23 }
                Item { width: 1; height: 15 }
                Row {
                    anchors.left: parent.left
                    spacing: 10
                    Repeater {
                        model: 5
                        ShimmerCard { width: 90; height: 40; cardWidth: 90; cardHeight: 40; radius: 8 }
                    }
                }
                Item { width: 1; height: 15 }
                Shimmer { column: true; count: 9; cardHeight: 170; cardWidth: width; margin: ({ top: 5, bottom: 5 }) }
            }
        }
    }

    // The search field and the filter button.
    component SearchRow: Row {
        spacing: 10
        height: 50
        TextField {
            id: field
            objectName: "myBookSearchField"
            width: parent.width - 60
            height: 50
            font.family: Theme.fontFamily
            font.pixelSize: 15
            color: Theme.black
            placeholderText: qsTr("گەڕان بۆ کتێبەکان")
            Accessible.name: placeholderText
            Shortcut {
                sequence: "Ctrl+F"
                onActivated: field.forceActiveFocus(Qt.ShortcutFocusReason)
            }
            placeholderTextColor: Theme.primary
            horizontalAlignment: Text.AlignLeft
            leftPadding: Lang.rtl ? 16 : 44
            rightPadding: Lang.rtl ? 44 : 16
            verticalAlignment: TextInput.AlignVCenter
            // The search the library is filtered by, also when the page was made anew.
            Component.onCompleted: {
                text = vm.searchText
                page.searchField = field
            }
            onTextEdited: vm.search(text)
            background: Rectangle {
                radius: 23
                color: Theme.schemeSecondary
                // The field shows when the keyboard is in it.
                border.color: field.activeFocus ? Theme.primary : Theme.baseColorShimmer
                border.width: field.activeFocus ? 2 : 1
                TintedIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                    name: "search.svg"
                    color: Theme.primary
                    size: 20
                }
            }
        }
        AbstractButton {
            id: filterButton
            objectName: "myBookFilterButton"
            width: 50
            height: 50
            onClicked: page.openFilter()
            Accessible.name: qsTr("فلتەرکردن")
            Keys.onReturnPressed: filterButton.clicked()
            FocusRing { showing: filterButton.visualFocus; radius: 23 }
            background: Rectangle {
                radius: 23
                color: Theme.schemeSecondary
                opacity: filterButton.down ? 0.8 : 1
            }
            contentItem: Item {
                TintedIcon {
                    anchors.centerIn: parent
                    name: "filter-list.svg"
                    color: Theme.primary
                    size: 26
                }
            }
        }
    }

    Drawer {
        id: filterSheet
        objectName: "myBookFilterSheet"
        Component.onCompleted: Tool.keepSheet(filterSheet)
        edge: Qt.BottomEdge
        parent: Overlay.overlay
        width: parent ? parent.width : 0
        height: parent ? parent.height / 2 : 0
        modal: true
        background: Rectangle {
            color: Theme.isDark ? Theme.background : "white"
            radius: 20
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 20
                color: parent.color
            }
        }
        contentItem: MyBookFilterWidget {
            model: vm
        }
    }

    // The menu of a card: open in the other place, share, delete, mark or unmark as read.
    Component {
        id: menuContent
        Column {
            id: menu
            readonly property var book: page.menuBook
            width: parent ? parent.width : 0
            // The place the "Second PDF" switch does not choose: the built-in reader while
            // volumes open in the system's application, and the other way round.
            MenuRow {
                objectName: "myBookOpenElsewhere"
                label: Providers.secPdf.value === true ? qsTr("کردنەوە لە بەرنامەی سیستەم")
                                                       : qsTr("کردنەوە لە خوێنەری بەرنامەکە")
                iconName: Providers.secPdf.value === true ? "reader-open-external.svg" : "myBook.svg"
                tint: Theme.primary
                onClicked: {
                    const book = menu.book
                    Tool.popGator()
                    Tool.pages.openVolumeElsewhere(book.recordId, book.filePath)
                }
            }
            MenuRow {
                objectName: "myBookShare"
                // Shown in Kurdish in every language.
                label: "بڵاوکردنەوە"
                iconName: "share.svg"
                tint: "#2196F3"
                onClicked: {
                    const message = vm.shareBook(menu.book.recordId)
                    if (message !== "")
                        Tool.showSnackBar(message)
                }
            }
            MenuRow {
                objectName: "myBookDelete"
                label: "سڕینەوە"
                iconName: "delete.svg"
                tint: "#F44336"
                onClicked: page.confirmDelete(menu.book.recordId)
            }
            MenuRow {
                objectName: "myBookReadMark"
                label: menu.book.isRead ? qsTr("لابردنی دیاریکردن وەک خوێندراوە") : qsTr("دیاریکردن وەک خوێندراوە")
                iconName: menu.book.isRead ? "block-circle.svg" : "check-circle.svg"
                tint: menu.book.isRead ? "#F44336" : "#4CAF50"
                onClicked: vm.toggleRead(menu.book.recordId)
            }
        }
    }

    component MenuRow: AbstractButton {
        id: row
        property string label
        property string iconName
        property color tint
        width: parent ? parent.width : 0
        height: 24 + 20
        Accessible.name: qsTr(label)
        Keys.onReturnPressed: row.clicked()
        Keys.onEnterPressed: row.clicked()
        FocusRing {
            showing: row.visualFocus
            margin: 0
        }
        background: Rectangle {
            color: Theme.primary
            radius: 8
            opacity: row.down ? 0.15 : row.hovered ? 0.06 : 0
        }
        contentItem: Item {
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.label
                    color: Theme.black
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                }
                TintedIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.iconName
                    color: row.tint
                    size: 24
                }
            }
        }
    }

    // The details of a card.
    Component {
        id: detailsContent
        Column {
            id: details
            readonly property var book: page.detailsBook
            width: parent ? parent.width : 0
            Text {
                width: parent.width
                text: details.book.name || ""
                color: Theme.primary
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.bold: true
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Item { width: 1; height: 10 }
            DetailLine { text: details.book.description || ""; wrapMode: Text.Wrap; maximumLineCount: 12 }
            Item { width: 1; height: 30 }
            DetailLine { text: page.labelled(qsTr("نووسەر"), details.book.authorName || "") }
            Item { width: 1; height: 5 }
            DetailLine {
                text: details.book.isVolume ? page.labelled(qsTr("ژمارەی بەرگی داگیراو"), details.book.volumeNumber)
                                            : details.book.pageNumber + " " + qsTr("لاپەڕە")
            }
            Item { width: 1; height: 5 }
            DetailLine { text: page.labelled(qsTr("بەش"), details.book.sectionName || "") }
            Item { width: 1; height: 5 }
            DetailLine { text: page.labelled(qsTr("بەرواری بڵاوکردنەوەی لە کتێبخانەکە"), details.book.publishDate || "") }
            Item { width: 1; height: 5 }
            DetailLine { text: page.labelled(qsTr("زمان"), details.book.language || "") }
            Item { width: 1; height: 5 }
            DetailLine { text: page.labelled(qsTr("جۆری بەرهەم"), details.book.bookType || "") }
            Item { width: 1; height: 10 }
        }
    }

    component DetailLine: SpokenText {
        width: parent ? parent.width : 0
        color: Theme.black
        font.family: Theme.fontFamily
        font.pixelSize: 15
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
    }
}
