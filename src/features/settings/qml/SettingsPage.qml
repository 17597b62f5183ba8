pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tovrel.Core
import Tovrel.Settings

// The fourth tab: today's Hijri date, the theme mode and the language, the library's
// social-media pages, support and the about sheet. Made afresh each time the tab is shown.
Flickable {
    id: page
    objectName: "settingsPage"
    contentHeight: body.implicitHeight + 40
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: PageScrollBar {}

    SettingsPageModel {
        id: vm
    }

    Column {
        id: body
        x: 20
        y: 20
        width: page.width - 40

        // Title and gear.
        Item {
            width: parent.width
            height: 44
            Text {
                anchors.left: parent.left
                anchors.right: gear.left
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("ڕێکخستنەکان")
                color: Theme.primary
                font.family: Theme.fontFamily
                font.pixelSize: 22
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            TintedIcon {
                id: gear
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "settings.svg"
                color: Theme.primary
                size: 30
            }
        }

        Item { width: 1; height: 30 }

        Panel {
            objectName: "hijriPanel"
            Column {
                width: parent.width
                spacing: 4
                Text {
                    objectName: "hijriDate"
                    width: parent.width
                    text: vm.hijriText
                    color: Theme.black
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    width: parent.width
                    text: qsTr("بەرواری کۆچی")
                    color: Theme.black
                    opacity: 0.7
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }

        Item { width: 1; height: 20 }

        Panel {
            objectName: "choicesPanel"
            Column {
                width: parent.width
                spacing: 20
                ChoiceRow {
                    label: qsTr("دۆخی بەرنامەکە")
                    fieldName: "modeField"
                    choices: vm.modeChoices
                    chosenIndex: vm.modeIndex
                    shownText: vm.modeText
                    onChosen: (value) => vm.chooseMode(value)
                }
                ChoiceRow {
                    label: qsTr("زمان")
                    fieldName: "languageField"
                    choices: vm.languageChoices
                    chosenIndex: vm.languageIndex
                    shownText: vm.languageText
                    onChosen: (value) => vm.chooseLanguage(value)
                }
            }
        }

        Item { width: 1; height: 20; visible: vm.builtInReader }

        // Where volumes open and how the built-in reader draws them.
        Panel {
            objectName: "pdfPanel"
            visible: vm.builtInReader
            Column {
                width: parent.width
                spacing: 10
                SwitchRow {
                    objectName: "secondPdfSwitch"
                    label: qsTr("pdf ـی دووەم")
                    on: Providers.secPdf.value === true
                    onToggled: (value) => vm.setSecondPdf(value)
                }
                SwitchRow {
                    objectName: "pdfDarkSwitch"
                    label: qsTr("دارک مۆد بۆ pdf")
                    on: Providers.secPdfDark.value === true
                    onToggled: (value) => vm.setPdfDark(value)
                }
            }
        }

        Item { width: 1; height: 40 }

        Panel {
            objectName: "linksPanel"
            Column {
                width: parent.width
                spacing: 10
                Repeater {
                    model: vm.socialLinks
                    delegate: SettingsButton {
                        required property var modelData
                        required property int index
                        objectName: "socialLink" + index
                        width: parent.width
                        labelKey: modelData.labelKey
                        iconName: modelData.icon
                        iconColor: modelData.color
                        onClicked: vm.openLink(index)
                    }
                }
            }
        }

        Item { width: 1; height: 20 }

        Panel {
            objectName: "helpPanel"
            Column {
                width: parent.width
                spacing: 10
                SettingsButton {
                    objectName: "supportButton"
                    width: parent.width
                    labelKey: "پشتگیری و ڕاوبۆچوون"
                    iconName: "help.svg"
                    iconColor: Theme.black
                    onClicked: Tool.pages.openSupport()
                }
                SettingsButton {
                    objectName: "aboutButton"
                    width: parent.width
                    labelKey: "دەربارە"
                    iconName: "info.svg"
                    iconColor: Theme.black
                    onClicked: about.open()
                }
            }
        }
    }

    AboutSheet {
        id: about
    }

    // A rounded panel in the page's panel colour with 15 units of space inside.
    component Panel: Rectangle {
        default property alias content: inner.data
        width: parent.width
        height: inner.childrenRect.height + 30
        radius: 10
        color: vm.panelColor
        Item {
            id: inner
            x: 15
            y: 15
            width: parent.width - 30
            height: childrenRect.height
        }
    }

    // A label at one end and a drop-down field at the other.
    // A label at one end and a switch at the other.
    component SwitchRow: Item {
        id: switchRow
        property string label
        property bool on
        signal toggled(bool value)
        width: parent.width
        height: 37
        Text {
            anchors.left: parent.left
            anchors.right: toggle.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            // The label reads in the language's direction even when it starts with a Latin
            // word ("pdf ـی دووەم").
            text: (Lang.rtl ? "\u200F" : "") + switchRow.label
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 16
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Switch {
            id: toggle
            objectName: switchRow.objectName + "Control"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            checked: switchRow.on
            onToggled: switchRow.toggled(checked)
            // The theme's track: filled when on, an outline when off, in either theme.
            indicator: Rectangle {
                objectName: switchRow.objectName + "Track"
                implicitWidth: 44
                implicitHeight: 24
                x: toggle.leftPadding + (toggle.availableWidth - width) / 2
                y: toggle.topPadding + (toggle.availableHeight - height) / 2
                radius: height / 2
                color: toggle.checked ? Theme.switchOn : "transparent"
                border.width: 2
                border.color: toggle.checked ? Theme.switchOn : Theme.switchOff
                Rectangle {
                    width: 16
                    height: 16
                    radius: 8
                    y: 4
                    x: 4 + toggle.visualPosition * (parent.width - width - 8)
                    color: toggle.checked ? Theme.background : Theme.switchOff
                }
            }
            // A screen reader hears the label with the switch's state.
            Accessible.name: switchRow.label
            Keys.onReturnPressed: { toggle.toggle(); toggle.toggled() }
            Keys.onEnterPressed: { toggle.toggle(); toggle.toggled() }
            FocusRing {
                showing: toggle.visualFocus
                radius: height / 2
            }
        }
    }

    component ChoiceRow: Item {
        id: row
        property string label
        property string fieldName
        property var choices
        property int chosenIndex
        property string shownText
        signal chosen(string value)
        width: parent.width
        height: 37
        Text {
            anchors.left: parent.left
            anchors.right: field.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            color: Theme.black
            font.family: Theme.fontFamily
            font.pixelSize: 16
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        ChoiceField {
            id: field
            objectName: row.fieldName
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(200, row.width * 0.55)
            model: row.choices
            currentIndex: row.chosenIndex
            displayText: row.shownText
            onActivated: (index) => row.chosen(valueAt(index))
            Accessible.name: row.label
            Accessible.description: row.shownText
        }
    }

    // A compact drop-down field: its entries are {labelKey, value}; what it shows is given.
    component ChoiceField: ComboBox {
        id: combo
        height: 37
        implicitHeight: 37
        valueRole: "value"
        textRole: "labelKey"
        font.family: Theme.fontFamily
        font.pixelSize: 15

        FocusRing {
            showing: combo.visualFocus
            radius: 15
        }
        background: Rectangle {
            radius: 15
            color: "transparent"
            border.color: "grey"
            border.width: 1
        }
        contentItem: Text {
            leftPadding: combo.mirrored ? combo.indicator.width + 14 : 14
            rightPadding: combo.mirrored ? 14 : combo.indicator.width + 14
            text: combo.displayText
            color: Theme.black
            font: combo.font
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
        }
        indicator: TintedIcon {
            x: combo.mirrored ? 10 : combo.width - width - 10
            anchors.verticalCenter: combo.verticalCenter
            name: "back.svg"
            color: Theme.black
            size: 14
            rotation: -90
        }
        delegate: ItemDelegate {
            id: choice
            required property var modelData
            required property int index
            objectName: combo.objectName + "Choice" + index
            width: combo.width
            height: 36
            highlighted: combo.highlightedIndex === index
            Accessible.name: qsTr(choice.modelData.labelKey)
            // The keyboard stays on the field while the arrows move through the list: the
            // choice under them is the one a screen reader is told is selected and focused.
            Accessible.selectable: true
            Accessible.selected: choice.highlighted
            Accessible.focusable: true
            Accessible.focused: choice.highlighted && combo.popup.visible
            onHighlightedChanged: if (choice.highlighted && combo.popup.visible) ToolCore.tellFocus(choice)
            contentItem: Text {
                text: qsTr(choice.modelData.labelKey)
                color: Theme.black
                font: combo.font
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignLeft
            }
            background: Rectangle {
                color: Theme.primary
                opacity: choice.highlighted ? 0.2 : combo.currentIndex === choice.index ? 0.1 : 0
            }
        }
        // A screen reader calls the list by its field's name.
        Component.onCompleted: Tool.nameDialog(combo.popup)
        popup: Popup {
            readonly property string title: combo.Accessible.name
            y: combo.height + 2
            width: combo.width
            implicitHeight: contentItem.implicitHeight + 2
            padding: 1
            contentItem: ListView {
                LayoutMirroring.enabled: Lang.rtl
                LayoutMirroring.childrenInherit: true
                clip: true
                implicitHeight: contentHeight
                model: combo.popup.visible ? combo.delegateModel : null
                currentIndex: combo.highlightedIndex
            }
            background: Rectangle {
                radius: 8
                color: Theme.isDark ? Theme.background : "white"
                border.color: "grey"
                border.width: 1
            }
        }
    }

    // A row that opens something: icon, label, and the back chevron at the row's end.
    component SettingsButton: AbstractButton {
        id: button
        property string labelKey
        property string iconName
        property color iconColor
        implicitHeight: 44
        hoverEnabled: true
        text: qsTr(labelKey)
        Keys.onReturnPressed: button.clicked()
        Keys.onEnterPressed: button.clicked()
        FocusRing {
            showing: button.visualFocus
            margin: 0
        }

        background: Rectangle {
            radius: 8
            color: Theme.primary
            opacity: button.down ? 0.12 : button.hovered ? 0.06 : 0
        }
        Item {
            anchors.fill: parent
            TintedIcon {
                id: icon
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                name: button.iconName
                color: button.iconColor
                size: 26
            }
            Text {
                anchors.left: icon.right
                anchors.leftMargin: 5
                anchors.right: chevron.left
                anchors.rightMargin: 5
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                color: Theme.black
                font.family: Theme.fontFamily
                font.pixelSize: 16
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            // Points back in the reading direction.
            TintedIcon {
                id: chevron
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "back.svg"
                color: Theme.black
                opacity: 0.6
                size: 18
                rotation: Lang.rtl ? 180 : 0
            }
        }
    }
}
