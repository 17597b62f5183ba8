pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tovrel.Core
import Tovrel.Support

// The reader's support tickets, newest first and paged, under a button that opens a new one.
// Opened from the settings page and by "/support" links.
Rectangle {
    id: page
    objectName: "supportPage"
    color: Theme.background

    SupportPageModel { id: vm }
    LoadAnnouncer {
        busy: vm.view === SupportPageModel.Placeholder || vm.loadingMore
        doneText: vm.view === SupportPageModel.NoData ? qsTr("هیچ داتایەک نیە") : ""
    }
    StackView.onRemoved: vm.close()

    // The new-ticket dialog while it is open.
    property var form: null

    function openForm() {
        vm.openNewTicket()
        form = Tool.quickDialog("", {
            title: qsTr("پەیامی نوێ"),
            widget: formComponent,
            btnOkText: qsTr("ناردن"),
            btnOk: function () { vm.sendTicket() }
        })
        if (form)
            form.btnOkEnabled = Qt.binding(function () { return !vm.sending })
    }

    function closeForm() {
        if (form)
            form.close()
        form = null
    }

    function openChat(ticketId, title) {
        return Tool.navigate(Qt.resolvedUrl("ChatScreen.qml"), { ticketId: ticketId, title: title })
    }

    Connections {
        target: vm
        function onTicketSent() {
            page.closeForm()
            Tool.quickDialog(qsTr("نێردرا"), { success: true })
        }
        function onTicketFailed() {
            page.closeForm()
            Tool.quickDialog(qsTr("کێشەیەک ڕوویدا"), { error: true })
        }
    }

    Column {
        id: body
        anchors.fill: parent
        anchors.margins: 20

        BackWidget { title: "پشتگیری" }
        Item { width: 1; height: 10 }
        AbstractButton {
            id: newTicket
            objectName: "newTicketButton"
            implicitWidth: newTicket.contentItem.implicitWidth + 40
            implicitHeight: 42
            text: qsTr("پەیامی نوێ")
            onClicked: page.openForm()
            Keys.onReturnPressed: newTicket.clicked()
            FocusRing { showing: newTicket.visualFocus }
            background: Rectangle {
                radius: 8
                color: Theme.primary
                opacity: newTicket.down ? 0.8 : 1
            }
            contentItem: Text {
                text: newTicket.text
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        Item { width: 1; height: 10 }

        ComponentLoader {
            width: parent.width
            height: body.height - y
            sourceComponent: vm.view === SupportPageModel.Tickets ? ticketList
                           : vm.view === SupportPageModel.NoData ? noData : placeholder
        }
    }

    Component {
        id: placeholder
        Flickable {
            objectName: "ticketPlaceholder"
            clip: true
            interactive: false
            contentHeight: shimmer.implicitHeight
            Shimmer {
                id: shimmer
                column: true
                count: 9
                cardHeight: 100
                cardWidth: width
                margin: ({ bottom: 10 })
            }
        }
    }

    Component {
        id: noData
        Text {
            objectName: "ticketNoData"
            // Said by the page's LoadAnnouncer as the load ends.
            text: qsTr("هیچ داتایەک نیە")
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 18
            horizontalAlignment: Text.AlignHCenter
            topPadding: 40
        }
    }

    Component {
        id: ticketList
        ListView {
            id: list
            objectName: "ticketList"
            clip: true
            model: vm.tickets
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: PageScrollBar {}

            delegate: SupportCardWidget {
                id: ticket
                width: ListView.view.width
                onOpen: page.openChat(ticket.ticketId, ticket.message)
            }
            footer: more.component
            // The placeholder row while more tickets load.
            ViewSlot {
                id: more
                content: Component {
                    Item {
                        objectName: "ticketMorePlaceholder"
                        width: list.width
                        height: vm.loadingMore ? 100 : 0
                        ShimmerCard {
                            anchors.fill: parent
                            visible: vm.loadingMore
                            cardWidth: width
                            cardHeight: 100
                        }
                    }
                }
            }

            // On every scroll, what is left to scroll decides in the page's model whether to
            // fetch more.
            // The nudge after a page is not the reader scrolling.
            onContentYChanged: if (!scrollOn.running) vm.scrolled(originY + contentHeight - height - contentY)
            // A list too short to scroll asks for more by itself, once it is laid out.
            onContentHeightChanged: layoutCheck.restart()
            onHeightChanged: layoutCheck.restart()
            Timer {
                id: layoutCheck
                interval: 0
                // Only once its last row is laid out: before that the height is an estimate.
                onTriggered: if (list.count === 0 || list.itemAtIndex(list.count - 1))
                                 vm.laidOut(list.contentHeight, list.height)
            }
            // A wheel turn on a list too short to scroll is the reader asking for more.
            WheelHandler {
                enabled: list.contentHeight <= list.height
                onWheel: event => {
                    if (event.angleDelta.y < 0)
                        vm.askedForMore()
                }
            }

            NumberAnimation {
                id: scrollOn
                target: list
                property: "contentY"
                duration: 300
                easing.type: Easing.OutCubic
            }
            Connections {
                target: vm
                function onPageLoaded() {
                    const end = Math.max(list.originY, list.originY + list.contentHeight - list.height)
                    scrollOn.from = list.contentY
                    scrollOn.to = Math.min(list.contentY + 50, end)
                    scrollOn.restart()
                }
            }
        }
    }

    Component {
        id: formComponent
        Column {
            objectName: "ticketForm"
            spacing: 6

            FormField {
                objectName: "ticketName"
                startsHere: true
                hint: qsTr("ناوی تەواو: احمد محمد")
                value: vm.name
                error: vm.nameError
                onEdited: (text) => vm.name = text
            }
            FormField {
                objectName: "ticketMessage"
                hint: qsTr("پەیام")
                value: vm.message
                error: vm.messageError
                onEdited: (text) => vm.message = text
            }
        }
    }

    component FormField: Column {
        id: field
        property string hint
        property string value
        property string error
        // The cursor starts here when the form opens, so that no letter typed is lost.
        property bool startsHere: false
        signal edited(string text)
        width: parent ? parent.width : 300
        spacing: 2

        TextField {
            id: input
            width: parent.width
            text: field.value
            // After the dialog has put the keyboard on its OK button.
            Timer {
                running: field.startsHere
                interval: 0
                onTriggered: input.forceActiveFocus(Qt.TabFocusReason)
            }
            onTextEdited: field.edited(text)
            placeholderText: field.hint
            Accessible.name: qsTr(field.hint)
            Accessible.description: field.error !== "" ? qsTr(field.error) : ""
            placeholderTextColor: Qt.alpha(Theme.black, 0.5)
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 15
            horizontalAlignment: TextInput.AlignLeft
            background: Rectangle {
                radius: 8
                color: "transparent"
                // The field shows when the keyboard is in it.
                border.width: input.activeFocus ? 2 : 1
                border.color: field.error !== "" ? Theme.schemeError : input.activeFocus ? Theme.primary : Theme.baseColorShimmer
            }
        }
        Text {
            visible: field.error !== ""
            width: parent.width
            text: qsTr(field.error)
            // Said as it shows.
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            color: Theme.schemeError
            font.family: Theme.fontFamily
            font.pixelSize: 13
            horizontalAlignment: Text.AlignLeft
        }
    }
}
