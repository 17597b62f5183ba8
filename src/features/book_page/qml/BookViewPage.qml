pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tovrel.BookPage
import Tovrel.Books
import Tovrel.Core
import Tovrel.Downloads

// One catalogue book: cover, title and counters, its volumes, the details panel, and the row of
// actions (download or read, copy the link, show it as a QR code, share it).
Rectangle {
    id: page
    objectName: "bookViewPage"
    // The shared BookEntity and its section.
    property var book
    property int sectionId
    property string sectionName
    color: Theme.background

    readonly property BookPageModel model: vm

    BookPageModel {
        id: vm
        book: page.book
        sectionId: page.sectionId
        sectionName: page.sectionName
        onMessage: (text) => Tool.showSnackBar(text)
        onOpenVolume: (recordId, filePath) => Tool.pages.openVolume(recordId, filePath)
    }

    // The selected volume in the download queue: its state on the button meanwhile, and the
    // page asks again once it is in the library.
    VolumeDownloadState {
        id: queued
        book: page.book
        volume: vm.selected
        sectionName: page.sectionName
        onDownloaded: vm.check()
    }

    // Adds the selected volume to the download queue and opens the download dialog on it
    // (`autoStart` false: it waits, for pictures of a fixed state); the page asks again
    // afterwards.
    function download(autoStart) {
        if (!vm.canDownload)
            return null
        const dialog = Tool.openDialog(Qt.resolvedUrl("DownloadDialogWidget.qml"), {
            book: page.book, sectionName: page.sectionName, volume: vm.selected, autoStart: autoStart !== false
        })
        if (dialog) {
            dialog.downloaded.connect(vm.check)
            dialog.closed.connect(vm.check)
        }
        return dialog
    }
    function showQr() {
        if (!vm.hasLink)
            return null
        return Tool.openDialog(Qt.resolvedUrl("BookQrDialog.qml"), {
            link: vm.webLink, bookName: vm.name, cover: vm.cover
        })
    }

    Flickable {
        id: scroller
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: actions.top
        anchors.margins: 16
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: PageScrollBar {}

        Column {
            id: column
            width: scroller.width
            spacing: 14

            // The cover in the middle, the back button at the line's end.
            Item {
                width: parent.width
                height: 224
                BookCover {
                    id: coverPicture
                    objectName: "bookPageCover"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 140
                    height: 220
                    source: vm.cover
                    Accessible.role: Accessible.Graphic
                    Accessible.name: vm.name
                    // Once the book is here, the cover opens it.
                    PressArea {
                        enabled: vm.downloaded
                        visible: enabled
                        name: qsTr("خوێندنەوە")
                        description: vm.name
                        onActivated: vm.read()
                    }
                }
                BackButton {
                    anchors.right: parent.right
                    anchors.top: parent.top
                }
            }

            // The title, a thin line, and the two counters.
            Row {
                id: titleRow
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 14
                Text {
                    objectName: "bookPageTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, column.width - counters.width - 40)
                    text: vm.name
                    textFormat: Text.PlainText
                    color: Theme.black
                    font.family: Theme.fontFamily
                    font.pixelSize: 22
                    font.bold: true
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 1
                    height: Math.max(counters.height, 36)
                    color: Theme.baseColorShimmer
                }
                Column {
                    id: counters
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Repeater {
                        model: [
                            { icon: "download.svg", value: vm.downloadNumber, name: "bookPageDownloads",
                              label: qsTr("داگرتن") },
                            { icon: "network.svg", value: vm.onlineViews, name: "bookPageViews",
                              label: qsTr("ژمارەی خوێندنەوەی ئۆنلاین") }
                        ]
                        Row {
                            id: counter
                            required property var modelData
                            spacing: 6
                            TintedIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: counter.modelData.icon
                                color: Theme.primary
                                size: 18
                            }
                            Text {
                                objectName: counter.modelData.name
                                anchors.verticalCenter: parent.verticalCenter
                                text: counter.modelData.value
                                Accessible.name: counter.modelData.label + ": " + counter.modelData.value
                                color: Theme.black
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                            }
                        }
                    }
                }
            }

            // One chip per volume, when there is more than one.
            Flickable {
                id: chips
                objectName: "bookPageVolumes"
                visible: vm.volumeLabels.length > 0
                width: Math.min(parent.width, chipRow.implicitWidth)
                anchors.horizontalCenter: parent.horizontalCenter
                height: visible ? 40 : 0
                contentWidth: chipRow.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: chipRow
                    spacing: 8
                    y: 2
                    Repeater {
                        model: vm.volumeLabels
                        Rectangle {
                            id: chip
                            required property string modelData
                            required property int index
                            readonly property bool chosen: index === vm.selected
                            objectName: "volumeChip"
                            width: chipLabel.implicitWidth + 28
                            height: 36
                            radius: 18
                            color: Theme.primary
                            opacity: chosen ? 1 : 0.7
                            border.width: chosen ? 2 : 0
                            border.color: Theme.isDark ? "white" : Theme.black
                            Text {
                                id: chipLabel
                                anchors.centerIn: parent
                                text: chip.modelData
                                color: "white"
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                            }
                            // One of a group: the arrows move between the volumes.
                            PressArea {
                                id: chipPress
                                role: Accessible.RadioButton
                                checked: chip.chosen
                                radius: 18
                                name: chip.modelData
                                onActivated: vm.select(chip.index)
                                Keys.onRightPressed: chip.moveBy(Lang.rtl ? -1 : 1)
                                Keys.onLeftPressed: chip.moveBy(Lang.rtl ? 1 : -1)
                            }
                            function moveBy(step: int) {
                                const next = Math.max(0, Math.min(vm.volumeLabels.length - 1, index + step))
                                if (next === index)
                                    return
                                vm.select(next)
                                // The chips stand one after the other in the keyboard's order.
                                const other = chipPress.nextItemInFocusChain(step > 0)
                                if (other)
                                    other.forceActiveFocus(Qt.TabFocusReason)
                            }
                        }
                    }
                }
            }

            // The details panel.
            Rectangle {
                width: parent.width
                height: details.implicitHeight + 24
                radius: 12
                color: Theme.isDark ? Qt.lighter(Theme.background, 1.25) : Qt.rgba(0, 0, 0, 0.03)
                border.color: Theme.baseColorShimmer
                border.width: 1

                Column {
                    id: details
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8

                    BookDetailLine {
                        objectName: "authorLine"
                        visible: vm.hasAuthor
                        label: qsTr("نووسەر")
                        value: vm.authorName
                        link: true
                        onTapped: Tool.pages.openAuthor(vm.authorId, vm.authorName)
                    }
                    BookDetailLine {
                        objectName: "translatorLine"
                        visible: vm.hasTranslator
                        label: qsTr("وەرگێڕ")
                        value: vm.translatorName
                        link: true
                        onTapped: Tool.pages.openAuthor(vm.translatorId, vm.translatorName)
                    }
                    BookDescription {
                        objectName: "descriptionLine"
                        visible: vm.description !== ""
                        width: parent.width
                        text: vm.description
                    }
                    BookDetailLine {
                        objectName: "sectionLine"
                        label: qsTr("جۆری کتێب")
                        value: vm.sectionName
                    }
                    Flow {
                        width: parent.width
                        spacing: 18
                        Repeater {
                            model: [
                                { icon: vm.sizeIcon, text: vm.sizeText, name: "sizeFact" },
                                { icon: "date.svg", text: vm.dateText, name: "dateFact" },
                                { icon: "language.svg", text: vm.languageText, name: "languageFact" }
                            ]
                            Row {
                                id: fact
                                required property var modelData
                                spacing: 6
                                // In the text's colour, so that it shows on either theme's panel.
                                TintedIcon {
                                    objectName: fact.modelData.name + "Icon"
                                    anchors.verticalCenter: parent.verticalCenter
                                    size: 22
                                    name: fact.modelData.icon
                                    color: Theme.black
                                }
                                Text {
                                    objectName: fact.modelData.name
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: fact.modelData.text
                                    color: Theme.black
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 15
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The snack bar shows above the actions, not on them.
    readonly property real snackBarClearance: actions.height + actions.anchors.bottomMargin + 6

    // The actions, centred under the scrolling area.
    Row {
        id: actions
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10

        BookActionButton {
            objectName: "readOrDownload"
            // While the volume is in the queue the button shows how far it is, and opens the
            // downloads panel.
            readonly property bool inQueue: !vm.downloaded && queued.active
            text: vm.downloaded ? qsTr("خوێندنەوە") : inQueue ? queued.text : qsTr("داگرتن")
            iconName: vm.downloaded ? "myBook.svg" : "download.svg"
            outlined: inQueue
            // A book without a volume to download has nothing to press here: a faded button would
            // still say it can be pressed (Qt 6.4 tells a screen reader nothing of a disabled item).
            visible: vm.downloaded || inQueue || vm.hasVolumes
            enabled: vm.downloaded || inQueue || vm.canDownload
            // Its name stays what it does; how far the queue is goes to its description.
            Accessible.name: vm.downloaded ? qsTr("خوێندنەوە") : qsTr("داگرتن")
            Accessible.description: inQueue ? queued.text : ""
            onClicked: vm.downloaded ? vm.read() : inQueue ? Tool.openDialog(Qt.resolvedUrl("../Downloads/DownloadsPanel.qml"), {}) : page.download(true)
        }
        IconButton {
            objectName: "copyLinkButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "post-link.svg"
            tip: qsTr("کۆپی لینک")
            size: 26
            enabled: vm.hasLink
            opacity: enabled ? 1 : 0.4
            onClicked: vm.copyLink()
        }
        IconButton {
            objectName: "qrButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "qr.svg"
            tip: qsTr("کۆدی QR")
            size: 26
            enabled: vm.hasLink
            opacity: enabled ? 1 : 0.4
            onClicked: page.showQr()
        }
        BookActionButton {
            objectName: "shareButton"
            text: qsTr("بڵاوکردنەوە")
            iconName: "share.svg"
            outlined: true
            enabled: vm.hasLink
            onClicked: vm.share()
        }
    }
}
