pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tovrel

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

    PagedFlickable {
        id: list
        objectName: "searchList"
        anchors.fill: parent
        // Always scrollable, even when short.
        contentHeight: Math.max(body.implicitHeight + 40, height + 1)
        usedHeight: body.implicitHeight + 40
        pager: vm

        Column {
            id: body
            x: 20
            y: 20
            width: page.width - 40
            spacing: 15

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

            ComponentLoader {
                width: parent.width
                sourceComponent: vm.body === BookSearchModel.Placeholder ? placeholder
                               : vm.body === BookSearchModel.Results ? results
                               : vm.body === BookSearchModel.NoBooks ? noBooks : null
            }
        }
    }

    Component {
        id: placeholder
        Shimmer {
            objectName: "searchPlaceholder"
            wrap: true
            count: 9
            cardWidth: 140
            cardHeight: 240
            widget: Component { LoadingBookWidget {} }
        }
    }

    Component {
        id: noBooks
        Text {
            objectName: "searchNoBooks"
            text: qsTr("هیچ کتێبێک نەدۆزرایەوە")
            // Read out as it appears.
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 18
            horizontalAlignment: Text.AlignHCenter
            topPadding: 30
        }
    }

    Component {
        id: results
        Column {
            objectName: "searchResults"
            spacing: 10
            Text {
                objectName: "searchResultLine"
                width: parent.width
                text: vm.resultLine
                color: Theme.black
                font.family: Theme.fontFamily
                font.pixelSize: 17
                horizontalAlignment: Text.AlignLeft
            }
            Flow {
                width: parent.width
                readonly property real itemWidth: 110 + spacing
                readonly property int perLine: Math.max(1, Math.floor((width + spacing) / itemWidth))
                leftPadding: Math.max(0, (width + spacing - perLine * itemWidth) / 2)
                rightPadding: leftPadding
                spacing: 10
                Repeater {
                    model: vm.results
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
                // While the next page of results loads.
                Shimmer {
                    visible: vm.loadingMore
                    width: parent.width - parent.leftPadding - parent.rightPadding
                    wrap: true
                    count: 30
                    cardWidth: 140
                    cardHeight: 240
                    widget: Component { LoadingBookWidget {} }
                }
            }
        }
    }
}
