pragma ComponentBehavior: Bound

import QtQuick
import Tovrel.Core
import Tovrel.Home

// The home page's catalogue: the slider, the search box and the sections grouped by language.
// Read when the catalogue is first shown, not with the page.
Column {
    id: catalogueColumn
    required property HomeViewModel vm
    required property Item page
    objectName: "homeCatalogue"
    spacing: 0
    // How many pieces of cards are made so far: one more each turn of the event loop.
    property int revealed: 1

    Timer {
        interval: 1
        repeat: true
        running: catalogueColumn.revealed < catalogueColumn.vm.pieceCount
        onTriggered: catalogueColumn.revealed += 1
    }

    Carousel {
        id: slider
        objectName: "homeSlider"
        width: catalogueColumn.page.width - 40
        height: 160
        fraction: catalogueColumn.vm.sliderFraction
        model: catalogueColumn.vm.sliderLinks
        name: qsTr("وێنەکانی سەرەوە")
        onCurrentIndexChanged: catalogueColumn.vm.currentSlide = currentIndex
        onTapped: Tool.showImageDialogList(catalogueColumn.vm.sliderLinks, catalogueColumn.vm.currentSlide)
        delegate: Item {
            property int index
            property var modelData
            RoundedImage {
                id: picture
                anchors.fill: parent
                anchors.leftMargin: 5
                anchors.rightMargin: 5
                radius: 10
                source: parent.modelData || ""
            }
            ShimmerCard {
                anchors.fill: picture
                cardWidth: picture.width
                cardHeight: picture.height
                radius: 10
                visible: picture.status === RoundedImage.Loading
            }
            TintedIcon {
                anchors.centerIn: parent
                name: "broken-image.svg"
                color: "grey"
                size: 40
                visible: picture.status === RoundedImage.Error
            }
        }
    }

    Item { width: 1; height: 10 }
    DotIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        count: catalogueColumn.vm.sliderLinks.length
        current: catalogueColumn.vm.currentSlide
    }
    Item { width: 1; height: 10 }

    SearchBox {
        objectName: "homeSearch"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(catalogueColumn.vm.searchBoxWidth, catalogueColumn.page.width - 40)
        onTapped: Tool.pages.openBookSearch(0)
    }

    Item { width: 1; height: 20 }

    Repeater {
        model: catalogueColumn.vm.groups
        delegate: Column {
            id: group
            required property var modelData
            width: catalogueColumn.page.width - 40

            // The group's language, on a tab-shaped label.
            Row {
                width: parent.width
                Item { width: catalogueColumn.vm.groupIndent; height: 1 }
                Item {
                    width: label.implicitWidth + 30
                    height: label.implicitHeight + 2
                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        color: Theme.schemeSecondary
                    }
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: Math.min(10, parent.height / 2)
                        color: Theme.schemeSecondary
                    }
                    SpokenText {
                        id: label
                        anchors.centerIn: parent
                        text: group.modelData.language
                        color: Theme.schemePrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                    }
                }
            }

            Repeater {
                model: group.modelData.pieces
                delegate: Flow {
                    id: piece
                    required property var modelData
                    readonly property bool shown: modelData.order < catalogueColumn.revealed
                    width: group.width
                    Repeater {
                        model: piece.shown ? piece.modelData.sections : []
                        delegate: SectionCardWidget {
                            required property var modelData
                            required property int index
                            sectionId: modelData.id
                            name: modelData.name
                            booksCount: modelData.booksCount
                            indexInGroup: piece.modelData.first + index
                            cardWidth: catalogueColumn.vm.cardsFlow ? Math.min(catalogueColumn.vm.cardWidth, catalogueColumn.page.width - 60) : 0
                        }
                    }
                }
            }
            Item { width: 1; height: catalogueColumn.vm.cardsFlow ? 0 : 5 }
        }
    }
}
