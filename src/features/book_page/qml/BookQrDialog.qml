import QtQuick
import QtQuick.Controls
import Tovrel.BookPage
import Tovrel.Books
import Tovrel.Core

// The book's web link as a QR code: a card on the library's tinted background, the code and the
// book's name on it, the cover overlapping the card's top edge, a back button.
Popup {
    id: dialog
    objectName: "bookQrDialog"
    property string link
    property string bookName
    property url cover
    readonly property string title: qsTr("کۆدی QR") + " – " + bookName

    parent: Overlay.overlay
    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(450, parent ? parent.width - 16 : 450)
    height: Math.min(450, parent ? parent.height - 16 : 450)
    padding: 0

    background: Rectangle {
        radius: 18
        color: Theme.background
        clip: true
        TintedIcon {
            anchors.fill: parent
            size: Math.max(parent.width, parent.height)
            name: "background.svg"
            color: Theme.primary
            opacity: 0.1
            fillMode: Image.PreserveAspectCrop
        }
    }

    Item {
        id: area
        anchors.fill: parent
        LayoutMirroring.enabled: Lang.rtl
        LayoutMirroring.childrenInherit: true
        readonly property real cardSide: Math.min(width - 48, height - 120)
        readonly property real coverScale: Math.min(1, cardSide / 300)
        // How far the cover reaches into the card: the code starts below it, so that the cover
        // hides neither a module nor the code's white border.
        readonly property real coverReach: 10 + 75 * coverScale

        Rectangle {
            id: card
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 18
            width: area.cardSide
            height: area.cardSide + 40
            radius: 16
            color: "white"
            border.color: Theme.primary
            border.width: Theme.isDark ? 0 : 1.5

            QrCode {
                id: code
                objectName: "bookQrCode"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: area.coverReach + 4
                width: Math.max(0, parent.height - anchors.topMargin - 46)
                height: width
                text: dialog.link
                color: Theme.primary
                Accessible.role: Accessible.Graphic
                Accessible.name: qsTr("کۆدی QR") + ": " + dialog.link
            }
            Text {
                anchors.top: code.bottom
                anchors.topMargin: 6
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 24
                horizontalAlignment: Text.AlignHCenter
                text: dialog.bookName
                textFormat: Text.PlainText
                color: Theme.primary
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.bold: true
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        BookCover {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.verticalCenter: card.top
            anchors.verticalCenterOffset: 10
            width: 100 * area.coverScale
            height: 150 * area.coverScale
            source: dialog.cover
        }
        BackButton {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 8
            onClicked: dialog.close()
        }
    }
}
