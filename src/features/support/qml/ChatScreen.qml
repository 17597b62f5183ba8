pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tovrel.Core
import Tovrel.Support

// The conversation of one answered ticket: the newest message at the bottom, new messages looked
// for every 2 seconds while the screen is open, older ones on request, and the reader's input.
Rectangle {
    id: screen
    objectName: "chatScreen"
    property int ticketId
    // The ticket's first message, shown as written.
    property string title
    // The cursor starts in the message field.
    readonly property Item firstFocus: input
    color: Theme.background

    ChatScreenModel {
        id: vm
        ticketId: screen.ticketId
    }
    function announceNew(row) {
        if (!row.own)
            Tool.announce(qsTr("پەیامێکی نوێ: %1").arg(row.message))
    }
    StackView.onRemoved: vm.close()
    Component.onDestruction: vm.close()

    Connections {
        target: vm
        function onSendFailed(text) { Tool.showSnackBar(qsTr(text)) }
    }
    // A message of the staff's that comes in below the others is read out; the first messages
    // shown are not.
    Connections {
        target: vm.messages
        function onRowsInserted(parent, first, last) {
            if (first !== 0 || vm.messages.count === last - first + 1)
                return
            screen.announceNew(vm.messages.get(0))
        }
    }

    BackWidget {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 20
        cTitle: screen.title
    }

    Item {
        id: area
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: inputRow.top
        anchors.topMargin: 10
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 10

        Text {
            objectName: "chatEmpty"
            anchors.centerIn: parent
            visible: vm.empty && !vm.firstLoading
            text: qsTr("هیچ پەیامێک نیە")
            // Read out as it appears.
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 18
        }
        Spinner {
            anchors.centerIn: parent
            visible: vm.empty && vm.firstLoading
            width: 40
            height: 40
            color: Theme.primary
        }

        ListView {
            id: list
            objectName: "chatList"
            anchors.fill: parent
            visible: !vm.empty
            clip: true
            // Row 0 is the newest message: it stands at the bottom, and the list starts there.
            verticalLayoutDirection: ListView.BottomToTop
            boundsBehavior: Flickable.StopAtBounds
            model: vm.messages
            ScrollBar.vertical: PageScrollBar {}

            delegate: ChatCardWidget {
                id: bubble
                required property var createdAt
                width: list.width
                timeText: vm.timeText(bubble.createdAt)
            }
            footer: older.component
        }
        // Above the oldest message: More, or a progress indicator while older ones load.
        ViewSlot {
            id: older
            content: Component {
                Item {
                    width: list.width
                    height: vm.noMoreOlder ? 0 : 44
                    visible: !vm.noMoreOlder
                    Spinner {
                        anchors.centerIn: parent
                        visible: vm.olderLoading
                        width: 28
                        height: 28
                        lineWidth: 3
                        color: Theme.primary
                    }
                    AbstractButton {
                        id: more
                        objectName: "moreButton"
                        anchors.centerIn: parent
                        visible: !vm.olderLoading
                        implicitWidth: more.contentItem.implicitWidth + 24
                        implicitHeight: 36
                        hoverEnabled: true
                        text: qsTr("زیاتر")
                        onClicked: vm.loadOlder()
                        Keys.onReturnPressed: more.clicked()
                        // Gone while older messages load, or for good: the keyboard goes on
                        // in the message field.
                        onVisibleChanged: if (!visible && activeFocus) input.forceActiveFocus(Qt.TabFocusReason)
                        FocusRing { showing: more.visualFocus }
                        background: Rectangle {
                            radius: 8
                            color: Theme.primary
                            opacity: more.down ? 0.2 : more.hovered ? 0.08 : 0
                        }
                        contentItem: Text {
                            text: more.text
                            color: Theme.primary
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }
        }
    }

    Item {
        id: inputRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        height: Math.max(field.height, 44)

        ScrollView {
            id: field
            anchors.left: parent.left
            anchors.right: send.left
            anchors.rightMargin: 8
            anchors.bottom: parent.bottom
            height: Math.min(input.implicitHeight, screen.height / 3)

            TextArea {
                id: input
                objectName: "chatInput"
                text: vm.input
                onTextChanged: vm.input = text
                readOnly: vm.sending
                wrapMode: TextEdit.Wrap
                placeholderText: qsTr("پەیام")
                Accessible.name: placeholderText
                placeholderTextColor: Qt.alpha(Theme.black, 0.5)
                color: Theme.black
                font.family: Theme.fontFamily
                font.pixelSize: 15
                horizontalAlignment: TextEdit.AlignLeft
                background: Rectangle {
                    radius: 10
                    color: "transparent"
                    border.width: input.activeFocus ? 2 : 1
                    border.color: input.activeFocus ? Theme.primary : Theme.baseColorShimmer
                }
                // Tab leaves the field, as everywhere else.
                Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                // Enter sends; Shift+Enter starts a new line.
                Keys.onReturnPressed: (event) => {
                    if (event.modifiers & Qt.ShiftModifier)
                        event.accepted = false
                    else
                        vm.send()
                }
                Keys.onEnterPressed: (event) => vm.send()
            }
        }

        Item {
            id: send
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: 44
            height: 44

            AbstractButton {
                id: sendButton
                objectName: "sendButton"
                anchors.fill: parent
                visible: !vm.sending
                hoverEnabled: true
                onClicked: vm.send()
                Accessible.name: qsTr("ناردن")
                Keys.onReturnPressed: sendButton.clicked()
                FocusRing { showing: sendButton.visualFocus; radius: width / 2 }
                background: Rectangle {
                    radius: width / 2
                    color: Theme.primary
                    opacity: sendButton.down ? 0.2 : sendButton.hovered ? 0.08 : 0
                }
                contentItem: TintedIcon {
                    name: "send.svg"
                    color: Theme.primary
                    size: 28
                    // The plane flies toward the end of the line.
                    mirror: Lang.rtl
                }
            }
            Spinner {
                objectName: "sendingIndicator"
                anchors.centerIn: parent
                visible: vm.sending
                width: 30
                height: 30
                lineWidth: 3
                color: Theme.primary
            }
        }
    }
}
