pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tovrel.Core

// A message dialog: an optional picture, a text (or a given widget) and OK / cancel buttons.
// A tap outside closes it.
Popup {
    id: dialog

    property string text
    // What a screen reader calls the dialog when it has no question of its own (a given widget).
    property string title
    property var btnOk: null
    // False while what OK started is still running (one press, one request).
    property bool btnOkEnabled: true
    property string btnOkText: qsTr("باشە")
    property string btnCancelText: qsTr("نەخێر")
    property bool buttonCancel: false
    property bool error: false
    property bool success: false
    property bool warning: false
    property Component widget: null
    readonly property string picture: ToolCore.dialogPicture(error, success, warning)

    parent: Overlay.overlay
    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 400, 420)
    height: Math.min(implicitHeight, parent ? parent.height - 48 : implicitHeight)
    padding: 20

    // A screen reader says the question as the dialog opens.
    onOpened: Tool.announce(dialog.text)

    background: Rectangle {
        radius: 16
        color: Theme.isDark ? Theme.background : "white"
    }

    // The popup's content item holds this one child, whose implicit height sizes the popup.
    Flickable {
        anchors.fill: parent
        LayoutMirroring.enabled: Lang.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        clip: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body
            width: parent.width
            spacing: 10

            Rectangle {
                visible: dialog.picture !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                width: 60
                height: 60
                radius: 30
                color: "transparent"
                Image {
                    objectName: "dialogPicture"
                    anchors.fill: parent
                    source: dialog.picture !== "" ? "qrc:/assets/images/" + dialog.picture + ".png" : ""
                    sourceSize.width: 120
                    sourceSize.height: 120
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }
            }

            ComponentLoader {
                width: parent.width
                sourceComponent: dialog.widget ? dialog.widget : plainText
            }

            // Cancel before OK, left to right in every language, as the text above is
            // always aligned to the right.
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10
                LayoutMirroring.enabled: false

                DialogButton {
                    id: cancelButton
                    visible: dialog.buttonCancel
                    objectName: "cancelButton"
                    KeyNavigation.tab: okButton
                    KeyNavigation.backtab: okButton
                    text: dialog.btnCancelText
                    fill: "#EF5350"
                    onClicked: dialog.close()
                }
                DialogButton {
                    id: okButton
                    objectName: "okButton"
                    // The two buttons take turns under Tab: OK, then the one beside it. Alone,
                    // OK hands Tab on to the dialog's other controls (a menu's rows): the popup
                    // would give the focus back to OK, its first focused item.
                    KeyNavigation.tab: dialog.buttonCancel ? cancelButton : null
                    KeyNavigation.backtab: dialog.buttonCancel ? cancelButton : null
                    Keys.onTabPressed: okButton.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onBacktabPressed: okButton.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    // The keyboard starts on OK.
                    focus: true
                    enabled: dialog.btnOkEnabled
                    opacity: enabled ? 1 : 0.5
                    text: dialog.btnOkText
                    fill: Theme.schemePrimary
                    onClicked: {
                        // The caller's function takes over closing the dialog.
                        const ok = dialog.btnOk
                        if (ok)
                            ok()
                        else
                            dialog.close()
                    }
                }
            }
        }
    }

    Component {
        id: plainText
        Text {
            text: dialog.text
            // A failure is read out as the dialog shows.
            Accessible.role: dialog.error ? Accessible.AlertMessage : Accessible.StaticText
            Accessible.name: text
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignRight
            LayoutMirroring.enabled: false
            font.family: Theme.fontFamily
            font.pixelSize: 16
            color: Theme.black
        }
    }
}
