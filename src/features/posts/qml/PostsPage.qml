import QtQuick
import QtQuick.Controls
import Tovrel.Core
import Tovrel.Posts

// The third tab: the title with the bell, the two sub-page tabs (new posts, new books), and the
// feed or the new books below them.
Item {
    id: page
    objectName: "postsPage"

    PostsPageModel {
        id: vm
        windowWidth: page.width
    }

    LoadAnnouncer {
        busy: vm.view === PostsPageModel.Placeholder || vm.loadingMore
        doneText: vm.view === PostsPageModel.NoPosts ? qsTr("هیچ پۆستێک نیە") : ""
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.margins: 20

        Item {
            id: header
            width: parent.width
            height: 44
            Text {
                anchors.left: parent.left
                anchors.right: bell.left
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("ئاگاداریەکان")
                color: Theme.primary
                font.family: Theme.fontFamily
                font.pixelSize: 22
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
            }
            // The bell does nothing.
            IconButton {
                id: bell
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                iconName: "notification.svg"
                color: Theme.primary
                size: 28
                focusPolicy: Qt.NoFocus
                Accessible.ignored: true
            }
        }

        Row {
            id: tabs
            anchors.top: header.bottom
            anchors.topMargin: 10
            width: parent.width

            SubTab {
                objectName: "postsTab0"
                width: tabs.width / 2
                text: qsTr("پۆستی نوێ")
                selected: vm.selectedPage === 0
                onClicked: vm.selectedPage = 0
            }
            SubTab {
                objectName: "postsTab1"
                width: tabs.width / 2
                text: qsTr("کتێبی نوێ")
                selected: vm.selectedPage === 1
                onClicked: vm.selectedPage = 1
            }
        }

        Item {
            id: subPage
            anchors.top: tabs.bottom
            anchors.topMargin: 10
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            // The feed, in its box that follows the window's width.
            Item {
                id: box
                objectName: "postsFeedBox"
                visible: vm.selectedPage === 0
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(vm.feedWidth, parent.width)
                height: parent.height

                ListView {
                    objectName: "postsPlaceholder"
                    anchors.fill: parent
                    visible: vm.view === PostsPageModel.Placeholder
                    model: visible ? 10 : 0
                    interactive: false
                    delegate: LoadingCard {
                        width: ListView.view.width
                    }
                }

                Text {
                    objectName: "postsNoPosts"
                    anchors.centerIn: parent
                    visible: vm.view === PostsPageModel.NoPosts
                    // Said by the page's LoadAnnouncer as the load ends.
                    text: qsTr("هیچ پۆستێک نیە")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    color: Theme.black
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                }

                ListView {
                    id: list
                    objectName: "postsFeed"
                    anchors.fill: parent
                    visible: vm.view === PostsPageModel.Feed
                    model: vm.posts
                    clip: true
                    boundsBehavior: Flickable.DragAndOvershootBounds
                    ScrollBar.vertical: PageScrollBar {}
                    cacheBuffer: 800
                    delegate: PostCardWidget {
                        required property var post
                        width: ListView.view.width
                        postEntity: post
                    }
                    // While a further page loads, one placeholder card after the last post.
                    footer: Item {
                        readonly property bool shown: ListView.view && ListView.view.model
                                                      && ListView.view.model.loading
                        width: ListView.view ? ListView.view.width : 0
                        height: shown ? trailing.implicitHeight : 0
                        LoadingCard {
                            id: trailing
                            objectName: "postsLoadingMore"
                            width: parent.width
                            visible: parent.shown
                        }
                    }

                    readonly property real distanceToEnd: originY + contentHeight - (contentY + height)
                    // The position reaches the page as the loop turns: the footer's height moves
                    // the view when a page ends, and an ask made while that change runs would
                    // set the loading flag again inside the footer's own binding.
                    onContentYChanged: if (!nudge.running) scrolledLater.restart()
                    Timer {
                        id: scrolledLater
                        interval: 0
                        onTriggered: vm.scrolled(list.distanceToEnd)
                    }
                    // A feed too short to scroll asks for more by itself, once it is laid out.
                    onContentHeightChanged: layoutCheck.restart()
                    onHeightChanged: layoutCheck.restart()
                    Timer {
                        id: layoutCheck
                        interval: 0
                        // Only once its last row is laid out: before that the height is an estimate.
                        onTriggered: if (list.count === 0 || list.itemAtIndex(list.count - 1))
                                         vm.laidOut(list.contentHeight, list.height)
                    }
                    // A wheel turn on a feed too short to scroll is the reader asking for more.
                    WheelHandler {
                        enabled: list.contentHeight <= list.height
                        onWheel: event => {
                            if (event.angleDelta.y < 0)
                                vm.askedForMore()
                        }
                    }

                    NumberAnimation {
                        id: nudge
                        target: list
                        property: "contentY"
                        duration: 300
                        easing.type: Easing.OutCubic
                    }
                    Connections {
                        target: vm
                        function onNudge() {
                            nudge.stop()
                            nudge.from = list.contentY
                            nudge.to = Math.max(list.originY, Math.min(list.contentY + 50,
                                                                       list.originY + list.contentHeight - list.height))
                            nudge.start()
                        }
                    }
                }
            }

            Loader {
                anchors.fill: parent
                active: vm.selectedPage === 1
                visible: active
                sourceComponent: newBooks
            }
        }
    }

    Component {
        id: newBooks
        NewBooksPage {}
    }

    // A sub-page tab: its label, then an underline while it is selected.
    component SubTab: AbstractButton {
        id: tab
        property bool selected
        padding: 0
        background: Item {}
        // A tab to a screen reader; Enter chooses it, the arrows move to the other tab.
        Accessible.role: Accessible.PageTab
        Accessible.checkable: true
        Accessible.checked: tab.selected
        Keys.onReturnPressed: tab.clicked()
        Keys.onEnterPressed: tab.clicked()
        Keys.onRightPressed: tab.nextItemInFocusChain(!Lang.rtl).forceActiveFocus(Qt.TabFocusReason)
        Keys.onLeftPressed: tab.nextItemInFocusChain(Lang.rtl).forceActiveFocus(Qt.TabFocusReason)
        FocusRing {
            showing: tab.visualFocus
            margin: 0
        }
        contentItem: Column {
            spacing: 5
            Text {
                width: tab.width
                text: tab.text
                color: tab.selected ? Theme.primary : Theme.black
                font.family: Theme.fontFamily
                font.pixelSize: 16
                horizontalAlignment: Text.AlignHCenter
            }
            Rectangle {
                x: 15
                width: tab.width - 30
                height: 2
                radius: 1
                color: Theme.primary
                visible: tab.selected
            }
        }
    }
}
