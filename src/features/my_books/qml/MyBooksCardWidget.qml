import QtQuick
import Tovrel.Core

// One volume of the local library: a gradient card (green border when read) with the title,
// author, volume or page count and section, the cover from its file, and the menu and details
// buttons. A tap elsewhere opens the volume.
Item {
    id: card
    objectName: "myBookCard"
    required property int recordId
    required property string name
    required property string volumeText
    required property string authorLine
    required property string sectionLine
    required property string spokenName
    required property string readText
    required property url coverUrl
    required property bool isRead

    // True while the list keeps the card aside (its volume filtered out, deleted or scrolled
    // away): it is then neither drawn nor in the keyboard's order, and a screen reader does not
    // find it among the cards it shows.
    property bool setAside: false

    signal opened()
    signal menuRequested()
    signal detailsRequested()

    implicitHeight: 170
    visible: !setAside

    // Enter or Space opens the volume; a screen reader hears what the card shows.
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: card.spokenName
    Accessible.description: card.readText
    Accessible.onPressAction: card.opened()
    Keys.onReturnPressed: card.opened()
    Keys.onEnterPressed: card.opened()
    Keys.onSpacePressed: card.opened()
    FocusRing {
        anchors.margins: 2
        showing: card.activeFocus
        radius: 12
    }

    CardFace {
        id: face
        objectName: "myBookCardFace"
        anchors.fill: parent
        anchors.margins: 5
        radius: 15
        color: Theme.isDark ? Theme.schemePrimary : Theme.schemeSecondary
        // A read volume has a green border.
        borderColor: "#4CAF50"
        borderWidth: card.isRead ? 2 : 0

        // Under the buttons: a press on a button stays with the button.
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: card.opened()
        }

        Row {
            anchors.fill: parent
            anchors.margins: 15
            spacing: 10

            Column {
                id: lines
                width: parent.width - cover.width - buttons.width - 2 * parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                CardLine {
                    text: card.name
                    font.pixelSize: 17
                    font.bold: true
                }
                CardLine {
                    text: card.authorLine
                }
                CardLine {
                    text: card.volumeText
                }
                CardLine {
                    text: card.sectionLine
                }
            }

            RoundedImage {
                id: cover
                objectName: "myBookCover"
                width: 90
                height: Math.min(140, parent.height)
                radius: 8
                source: card.coverUrl
            }

            Column {
                id: buttons
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                RoundButton {
                    objectName: "myBookMenuButton"
                    iconName: "menu-dots.svg"
                    label: qsTr("زیاتر")
                    onClicked: card.menuRequested()
                }
                RoundButton {
                    objectName: "myBookDetailsButton"
                    iconName: "info.svg"
                    label: qsTr("دەربارەی کتێب")
                    onClicked: card.detailsRequested()
                }
            }
        }
    }

    component CardLine: Text {
        width: parent ? parent.width : 0
        textFormat: Text.PlainText
        color: Theme.black
        font.family: Theme.fontFamily
        font.pixelSize: 14
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignLeft
    }

    // A light round button: cards are made and dropped as the list scrolls and filters.
    component RoundButton: Rectangle {
        id: button
        property string iconName
        property string label
        signal clicked()
        width: 30
        height: 30
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: button.clicked()
        Keys.onReturnPressed: button.clicked()
        Keys.onEnterPressed: button.clicked()
        Keys.onSpacePressed: button.clicked()
        FocusRing {
            showing: button.activeFocus
            radius: 15
        }
        radius: 15
        color: area.pressed ? Qt.rgba(0.5, 0.5, 0.5, 0.2) : area.containsMouse ? Qt.rgba(0.5, 0.5, 0.5, 0.08) : "transparent"
        border.color: "grey"
        border.width: 1
        TintedIcon {
            anchors.centerIn: parent
            name: button.iconName
            color: "grey"
            size: 18
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
        }
    }
}
