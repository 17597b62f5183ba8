pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tovrel.Books
import Tovrel.Core

// The books of one section: the pinned books in a strip, then every book as a grid of cards
// that grows page by page as the list nears its end; a filter sheet and the search field.
Rectangle {
    id: page
    objectName: "booksPage"
    property int sectionId
    readonly property alias model: vm
    readonly property alias filterSheet: filterSheet
    color: Theme.background

    BooksPageModel {
        id: vm
        sectionId: page.sectionId
        windowWidth: page.width
        onNudge: list.nudge()
        onMessage: text => Tool.showSnackBar(text)
    }

    BackWidget {
        id: header
        x: 20
        y: 20
        width: page.width - 40
    }

    // The placeholder view: at opening and while a filter runs.
    Flickable {
        objectName: "booksPlaceholder"
        anchors.top: header.bottom
        anchors.topMargin: 10
        anchors.bottom: parent.bottom
        width: page.width
        visible: vm.showPlaceholder
        contentHeight: placeholderColumn.implicitHeight + 20
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: placeholderColumn
            x: 20
            width: page.width - 40
            spacing: 15
            Row {
                width: parent.width
                spacing: 10
                ShimmerCard { width: 46; height: 46; cardWidth: 46; cardHeight: 46; radius: 12 }
                ShimmerCard {
                    width: vm.searchFieldWidth > 0 ? vm.searchFieldWidth : placeholderColumn.width - 56
                    height: 46
                    cardWidth: width
                    cardHeight: 46
                    radius: 23
                }
            }
            ListView {
                width: parent.width
                height: 160
                orientation: ListView.Horizontal
                interactive: false
                spacing: 15
                model: 4
                delegate: Row {
                    spacing: 0
                    ShimmerCard { width: 100; height: 160; cardWidth: 100; cardHeight: 160; radius: 8 }
                    ShimmerCard {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 180
                        height: 120
                        cardWidth: 180
                        cardHeight: 120
                        radius: 8
                    }
                }
            }
            Shimmer {
                width: parent.width
                wrap: true
                count: 20
                cardWidth: 140
                cardHeight: 240
                widget: Component { LoadingBookWidget {} }
            }
        }
    }

    // The toolbar and the lists.
    Item {
        anchors.top: header.bottom
        anchors.topMargin: 10
        anchors.bottom: parent.bottom
        width: page.width
        visible: !vm.showPlaceholder

        Row {
            id: toolbar
            x: 20
            width: page.width - 40
            height: 56
            spacing: 10

            AbstractButton {
                id: filterButton
                objectName: "filterButton"
                width: 46
                height: 46
                padding: 11
                anchors.verticalCenter: parent.verticalCenter
                hoverEnabled: true
                Accessible.name: qsTr("فلتەرکردن")
                Keys.onReturnPressed: filterButton.clicked()
                FocusRing { showing: filterButton.visualFocus; radius: 12 }
                background: Rectangle {
                    radius: 12
                    color: Theme.primary
                    opacity: filterButton.down ? 0.8 : 1
                }
                contentItem: TintedIcon {
                    name: "filter.svg"
                    color: "white"
                    size: 24
                }
                onClicked: filterSheet.open()
            }
            SearchBox {
                objectName: "booksSearchField"
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: -5
                width: vm.searchFieldWidth > 0 ? vm.searchFieldWidth : toolbar.width - filterButton.width - toolbar.spacing
                onTapped: Tool.pages.openBookSearch(page.sectionId)
            }
        }

        BookGrid {
            id: list
            objectName: "booksList"
            anchors.top: toolbar.bottom
            anchors.topMargin: 5
            anchors.bottom: parent.bottom
            width: page.width
            bottomPadding: 30
            pager: vm
            books: vm.books
            gridName: "booksGrid"
            noBooksName: "noBooks"
            noBooksText: vm.noBooksText
            showNoBooks: vm.showNoBooks
            loadingMore: vm.loadingMore
            loadingMoreName: "loadingMore"
            loadingMoreCount: 2

            LineBookDetail {
                objectName: "pinnedHeading"
                visible: vm.hasPinned
                title: "پینکراوەکان"
            }
            ListView {
                objectName: "pinnedStrip"
                visible: vm.hasPinned
                width: parent.width
                height: 185
                orientation: ListView.Horizontal
                spacing: 15
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: vm.pinned
                delegate: PinnedBookCardWidget {
                    required property var model
                    entity: model.entity
                    name: model.name
                    description: model.description
                    cover: model.cover
                    sectionId: model.sectionId
                    sectionName: model.sectionName
                }
            }
            LineBookDetail {
                title: "کتێبەکان"
            }
        }
    }

    Popup {
        id: filterSheet
        objectName: "filterSheet"
        Component.onCompleted: Tool.keepSheet(filterSheet)
        readonly property string title: qsTr("فلتەرکردن")
        parent: Overlay.overlay
        modal: true
        dim: true
        width: parent ? parent.width : 0
        height: parent ? parent.height / 2 : 0
        y: parent ? parent.height - height : 0
        padding: 0
        topPadding: 24
        background: Rectangle {
            color: Theme.background
            radius: 20
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 20
                color: Theme.background
            }
            // The drag handle.
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 10
                width: 40
                height: 4
                radius: 2
                color: Theme.baseColorShimmer
            }
        }
        enter: Transition {
            NumberAnimation { property: "y"; from: filterSheet.parent ? filterSheet.parent.height : 0; duration: 250; easing.type: Easing.OutCubic }
        }
        contentItem: ComponentLoader {
            // A fresh draft of the section's filters each time the sheet opens.
            active: filterSheet.visible
            sourceComponent: BookFilterWidget {
                sectionId: page.sectionId
                onApplied: filter => {
                    vm.applyFilter(filter)
                    filterSheet.close()
                }
            }
        }
    }
}
