pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tovrel.Core
import Tovrel.Home

// The first tab: the title with the theme switch, the slider, the search box and the catalogue's
// sections grouped by language.
Flickable {
    id: page
    objectName: "homePage"
    contentHeight: body.implicitHeight + 40
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    HomeViewModel {
        id: vm
        windowWidth: page.width
    }

    Column {
        id: body
        x: 20
        y: 20
        width: page.width - 40
        spacing: 10

        // Title and theme button, left to right in every language.
        Item {
            width: parent.width
            height: 44
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            IconButton {
                objectName: "themeButton"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                iconName: ThemeState.themeNotifier === ThemeState.Light ? "moon.svg" : "sun.svg"
                size: 28
                color: Theme.primary
                tip: qsTr("ڕووکار")
                Accessible.description: ThemeState.themeNotifier === ThemeState.Light ? qsTr("دۆخی ڕوناک") : qsTr("دۆخی تاریک")
                onClicked: ThemeState.toggleTheme()
            }
            Text {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("کتێبخانەی تۆڤرێل")
                color: Theme.primary
                font.family: Theme.fontFamily
                font.pixelSize: 22
            }
        }

        ComponentLoader {
            width: parent.width
            sourceComponent: vm.view === HomeViewModel.Catalogue ? catalogue
                           : vm.view === HomeViewModel.NoData ? noData
                           : vm.started ? placeholder : null
        }
    }

    Component {
        id: noData
        Text {
            objectName: "homeNoData"
            text: qsTr("هیچ داتایەک نیە")
            // Read out as it appears.
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 18
            horizontalAlignment: Text.AlignHCenter
            topPadding: 40
        }
    }

    Component {
        id: catalogue
        Column {
            id: catalogueColumn
            objectName: "homeCatalogue"
            spacing: 0
            // How many pieces of cards are made so far: one more each turn of the event loop.
            property int revealed: 1

            Timer {
                interval: 1
                repeat: true
                running: catalogueColumn.revealed < vm.pieceCount
                onTriggered: catalogueColumn.revealed += 1
            }

            Carousel {
                id: slider
                objectName: "homeSlider"
                width: page.width - 40
                height: 160
                fraction: vm.sliderFraction
                model: vm.sliderLinks
                name: qsTr("وێنەکانی سەرەوە")
                onCurrentIndexChanged: vm.currentSlide = currentIndex
                onTapped: Tool.showImageDialogList(vm.sliderLinks, vm.currentSlide)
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
                count: vm.sliderLinks.length
                current: vm.currentSlide
            }
            Item { width: 1; height: 10 }

            SearchBox {
                objectName: "homeSearch"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(vm.searchBoxWidth, page.width - 40)
                onTapped: Tool.pages.openBookSearch(0)
            }

            Item { width: 1; height: 20 }

            Repeater {
                model: vm.groups
                delegate: Column {
                    id: group
                    required property var modelData
                    width: page.width - 40

                    // The group's language, on a tab-shaped label.
                    Row {
                        width: parent.width
                        Item { width: vm.groupIndent; height: 1 }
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
                            Text {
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
                                    cardWidth: vm.cardsFlow ? Math.min(vm.cardWidth, page.width - 60) : 0
                                }
                            }
                        }
                    }
                    Item { width: 1; height: vm.cardsFlow ? 0 : 5 }
                }
            }
        }
    }

    Component {
        id: placeholder
        Column {
            objectName: "homePlaceholder"
            Carousel {
                width: page.width - 40
                height: 160
                fraction: vm.placeholderSliderFraction
                model: 4
                onCurrentIndexChanged: vm.currentPlaceholder = currentIndex
                delegate: Item {
                    property int index
                    property var modelData
                    ShimmerCard {
                        anchors.fill: parent
                        marginLeft: 5
                        marginRight: 5
                        cardWidth: width - 10
                        cardHeight: 170
                        radius: 10
                    }
                }
            }
            Item { width: 1; height: 10 }
            DotIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                count: 4
                current: vm.currentPlaceholder
            }
            Item { width: 1; height: 10 }
            Row {
                width: parent.width
                spacing: 15
                ShimmerCard { width: 50; height: 50; cardWidth: 50; cardHeight: 50 }
                ShimmerCard { width: parent.width - 65; height: 50; cardWidth: width; cardHeight: 50 }
            }
            Item { width: 1; height: 10 }
            Shimmer {
                width: parent.width
                column: true
                count: 9
                cardHeight: 75
                cardWidth: width
                margin: ({ top: 2, bottom: 2 })
            }
        }
    }
}
