pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tovrel
import Tovrel.Core
import Tovrel.Downloads
import Tovrel.Home

// The home of the frame: the selected tab's page above a bar of four tab items.
// Only the selected page exists; selecting a tab creates its page afresh.
Item {
    id: shell
    objectName: "bottomNavigation"

    readonly property var tabs: [
        { label: "ماڵەوە", icon: "home.png" },
        { label: "کتێبەکانم", icon: "myBook.png" },
        { label: "ئاگاداریەکان", icon: "notification.png" },
        { label: "ڕێکخستن", icon: "settings.png" }
    ]
    readonly property int selected: Providers.pageIndex.value

    // Escape is consumed for as long as the shell exists: it never closes a dialog or a page.
    KeyboardHandler {}
    // The desktop's back key (Alt+Left, the Back key) closes the topmost dialog or goes back a
    // page.
    Shortcut {
        sequences: ["Alt+Left", "Back"]
        context: Qt.ApplicationShortcut
        onActivated: Tool.goBack()
    }

    Connections {
        target: Links
        function onOpenBook(path) { Tool.pages.openBookLink(path) }
        function onOpenPost(path) { Tool.pages.openPostLink(path) }
        function onOpenSupport() { Tool.pages.openSupport() }
        function onShowTabs() { Tool.closeAbove() }
    }
    Component.onCompleted: Links.subscribe()

    ComponentLoader {
        id: page
        objectName: "tabPage"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.top
        sourceComponent: shell.selected === 0 ? homePage
                       : shell.selected >= 1 && shell.selected <= 3 ? shell.laterPage(shell.selected)
                       : placeholderPage
        // Each tab has its own component, so a change of selection makes one new page.
    }

    // The other tabs' pages (and what they use) are compiled when their tab is first chosen, not
    // with the shell: the first frame shows the home tab alone.
    readonly property var laterPageFiles: ["", "MyBooks/MyBookPage.qml", "Posts/PostsPage.qml",
                                           "Settings/SettingsPage.qml"]
    property var laterPages: ({})
    function laterPage(index: int): Component {
        if (!laterPages[index])
            laterPages[index] = Qt.createComponent(Qt.resolvedUrl(laterPageFiles[index]), Component.PreferSynchronous, shell)
        return laterPages[index]
    }

    Rectangle {
        id: bar
        objectName: "tabBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 68
        color: Theme.isDark ? Theme.appBarBackground : "white"

        Rectangle {
            anchors.top: parent.top
            width: parent.width
            height: 1
            color: Theme.baseColorShimmer
        }

        // The downloads panel's button has its own place at the bar's reading end while the
        // queue holds a volume (over the page it would cover the page's last rows); the tabs
        // share the rest.
        DownloadsButton {
            id: downloadsButton
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
        }
        readonly property real tabsWidth: width - (downloadsButton.visible ? downloadsButton.width + 20 : 0)

        Row {
            anchors.fill: parent
            Repeater {
                id: tabItems
                model: shell.tabs
                delegate: ItemCard {
                    required property var modelData
                    required property int index
                    width: bar.tabsWidth / shell.tabs.length
                    height: bar.height
                    labelKey: modelData.label
                    iconFile: modelData.icon
                    itemIndex: index
                }
            }
        }
    }

    Component {
        id: homePage
        HomePage {}
    }
    Component {
        id: placeholderPage
        TabPlaceholder {
            label: shell.tabs[shell.selected].label
        }
    }

    component ItemCard: AbstractButton {
        id: item
        property string labelKey
        property string iconFile
        property int itemIndex
        readonly property bool current: shell.selected === itemIndex
        readonly property color tint: current ? Theme.primary
            : Theme.isDark ? Qt.alpha(Theme.schemeSecondary, 0.5) : Qt.alpha(Theme.primary, 0.5)

        objectName: "tabItem" + itemIndex
        text: qsTr(labelKey)
        onClicked: Providers.pageIndex.value = itemIndex

        // A tab to a screen reader; the arrows move along the bar in the reading direction.
        Accessible.role: Accessible.PageTab
        Accessible.checkable: true
        Accessible.checked: current
        Keys.onReturnPressed: item.clicked()
        Keys.onEnterPressed: item.clicked()
        Keys.onRightPressed: item.focusTab(Lang.rtl ? itemIndex - 1 : itemIndex + 1)
        Keys.onLeftPressed: item.focusTab(Lang.rtl ? itemIndex + 1 : itemIndex - 1)
        function focusTab(index: int) {
            const next = tabItems.itemAt((index + shell.tabs.length) % shell.tabs.length)
            if (next)
                next.forceActiveFocus(Qt.TabFocusReason)
        }
        FocusRing {
            margin: -2
            showing: item.visualFocus
            radius: 8
        }

        background: Rectangle {
            color: Theme.primary
            opacity: item.down ? 0.12 : item.hovered ? 0.05 : 0
        }
        contentItem: Column {
            topPadding: 3
            bottomPadding: 3
            spacing: 3
            TintedIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: item.iconFile
                color: item.tint
                size: 32
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: item.text
                color: item.tint
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }
    }
}
