import QtQuick
import QtQuick.Controls
import Tovrel.Core
import Tovrel.MyBooks

// The filter panel of the my-books page: a drag handle and five boxes that wrap onto several
// lines. Each box shows a flag of the current filter; changing one reads the library again at
// once, the search text staying in force.
Item {
    id: panel
    property MyBookPageModel model

    Rectangle {
        id: handle
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        width: 40
        height: 5
        radius: 3
        color: "grey"
        opacity: 0.6
    }

    Flow {
        anchors.top: handle.bottom
        anchors.topMargin: 24
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 12

        FilterBox {
            objectName: "filterBadini"
            label: qsTr("کتێبە بادینیەکان")
            flag: MyBookPageModel.Badini
            onPicked: (flag, on) => { if (panel.model) panel.model.setFilterFlag(flag, on) }
            shown: panel.model ? panel.model.isBadini : false
        }
        FilterBox {
            objectName: "filterKteb"
            label: qsTr("کتێبەکان")
            flag: MyBookPageModel.Kteb
            onPicked: (flag, on) => { if (panel.model) panel.model.setFilterFlag(flag, on) }
            shown: panel.model ? panel.model.isKteb : false
        }
        FilterBox {
            objectName: "filterNamilka"
            label: qsTr("نامیلکەکان")
            flag: MyBookPageModel.Namilka
            onPicked: (flag, on) => { if (panel.model) panel.model.setFilterFlag(flag, on) }
            shown: panel.model ? panel.model.isNamilka : false
        }
        FilterBox {
            objectName: "filterRead"
            label: qsTr("خوێندراوەکان")
            flag: MyBookPageModel.Read
            onPicked: (flag, on) => { if (panel.model) panel.model.setFilterFlag(flag, on) }
            shown: panel.model ? panel.model.isRead : false
        }
        FilterBox {
            objectName: "filterUnRead"
            label: qsTr("نەخوێندراوەکان")
            flag: MyBookPageModel.UnRead
            onPicked: (flag, on) => { if (panel.model) panel.model.setFilterFlag(flag, on) }
            shown: panel.model ? panel.model.isUnRead : false
        }
    }

    component FilterBox: CheckBox {
        id: box
        property string label
        property int flag
        // The flag as the current filter holds it.
        property bool shown
        signal picked(int flag, bool on)
        checked: shown
        text: label
        font.family: Theme.fontFamily
        font.pixelSize: 16
        Keys.onReturnPressed: { box.toggle(); box.toggled() }
        FocusRing {
            showing: box.visualFocus
            margin: 0
        }
        onToggled: {
            box.picked(box.flag, box.checked)
            checked = Qt.binding(() => box.shown)
        }
        contentItem: Text {
            leftPadding: box.mirrored ? 0 : box.indicator.width + box.spacing
            rightPadding: box.mirrored ? box.indicator.width + box.spacing : 0
            text: box.text
            font: box.font
            color: Theme.black
            verticalAlignment: Text.AlignVCenter
        }
    }
}
