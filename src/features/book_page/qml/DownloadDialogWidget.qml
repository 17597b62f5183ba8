import QtQuick
import QtQuick.Controls
import Tovrel.BookPage
import Tovrel.Core
import Tovrel.Downloads

// One volume of a book on its way into the local library, as the download queue does it: the
// cover's transfer, then the volume's, each with its percentage, then a success view with "OK".
// The volume goes to the queue as soon as the dialog opens. Closing the dialog while a transfer
// runs (a press outside it, the back key) leaves the download in the queue, where the
// downloads panel shows it and can pause or cancel it.
Popup {
    id: dialog
    objectName: "downloadDialog"

    property var book
    property string sectionName
    property int volume
    // False: the dialog waits for start() (pictures of a fixed state).
    property bool autoStart: true
    readonly property DownloadDialogModel model: work
    readonly property string title: qsTr("داگرتنی کتێبەکە")

    // The volume is in the library.
    signal downloaded()

    parent: Overlay.overlay
    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    readonly property real side: Math.min(parent ? parent.width - 32 : 350, 350)
    width: side
    height: side
    padding: 20

    background: Rectangle {
        radius: 18
        color: Theme.isDark ? Theme.background : "white"
        border.color: Theme.isDark ? Theme.baseColorShimmer : "transparent"
    }

    DownloadDialogModel {
        id: work
        book: dialog.book
        sectionName: dialog.sectionName
        volume: dialog.volume
        onMessage: (text) => Tool.showSnackBar(text)
        onFinished: dialog.close()
        onDownloaded: dialog.downloaded()
    }

    onOpened: if (autoStart) work.start()

    contentItem: Item {
        LayoutMirroring.enabled: Lang.rtl
        LayoutMirroring.childrenInherit: true

        // Working: the phase, the looping animation with the percentage over it.
        Column {
            anchors.centerIn: parent
            width: parent.width
            spacing: 18
            visible: work.phase !== DownloadDialogModel.Done

            Text {
                objectName: "downloadStatus"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: work.phase === DownloadDialogModel.Volume ? qsTr("داگرتنی کتێبەکە") : qsTr("داگرتنی وێنەی کتێب")
                color: Theme.black
                font.family: Theme.fontFamily
                font.pixelSize: 18
                wrapMode: Text.Wrap
            }
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 60
                height: 60
                DownloadLoadingAnimation {
                    anchors.fill: parent
                    running: dialog.visible && work.phase !== DownloadDialogModel.Done
                }
                Text {
                    objectName: "downloadPercent"
                    anchors.centerIn: parent
                    visible: !work.indeterminate
                    text: work.percent + "%"
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: qsTr("داگرتن")
                    // Qt 6.4 gives a progress bar no value a screen reader can ask: it hears it here.
                    Accessible.description: text
                    color: Theme.black
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.bold: true
                }
            }
        }

        // Done: the success animation, "Book downloaded" and "OK".
        Column {
            objectName: "downloadDone"
            anchors.centerIn: parent
            width: parent.width
            spacing: 18
            visible: work.phase === DownloadDialogModel.Done

            DownloadSuccessAnimation {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 96
                height: 96
                running: parent.visible
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("کتێبەکە دابەزێندرا")
                // Read out as the download ends.
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                color: Theme.black
                font.family: Theme.fontFamily
                font.pixelSize: 18
                wrapMode: Text.Wrap
            }
            BookActionButton {
                objectName: "downloadOk"
                anchors.horizontalCenter: parent.horizontalCenter
                // The keyboard lands here once the book is down.
                onVisibleChanged: if (visible) forceActiveFocus(Qt.TabFocusReason)
                text: qsTr("باشە")
                iconName: "check-mark.svg"
                onClicked: dialog.close()
            }
        }
    }
}
