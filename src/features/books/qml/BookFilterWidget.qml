import QtQuick
import QtQuick.Controls
import Tovrel.Books
import Tovrel.Core

// The filter sheet's content: a box per filter over a draft of the section's filters, and the
// button that applies them. Closing the sheet without the button leaves the section as it was.
Item {
    id: sheet
    objectName: "bookFilter"
    property int sectionId
    property alias model: draft
    // The draft was applied; the sheet closes.
    signal applied(var filter)

    BookFilterModel {
        id: draft
        sectionId: sheet.sectionId
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight + 20
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            x: 20
            y: 10
            width: parent.width - 40
            spacing: 16

            Flow {
                width: parent.width
                spacing: 12
                Option {
                    objectName: "filterBadini"
                    visible: draft.showBadini
                    label: "کتێبە بادینیەکان"
                    checked: draft.badini
                    onToggled: draft.badini = checked
                }
                Option {
                    objectName: "filterBook"
                    label: "کتێبەکان"
                    checked: draft.book
                    onToggled: draft.book = checked
                }
                Option {
                    objectName: "filterNamilka"
                    label: "نامیلکەکان"
                    checked: draft.namilka
                    onToggled: draft.namilka = checked
                }
                Option {
                    objectName: "filterDownloads"
                    label: "ڕیزکردن بەپێی ژمارەی داونلۆدەکان"
                    checked: draft.byDownloads
                    onToggled: draft.byDownloads = checked
                }
            }

            Button {
                id: apply
                objectName: "filterApply"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("فلتەرکردن")
                font.family: Theme.fontFamily
                font.pixelSize: 16
                leftPadding: 30
                rightPadding: 30
                contentItem: Text {
                    text: apply.text
                    font: apply.font
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitHeight: 42
                    radius: 12
                    color: Theme.primary
                    opacity: apply.down ? 0.8 : 1
                }
                onClicked: sheet.applied(draft)
                Keys.onReturnPressed: apply.clicked()
                FocusRing { showing: apply.visualFocus; radius: 12 }
            }
        }
    }

    component Option: CheckBox {
        id: option
        property string label
        text: qsTr(label)
        font.family: Theme.fontFamily
        font.pixelSize: 15
        spacing: 6
        Keys.onReturnPressed: { option.toggle(); option.toggled() }
        FocusRing { showing: option.visualFocus; margin: 0 }
        indicator: Rectangle {
            implicitWidth: 22
            implicitHeight: 22
            x: option.mirrored ? option.width - width - option.rightPadding : option.leftPadding
            anchors.verticalCenter: parent.verticalCenter
            radius: 5
            color: option.checked ? Theme.primary : "transparent"
            border.color: option.checked ? Theme.primary : Theme.black
            border.width: 2
            TintedIcon {
                anchors.centerIn: parent
                name: "check-mark.svg"
                color: "white"
                size: 16
                visible: option.checked
            }
        }
        contentItem: Text {
            text: option.text
            font: option.font
            color: Theme.black
            verticalAlignment: Text.AlignVCenter
            leftPadding: option.mirrored ? 0 : option.indicator.width + option.spacing
            rightPadding: option.mirrored ? option.indicator.width + option.spacing : 0
        }
    }
}
