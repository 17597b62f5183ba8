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
    ScrollBar.vertical: PageScrollBar {}

    HomeViewModel {
        id: vm
        windowWidth: page.width
    }
    LoadAnnouncer {
        busy: vm.view === HomeViewModel.Placeholder
        doneText: vm.view === HomeViewModel.NoData ? qsTr("هیچ داتایەک نیە") : ""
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
            SpokenText {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("کتێبخانەی تۆڤرێل")
                color: Theme.primary
                font.family: Theme.fontFamily
                font.pixelSize: 22
            }
        }

        // The catalogue's and the placeholder's files are read when first shown: the first
        // frame does not wait for them.
        ComponentLoader {
            width: parent.width
            source: vm.view === HomeViewModel.Catalogue ? "HomeCatalogue.qml"
                  : vm.view === HomeViewModel.Placeholder && vm.started ? "HomeLoading.qml" : ""
            sourceComponent: vm.view === HomeViewModel.NoData ? noData : null
            properties: ({ vm: vm, page: page })
        }
    }

    Component {
        id: noData
        SpokenText {
            objectName: "homeNoData"
            // Said by the page's LoadAnnouncer as the load ends.
            text: qsTr("هیچ داتایەک نیە")
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 18
            horizontalAlignment: Text.AlignHCenter
            topPadding: 40
        }
    }
}
