pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tovrel.Core
import Tovrel.Reader

// The built-in reader of a downloaded volume: the pages one under the other (or two side by
// side, the following page on the left for a right-to-left volume), zoom, the page field, text
// search with the hits marked, bookmarks and night reading. It opens at the page last shown.
Rectangle {
    id: page
    objectName: "readerPage"
    property int recordId: -1
    property string filePath: ""
    // The share of the shown page's height above the top of the view: kept when the zoom or the
    // window changes.
    property real offsetInPage: 0
    property bool restoring: false
    // Room for the zoom buttons in the bar (Ctrl + wheel and Ctrl + plus / minus zoom anyway).
    readonly property bool wide: width >= 760

    color: vm.night ? "#161616" : (Theme.isDark ? Theme.background : "#E6E6E6")
    focus: true
    // The page itself holds the keyboard (the arrows and Page Down turn pages): a screen reader
    // hears it as the document, by its title and the page shown.
    Accessible.role: Accessible.Document
    Accessible.name: vm.title
    Accessible.description: qsTr("لاپەڕەی %1 لە %2").arg(vm.currentPage + 1).arg(vm.pageCount)
    Accessible.focusable: true

    ReaderPageModel {
        id: vm
        recordId: page.recordId
        filePath: page.filePath
        viewWidth: pages.width
        viewHeight: pages.height
        onStatusChanged: {
            if (vm.status === ReaderPageModel.Ready)
                openAt.restart()
        }
        onLayoutChanged: replace.restart()
        onHitChosen: function (hitPage) {
            page.goToPage(hitPage)
            // The hit a third of the way down the view.
            const rowHeight = vm.pageSizeOnScreen(hitPage).height
            const bottom = pages.originY + pages.contentHeight + pages.bottomMargin - pages.height
            page.restoring = true
            pages.contentY = Math.max(pages.originY - pages.topMargin,
                                      Math.min(bottom, pages.contentY + vm.currentHitY * rowHeight - pages.height / 3))
            page.restoring = false
        }
        onDeleteFinished: function (ok) {
            Tool.popLoading()
            if (ok)
                Tool.popGator()
            else
                Tool.showSnackBar(qsTr("کێشەیەک ڕوویدا"))
        }
    }
    readonly property alias model: vm

    // Once the view has laid the pages out: the remembered page, and after a zoom or a resize
    // the same place again.
    Timer {
        id: openAt
        interval: 0
        onTriggered: page.goToPage(vm.startPage)
    }
    Timer {
        id: replace
        interval: 0
        onTriggered: page.restorePlace()
    }
    readonly property alias view: pages
    // The keyboard starts on the page itself, which its keys turn.
    readonly property Item firstFocus: page

    Component.onCompleted: {
        vm.open()
        Tool.keepSheet(bookmarkPanel)
        Tool.keepSheet(noteDialog)
    }
    StackView.onActivated: page.forceActiveFocus()

    // Shows `target` (from 0) at the top of the view.
    function goToPage(target) {
        if (vm.status !== ReaderPageModel.Ready)
            return
        const p = Math.max(0, Math.min(vm.pageCount - 1, target))
        restoring = true
        // The view takes a new row count at its next layout; positioning before that is lost.
        pages.forceLayout()
        pages.positionViewAtIndex(vm.rowOfPage(p), ListView.Beginning)
        restoring = false
        offsetInPage = 0
        vm.setShownPage(p)
    }

    function nextPage(step) {
        goToPage(vm.currentPage + step * (vm.sideBySide ? 2 : 1))
    }

    // After a zoom or a resize: the same place of the same page at the top of the view.
    function restorePlace() {
        if (vm.status !== ReaderPageModel.Ready)
            return
        restoring = true
        pages.forceLayout()
        pages.positionViewAtIndex(vm.rowOfPage(vm.currentPage), ListView.Beginning)
        const rowHeight = vm.pageSizeOnScreen(vm.currentPage).height
        const bottom = pages.originY + pages.contentHeight + pages.bottomMargin - pages.height
        pages.contentY = Math.max(pages.originY - pages.topMargin, Math.min(bottom, pages.contentY + offsetInPage * rowHeight))
        restoring = false
    }

    // Tells the model which page the top third of the view shows.
    function noteShownPage() {
        if (restoring || vm.status !== ReaderPageModel.Ready)
            return
        const y = pages.contentY + pages.height / 3
        const row = pages.indexAt(pages.contentX + pages.width / 2, y)
        if (row < 0)
            return
        // Held as a plain value: the compiled form of a typed item lookup here is not safe
        // while the view replaces its rows.
        const rows = [pages.itemAtIndex(row)]
        const item = rows[0]
        if (item !== null && item !== undefined && item.height > 0)
            offsetInPage = Math.max(0, (pages.contentY - item.y) / item.height)
        vm.setShownPage(vm.pageOfRow(row, 0))
    }

    function scrollBy(dy) {
        const top = pages.originY - pages.topMargin
        const bottom = pages.originY + pages.contentHeight + pages.bottomMargin - pages.height
        pages.contentY = Math.max(top, Math.min(Math.max(top, bottom), pages.contentY + dy))
    }

    function openSearch() {
        searchBar.visible = true
        searchField.forceActiveFocus()
        searchField.selectAll()
    }

    function closeSearch() {
        searchBar.visible = false
        vm.searchText = ""
        page.forceActiveFocus()
    }

    function openBookmarks() {
        bookmarkPanel.open()
    }

    // Opens the search bar on `text` and goes to its first hit.
    function search(text) {
        openSearch()
        searchField.text = text
        vm.searchText = text
        vm.nextHit()
    }

    function toggleBookmark() {
        if (vm.currentBookmarked)
            vm.removeBookmark(vm.currentPage)
        else
            noteDialog.open()
    }

    function confirmDelete() {
        Tool.quickDialog(qsTr("دڵنیایت ئەتەوێ ئەم کتێبە بسڕیتەوە"), {
            warning: true,
            buttonCancel: true,
            btnOkText: qsTr("بەڵێ"),
            btnOk: function () {
                Tool.popGator()
                Tool.loadingDialog()
                vm.deleteVolume()
            }
        })
    }

    function openInSystem() {
        if (!vm.openInSystem())
            Tool.showSnackBar(qsTr("کێشەیەک ڕوویدا"))
    }

    // Escape is the shell's and never closes the reader; let go, it closes the search bar.
    // The back key (Alt+Left) closes the bookmark panel or the note dialog, then the reader.
    Keys.onReleased: function (event) {
        if (event.key !== Qt.Key_Escape || event.isAutoRepeat || !searchBar.visible)
            return
        event.accepted = true
        closeSearch()
    }

    Keys.onPressed: function (event) {
        const ctrl = (event.modifiers & Qt.ControlModifier) !== 0
        const forward = vm.rtl ? Qt.Key_Left : Qt.Key_Right
        const backward = vm.rtl ? Qt.Key_Right : Qt.Key_Left
        if (ctrl && (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal)) {
            vm.zoomIn()
        } else if (ctrl && event.key === Qt.Key_Minus) {
            vm.zoomOut()
        } else if (ctrl && event.key === Qt.Key_0) {
            vm.fitWidth()
        } else if (ctrl && event.key === Qt.Key_F) {
            openSearch()
        } else if (event.key === Qt.Key_PageDown || event.key === Qt.Key_Space || event.key === forward) {
            nextPage(1)
        } else if (event.key === Qt.Key_PageUp || event.key === backward) {
            nextPage(-1)
        } else if (event.key === Qt.Key_Home) {
            goToPage(0)
        } else if (event.key === Qt.Key_End) {
            goToPage(vm.pageCount - 1)
        } else if (event.key === Qt.Key_Down) {
            scrollBy(60)
        } else if (event.key === Qt.Key_Up) {
            scrollBy(-60)
        } else {
            return
        }
        event.accepted = true
    }

    // ---- the bars ----

    Column {
        id: bars
        z: 2
        width: parent.width

        Rectangle {
            id: header
            width: parent.width
            height: 52
            color: Theme.isDark ? Theme.background : "white"

            BackButton {
                id: back
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: title
                anchors.right: back.left
                anchors.rightMargin: 6
                anchors.left: tools.right
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: vm.title
                color: Theme.primary
                font.family: Theme.fontFamily
                font.pixelSize: 18
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            Row {
                id: tools
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                visible: vm.status === ReaderPageModel.Ready
                height: 40

                TextField {
                    id: pageField
                    objectName: "readerPageField"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 64
                    height: 34
                    horizontalAlignment: TextInput.AlignHCenter
                    verticalAlignment: TextInput.AlignVCenter
                    topPadding: 0
                    bottomPadding: 0
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: Theme.black
                    text: String(vm.currentPage + 1)
                    placeholderText: qsTr("ژمارەی لاپەڕەکە لێبدە")
                    Accessible.name: qsTr("بڕۆ بۆ لاپەڕەی")
                    Accessible.description: pageCounter.Accessible.name
                    inputMethodHints: Qt.ImhDigitsOnly
                    selectByMouse: true
                    background: Rectangle {
                        radius: 10
                        color: Theme.isDark ? Theme.schemePrimary : Theme.schemeSecondary
                        opacity: 0.6
                    }
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("بڕۆ بۆ لاپەڕەی")
                    onAccepted: {
                        const target = vm.pageFromText(text)
                        if (target >= 0)
                            page.goToPage(target)
                        text = Qt.binding(function () { return String(vm.currentPage + 1) })
                        page.forceActiveFocus()
                    }
                    Keys.onReleased: function (event) {
                        if (event.key !== Qt.Key_Escape)
                            return
                        event.accepted = true
                        text = Qt.binding(function () { return String(vm.currentPage + 1) })
                        page.forceActiveFocus()
                    }
                }
                Text {
                    id: pageCounter
                    anchors.verticalCenter: parent.verticalCenter
                    text: "/ " + vm.pageCount
                    // The page shown, as a screen reader reads it.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr("لاپەڕەی %1 لە %2").arg(vm.currentPage + 1).arg(vm.pageCount)
                    color: Theme.black
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    rightPadding: 6
                    leftPadding: 4
                }
                // Goes to the page typed in the field (a tick, not an arrow that would read as
                // "the next page"); with the field empty it puts the keyboard there.
                ToolIcon {
                    objectName: "readerGoButton"
                    iconName: "check-mark.svg"
                    tip: qsTr("بڕۆ بۆ لاپەڕەی")
                    onClicked: {
                        if (pageField.text.trim() === "") {
                            pageField.forceActiveFocus()
                            return
                        }
                        pageField.accepted()
                    }
                }
                Sep {}
                ToolIcon {
                    objectName: "readerSearchButton"
                    iconName: "search.svg"
                    tip: qsTr("گەڕان لە کتێبەکەدا")
                    onClicked: searchBar.visible ? page.closeSearch() : page.openSearch()
                }
                ToolIcon {
                    objectName: "readerBookmarkButton"
                    iconName: vm.currentBookmarked ? "reader-bookmark-filled.svg" : "reader-bookmark.svg"
                    tip: vm.currentBookmarked ? qsTr("لابردنی نیشانە") : qsTr("زیادکردنی نیشانە")
                    onClicked: page.toggleBookmark()
                }
                ToolIcon {
                    objectName: "readerBookmarksButton"
                    iconName: "reader-bookmarks.svg"
                    tip: qsTr("نیشانەکان")
                    onClicked: bookmarkPanel.open()
                }
                Sep {}
                ToolIcon {
                    iconName: "reader-zoom-out.svg"
                    tip: qsTr("بچووککردنەوە")
                    visible: page.wide
                    onClicked: vm.zoomOut()
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 44
                    horizontalAlignment: Text.AlignHCenter
                    text: vm.zoomPercent + "%"
                    visible: page.wide
                    color: Theme.black
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }
                ToolIcon {
                    iconName: "reader-zoom-in.svg"
                    tip: qsTr("گەورەکردن")
                    visible: page.wide
                    onClicked: vm.zoomIn()
                }
                ToolIcon {
                    iconName: "reader-fit-width.svg"
                    tip: qsTr("پڕبەپانی لاپەڕە")
                    visible: page.wide
                    active: vm.zoomMode === ReaderPageModel.FitWidth
                    toggle: true
                    onClicked: vm.fitWidth()
                }
                ToolIcon {
                    iconName: "reader-fit-page.svg"
                    tip: qsTr("هەموو لاپەڕەکە")
                    visible: page.wide
                    active: vm.zoomMode === ReaderPageModel.FitPage
                    toggle: true
                    onClicked: vm.fitPage()
                }
                ToolIcon {
                    objectName: "readerTwoPagesButton"
                    iconName: "reader-two-pages.svg"
                    tip: qsTr("دوو لاپەڕە پێکەوە")
                    visible: page.wide
                    active: vm.sideBySide
                    toggle: true
                    onClicked: vm.sideBySide = !vm.sideBySide
                }
                Sep {}
                ToolIcon {
                    objectName: "readerNightButton"
                    iconName: vm.night ? "sun.svg" : "moon.svg"
                    tip: qsTr("خوێندنەوەی شەو")
                    active: vm.night
                    toggle: true
                    onClicked: vm.night = !vm.night
                }
                ToolIcon {
                    objectName: "readerSystemButton"
                    iconName: "reader-open-external.svg"
                    tip: qsTr("کردنەوە لە بەرنامەی سیستەم")
                    onClicked: page.openInSystem()
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.baseColorShimmer
            }
        }

        Rectangle {
            id: searchBar
            objectName: "readerSearchBar"
            visible: false
            width: parent.width
            height: 50
            color: Theme.isDark ? Theme.background : "white"
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                TextField {
                    id: searchField
                    objectName: "readerSearchField"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(360, searchBar.width - 200)
                    height: 36
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: Theme.black
                    placeholderText: qsTr("گەڕان لە کتێبەکەدا")
                    Accessible.name: placeholderText
                    placeholderTextColor: Theme.primary
                    horizontalAlignment: Text.AlignLeft
                    selectByMouse: true
                    background: Rectangle {
                        radius: 18
                        color: Theme.isDark ? Theme.schemePrimary : Theme.schemeSecondary
                        opacity: 0.7
                    }
                    onTextEdited: vm.searchText = text
                    onAccepted: vm.nextHit()
                    Keys.onReleased: function (event) {
                        if (event.key !== Qt.Key_Escape)
                            return
                        event.accepted = true
                        page.closeSearch()
                    }
                    Keys.onPressed: function (event) {
                        if (event.key === Qt.Key_Return && (event.modifiers & Qt.ShiftModifier)) {
                            vm.previousHit()
                            event.accepted = true
                        }
                    }
                }
                Text {
                    objectName: "readerHitText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: vm.hitText
                    color: Theme.black
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }
                ToolIcon {
                    iconName: "reader-up.svg"
                    tip: qsTr("دۆزراوەی پێشوو")
                    enabled: vm.hitCount > 0
                    onClicked: vm.previousHit()
                }
                ToolIcon {
                    iconName: "reader-down.svg"
                    tip: qsTr("دۆزراوەی دواتر")
                    enabled: vm.hitCount > 0
                    onClicked: vm.nextHit()
                }
                ToolIcon {
                    iconName: "close.svg"
                    tip: qsTr("داخستن")
                    onClicked: page.closeSearch()
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.baseColorShimmer
            }
        }
    }

    // ---- the pages ----

    ListView {
        id: pages
        objectName: "readerPages"
        anchors.top: bars.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: vm.status === ReaderPageModel.Ready
        clip: true
        model: vm.rowCount
        spacing: 12
        topMargin: 12
        bottomMargin: 12
        contentWidth: vm.contentWidth
        flickableDirection: Flickable.AutoFlickIfNeeded
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: Math.max(0, height)
        reuseItems: false
        // A list view keeps its current row made wherever the view is, and makes the first row
        // current whenever its model changes; the reader has no current row, or the first page
        // would stay drawn (and in memory) far from the one read.
        currentIndex: -1
        onModelChanged: currentIndex = -1
        ScrollBar.vertical: PageScrollBar {}
        ScrollBar.horizontal: PageScrollBar {}
        onContentYChanged: page.noteShownPage()

        // A row holds one page, or two side by side. Its pages are plain numbers from the
        // model: a zoom or a resize changes their size in place, nothing is built again.
        delegate: Item {
            id: rowItem
            required property int index
            width: vm.contentWidth
            height: Math.max(first.height, second.height)

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                // The pages of a row in reading order: right to left for a right-to-left volume.
                LayoutMirroring.enabled: false
                layoutDirection: vm.rtl ? Qt.RightToLeft : Qt.LeftToRight
                PageImage {
                    id: first
                    // Pairing the pages up or parting them changes the row count, and the
                    // view builds its rows again: a row's pages never change in place.
                    page: vm.pageOfRow(rowItem.index, 0)
                }
                PageImage {
                    id: second
                    page: vm.pageOfRow(rowItem.index, 1)
                }
            }
        }
    }

    // One page of a row and the search hits on it.
    component PageImage: ReaderPageImage {
        id: pageImage
        reader: vm
        visible: page >= 0
        width: page >= 0 && vm.scale > 0 ? vm.pageSizeOnScreen(page).width : 0
        height: page >= 0 && vm.scale > 0 ? vm.pageSizeOnScreen(page).height : 0

        Repeater {
            // Read again as hits are found and as the current one moves: the count and the
            // index take part in the expression (a bare read of them is compiled away).
            model: vm.hitCount > 0 && vm.hitIndex >= -1 && pageImage.page >= 0 ? vm.hitsOnPage(pageImage.page) : []
            delegate: Rectangle {
                required property var modelData
                x: modelData.x * pageImage.width - 1
                y: modelData.y * pageImage.height - 1
                width: modelData.width * pageImage.width + 2
                height: modelData.height * pageImage.height + 2
                radius: 2
                color: modelData.current ? "#66FF9800" : "#55FFEB3B"
                border.color: modelData.current ? "#FF6D00" : "transparent"
                border.width: modelData.current ? 1 : 0
            }
        }
    }

    // Ctrl + wheel zooms; the wheel alone scrolls the pages beneath.
    MouseArea {
        anchors.fill: pages
        acceptedButtons: Qt.NoButton
        onWheel: function (wheel) {
            if (wheel.modifiers & Qt.ControlModifier)
                vm.zoomByWheel(wheel.angleDelta.y)
            else
                wheel.accepted = false
        }
    }

    Spinner {
        anchors.centerIn: pages
        visible: vm.status === ReaderPageModel.Loading
        color: Theme.primary
    }

    // ---- a volume that cannot be opened ----

    Column {
        objectName: "readerFailure"
        anchors.centerIn: pages
        width: Math.min(460, parent.width - 40)
        spacing: 14
        visible: vm.status === ReaderPageModel.Failed

        TintedIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "reader-broken-file.svg"
            color: Theme.primary
            size: 72
        }
        Text {
            objectName: "readerFailText"
            width: parent.width
            text: qsTr("ئەم بەرگە ناکرێتەوە") + "\n" + vm.failText
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 17
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            objectName: "readerFileName"
            width: parent.width
            text: vm.fileName
            color: Theme.primary
            font.family: Theme.fontFamily
            font.pixelSize: 14
            wrapMode: Text.WrapAnywhere
            horizontalAlignment: Text.AlignHCenter
        }
        Item { width: 1; height: 6 }
        WideButton {
            objectName: "readerFailSystem"
            anchors.horizontalCenter: parent.horizontalCenter
            label: qsTr("کردنەوە لە بەرنامەی سیستەم")
            iconName: "reader-open-external.svg"
            tint: Theme.primary
            onClicked: page.openInSystem()
        }
        WideButton {
            objectName: "readerFailDelete"
            anchors.horizontalCenter: parent.horizontalCenter
            label: qsTr("سڕینەوەی بەرگەکە")
            iconName: "delete.svg"
            tint: "#F44336"
            visible: page.recordId >= 0
            onClicked: page.confirmDelete()
        }
    }

    // ---- bookmarks ----

    Popup {
        id: noteDialog
        objectName: "readerNoteDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(380, page.width - 40)
        modal: true
        padding: 18
        onOpened: {
            noteField.text = ""
            noteField.forceActiveFocus()
        }
        onClosed: page.forceActiveFocus()
        background: Rectangle {
            radius: 16
            color: Theme.isDark ? Theme.background : "white"
            border.color: Theme.baseColorShimmer
        }
        // The overlay lies outside the window's mirrored layout: the dialog mirrors itself.
        Column {
            LayoutMirroring.enabled: Lang.rtl
            LayoutMirroring.childrenInherit: true
            width: noteDialog.availableWidth
            spacing: 12
            Text {
                width: parent.width
                text: qsTr("زیادکردنی نیشانە") + " — " + qsTr("لاپەڕە") + " " + (vm.currentPage + 1)
                color: Theme.primary
                font.family: Theme.fontFamily
                font.pixelSize: 17
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
            }
            TextField {
                id: noteField
                objectName: "readerNoteField"
                width: parent.width
                maximumLength: 200
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.black
                placeholderText: qsTr("تێبینی (ئارەزوومەندانە)")
                Accessible.name: placeholderText
                horizontalAlignment: Text.AlignLeft
                onAccepted: addButton.clicked()
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                DialogButton {
                    objectName: "readerNoteCancel"
                    text: qsTr("نەخێر")
                    fill: "#EF5350"
                    onClicked: noteDialog.close()
                }
                DialogButton {
                    id: addButton
                    objectName: "readerNoteAdd"
                    text: qsTr("زیادکردن")
                    fill: Theme.schemePrimary
                    onClicked: {
                        vm.addBookmark(noteField.text)
                        noteDialog.close()
                    }
                }
            }
        }
    }

    Popup {
        id: bookmarkPanel
        objectName: "readerBookmarkPanel"
        parent: page
        y: bars.height + 6
        // Below its button, at the start of the bar.
        x: Lang.rtl ? page.width - width - 10 : 10
        width: Math.min(340, page.width - 20)
        height: Math.min(page.height - bars.height - 20, 90 + Math.max(1, vm.bookmarkCount) * 64)
        padding: 12
        // The keyboard starts on the first bookmark; Tab goes on to its delete button and the rows
        // after it.
        onOpened: {
            const first = bookmarkList.itemAtIndex(0)
            if (first)
                first.forceActiveFocus(Qt.TabFocusReason)
        }
        onClosed: page.forceActiveFocus()
        background: Rectangle {
            radius: 14
            color: Theme.isDark ? Theme.background : "white"
            border.color: Theme.baseColorShimmer
        }
        Column {
            width: bookmarkPanel.availableWidth
            height: bookmarkPanel.availableHeight
            spacing: 8
            Text {
                width: parent.width
                text: qsTr("نیشانەکان")
                color: Theme.primary
                font.family: Theme.fontFamily
                font.pixelSize: 18
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                width: parent.width
                visible: vm.bookmarkCount === 0
                text: qsTr("هیچ نیشانەیەک نیە")
                color: Theme.black
                opacity: 0.7
                font.family: Theme.fontFamily
                font.pixelSize: 14
                horizontalAlignment: Text.AlignLeft
            }
            ListView {
                id: bookmarkList
                objectName: "readerBookmarkList"
                width: parent.width
                height: bookmarkPanel.availableHeight - 40
                clip: true
                model: vm.bookmarks
                spacing: 4
                delegate: ItemDelegate {
                    id: mark
                    objectName: "readerBookmarkRow"
                    required property int bookmarkPage
                    required property int pageNumber
                    required property string note
                    required property string createdText
                    width: ListView.view.width
                    height: 60
                    onClicked: {
                        bookmarkPanel.close()
                        page.goToPage(mark.bookmarkPage)
                    }
                    Keys.onReturnPressed: mark.clicked()
                    Keys.onEnterPressed: mark.clicked()
                    Accessible.name: qsTr("لاپەڕە") + " " + mark.pageNumber + (mark.note !== "" ? ", " + mark.note : "")
                    Accessible.description: mark.createdText
                    // Inside the row: the list clips what lies outside it.
                    FocusRing {
                        showing: mark.visualFocus
                        radius: 10
                        margin: 0
                    }
                    background: Rectangle {
                        radius: 10
                        color: Theme.primary
                        opacity: mark.down ? 0.16 : mark.hovered ? 0.08 : 0.04
                    }
                    contentItem: Item {
                        Column {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.rightMargin: 36
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                width: parent.width
                                text: qsTr("لاپەڕە") + " " + mark.pageNumber + (mark.createdText !== "" ? "  ·  " + mark.createdText : "")
                                color: Theme.primary
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                width: parent.width
                                visible: mark.note !== ""
                                text: mark.note
                                color: Theme.black
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                        ToolIcon {
                            objectName: "readerBookmarkDelete"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            iconName: "delete.svg"
                            tint: "#F44336"
                            tip: qsTr("لابردنی نیشانە")
                            onClicked: vm.removeBookmark(mark.bookmarkPage)
                        }
                    }
                }
            }
        }
    }

    component Sep: Rectangle {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: 1
        height: 22
        color: Theme.baseColorShimmer
    }

    component ToolIcon: IconButton {
        id: tool
        property color tint: Theme.primary
        property bool active: false
        // A switch of the reader's (fit width, night…): a screen reader hears it on or off. The
        // button's own state is what it hears; it follows `active`, also after a press toggled it.
        property bool toggle: false
        checkable: toggle
        checked: active
        onClicked: tool.checked = Qt.binding(() => tool.active)
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        size: 22
        color: tint
        opacity: enabled ? 1 : 0.4
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.color: Theme.primary
            border.width: 1
            visible: parent.active
        }
    }

    component WideButton: AbstractButton {
        id: wide
        property string label
        property string iconName
        property color tint
        width: Math.min(320, page.width - 40)
        height: 44
        Accessible.name: label
        Keys.onReturnPressed: wide.clicked()
        FocusRing {
            showing: wide.visualFocus
            radius: 22
        }
        background: Rectangle {
            radius: 22
            color: "transparent"
            border.color: wide.tint
            border.width: 1
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: wide.tint
                opacity: wide.down ? 0.18 : wide.hovered ? 0.08 : 0
            }
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 8
                TintedIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: wide.iconName
                    color: wide.tint
                    size: 20
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: wide.label
                    color: wide.tint
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                }
            }
        }
    }
}
