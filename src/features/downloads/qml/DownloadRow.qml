import QtQuick
import QtQuick.Controls
import Tovrel.Books
import Tovrel.Core

// One volume of the downloads panel: cover, title and volume, state, a progress bar with the
// bytes and the percent, the speed and the time left, and its controls.
Rectangle {
    id: row
    objectName: "downloadRow"

    required property int index
    required property string title
    required property string volumeText
    required property url cover
    required property string stateText
    required property int percent
    required property bool indeterminate
    required property string figuresText
    required property bool canPause
    required property bool canResume
    required property bool canRetry
    required property bool canCancel

    signal pauseClicked()
    signal resumeClicked()
    signal retryClicked()
    signal cancelClicked()

    readonly property string name: volumeText !== "" ? title + " – " + volumeText : title

    implicitHeight: 104
    radius: 12
    color: Theme.isDark ? Qt.lighter(Theme.background, 1.25) : Qt.rgba(0, 0, 0, 0.03)
    border.color: Theme.baseColorShimmer

    BookCover {
        id: picture
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 56
        height: 84
        radius: 6
        source: row.cover
    }

    Column {
        anchors.left: picture.right
        anchors.leftMargin: 12
        anchors.right: controls.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            objectName: "downloadTitle"
            width: parent.width
            text: row.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.bold: true
        }
        Text {
            objectName: "downloadState"
            width: parent.width
            text: row.stateText + (row.indeterminate || row.percent <= 0 ? "" : " · " + row.percent + "%")
            elide: Text.ElideRight
            color: Theme.black
            opacity: 0.8
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
        ProgressBar {
            objectName: "downloadProgress"
            width: parent.width
            from: 0
            to: 100
            value: row.percent
            indeterminate: row.indeterminate
            // The bar in the program's colours, in both themes.
            palette.dark: Theme.primary
            palette.midlight: Theme.baseColorShimmer
            Accessible.name: row.name
            // Qt 6.4 gives a progress bar no value a screen reader can ask: it hears it here.
            Accessible.description: row.indeterminate ? row.stateText : row.percent + "%"
        }
        Text {
            objectName: "downloadFigures"
            width: parent.width
            text: row.figuresText
            elide: Text.ElideRight
            color: Theme.black
            opacity: 0.7
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
    }

    Row {
        id: controls
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        RowButton {
            objectName: "downloadPause"
            subject: row.name
            visible: row.canPause
            iconName: "download-pause.svg"
            text: qsTr("وەستاندن")
            onClicked: row.pauseClicked()
        }
        RowButton {
            objectName: "downloadResume"
            subject: row.name
            visible: row.canResume
            iconName: "download-resume.svg"
            text: qsTr("بەردەوامبوون")
            onClicked: row.resumeClicked()
        }
        RowButton {
            objectName: "downloadRetry"
            subject: row.name
            visible: row.canRetry
            iconName: "download-retry.svg"
            text: qsTr("دووبارە هەوڵبدەرەوە")
            onClicked: row.retryClicked()
        }
        RowButton {
            objectName: "downloadCancelItem"
            subject: row.name
            visible: row.canCancel
            iconName: "close.svg"
            text: qsTr("هەڵوەشاندنەوە")
            onClicked: row.cancelClicked()
        }
    }

    // An icon button named for screen readers (the name of the volume with it), reachable
    // with Tab, with a ring while it has the keyboard's focus.
    component RowButton: IconButton {
        id: rowButton
        // What the button acts on, for its accessible name.
        property string subject
        size: 22
        focusPolicy: Qt.StrongFocus
        Accessible.name: rowButton.text + " – " + rowButton.subject
        tip: rowButton.text
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.color: Theme.primary
            border.width: 2
            visible: rowButton.visualFocus
        }
    }
}
