pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tovrel.Books
import Tovrel.Core

// Searches the books of one section (0: every section) by free text; the results grow page by
// page as the list nears its end. Only the button searches.
Rectangle {
    id: page
    objectName: "bookSearchPage"
    // The keyboard starts in the search field.
    readonly property Item firstFocus: field
    property int sectionId
    readonly property alias model: vm
    color: Theme.background

    // Types `text` into the field and presses the button.
    function searchFor(text) {
        field.text = text
        vm.search(text)
    }

    BookSearchModel {
        id: vm
        sectionId: page.sectionId
        windowWidth: page.width
        onNudge: list.nudge()
    }

    BookGrid {
        id: list
        objectName: "searchList"
        anchors.fill: parent
        // Always scrollable, even when short.
        keepScrollable: true
        topPadding: 20
        bottomPadding: 20
        headerSpacing: 15
        pager: vm
        books: vm.results
        showGrid: vm.body === BookSearchModel.Results
        showPlaceholder: vm.body === BookSearchModel.Placeholder
        placeholderName: "searchPlaceholder"
        showNoBooks: vm.body === BookSearchModel.NoBooks
        noBooksName: "searchNoBooks"
        noBooksText: vm.noBooksText
        loadingMore: vm.loadingMore
        loadingMoreCount: 30
        gridName: "searchResults"

        BackWidget {
            title: "گەڕان"
        }

        Row {
            id: toolbar
            width: parent.width
            spacing: 10

            TextField {
                id: field
                objectName: "searchField"
                width: vm.searchFieldWidth > 0 ? vm.searchFieldWidth : toolbar.width - searchButton.width - toolbar.spacing
                height: 46
                placeholderText: qsTr("گەڕان بۆ کتێبەکان")
                Accessible.name: placeholderText
                // The field is light in both themes.
                placeholderTextColor: Qt.alpha(Theme.schemeOnSecondary, 0.5)
                color: Theme.schemeOnSecondary
                font.family: Theme.fontFamily
                font.pixelSize: 15
                leftPadding: 16
                rightPadding: 16
                background: Rectangle {
                    radius: 23
                    color: Theme.schemeSecondary
                    border.color: field.activeFocus ? Theme.primary : Theme.baseColorShimmer
                    border.width: 1
                }
                onAccepted: vm.search(text)
                Shortcut {
                    sequence: "Ctrl+F"
                    onActivated: field.forceActiveFocus(Qt.ShortcutFocusReason)
                }
            }
            AbstractButton {
                id: searchButton
                objectName: "searchButton"
                width: 46
                height: 46
                padding: 11
                hoverEnabled: true
                Accessible.name: qsTr("گەڕان")
                Keys.onReturnPressed: searchButton.clicked()
                FocusRing { showing: searchButton.visualFocus; radius: 12 }
                background: Rectangle {
                    radius: 12
                    color: Theme.primary
                    opacity: searchButton.down ? 0.8 : 1
                }
                contentItem: TintedIcon {
                    name: "search.svg"
                    color: "white"
                    size: 24
                }
                onClicked: vm.search(field.text)
            }
        }

        SpokenText {
            objectName: "searchResultLine"
            visible: vm.body === BookSearchModel.Results
            width: parent.width
            text: vm.resultLine
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 17
            horizontalAlignment: Text.AlignLeft
        }
    }
}
