pragma ComponentBehavior: Bound

import QtQuick
import Tovrel.Authors
import Tovrel.Core

// An author's books: the header with their name, the two tabs (the books they wrote, the books
// they translated) and the chosen list below. Choosing a tab makes its list area anew.
Rectangle {
    id: page
    objectName: "authorBooks"
    property int authorId
    property string authorName
    readonly property alias model: vm
    // The list area shown (an AuthorBookPage).
    readonly property alias area: area
    color: Theme.background

    AuthorBooksModel {
        id: vm
        authorId: page.authorId
        shortName: page.authorName
    }

    BackWidget {
        id: header
        x: 20
        y: 20
        width: page.width - 40
        cTitle: vm.title
    }

    Row {
        id: tabs
        anchors.top: header.bottom
        anchors.topMargin: 10
        x: 20
        width: page.width - 40

        AuthorTab {
            objectName: "authorOwnTab"
            width: tabs.width / 2
            text: qsTr("کتێبەکان")
            selected: vm.selectedTab === 0
            onClicked: vm.selectedTab = 0
        }
        AuthorTab {
            objectName: "authorTranslatedTab"
            width: tabs.width / 2
            text: qsTr("کتێبە وەرگێڕدراوەکان")
            selected: vm.selectedTab === 1
            onClicked: vm.selectedTab = 1
        }
    }

    ComponentLoader {
        id: area
        anchors.top: tabs.bottom
        anchors.topMargin: 10
        anchors.bottom: parent.bottom
        width: page.width
        sourceComponent: vm.selectedTab === 1 ? translatedList : ownList
    }

    Component {
        id: ownList
        AuthorBookPage {
            authorId: page.authorId
            shortName: page.authorName
            translated: false
        }
    }
    Component {
        id: translatedList
        AuthorBookPage {
            authorId: page.authorId
            shortName: page.authorName
            translated: true
        }
    }
}
