import QtQuick
import QtQuick.Controls
import Tovrel.Core

// The about sheet: rises from the bottom over 80 % of the window. Always right to left and in
// Kurdish, whatever the language of the interface.
Popup {
    id: sheet
    objectName: "aboutSheet"
    Component.onCompleted: Tool.keepSheet(sheet)
    // What a screen reader calls it, in the language of the interface.
    readonly property string title: qsTr("دەربارەی بەرنامە")

    // 0 while hidden below the window, 1 when fully risen.
    property real rise: 0

    parent: Overlay.overlay
    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside
    x: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height * 0.8 : 0
    y: parent ? parent.height - height * rise : 0
    padding: 20

    enter: Transition {
        NumberAnimation { property: "rise"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "rise"; from: 1; to: 0; duration: 200; easing.type: Easing.InCubic }
    }

    // Only the top corners are rounded: the lower ones hang below the window.
    background: Item {
        clip: true
        Rectangle {
            width: parent.width
            height: parent.height + 40
            radius: 40
            color: Theme.isDark ? Theme.background : "white"
        }
    }

    // The popup's content item holds this one child.
    Flickable {
        objectName: "aboutContent"
        anchors.fill: parent
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: PageScrollBar {}

        Column {
            id: body
            width: parent.width

            Item { width: 1; height: 10 }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 100
                height: 100
                radius: 20
                color: "#E0E0E0"
                Image {
                    anchors.fill: parent
                    anchors.margins: 10
                    source: "qrc:/assets/images/logo.png"
                    sourceSize.width: 160
                    sourceSize.height: 160
                    fillMode: Image.PreserveAspectCrop
                    smooth: true
                }
            }
            Item { width: 1; height: 15 }
            AboutText {
                text: "بسم الله الرحمن الرحيم"
                font.pixelSize: 20
                horizontalAlignment: Text.AlignHCenter
            }
            Item { width: 1; height: 10 }
            AboutText {
                text: "سوپاس و ستایش بۆ خوای گەورە، پەروەردگاری هەموو جیهانەکان، و درود و سەلام لەسەر پێغەمبەرەکەمان محمد و ئال و هاوەڵانی."
            }
            Item { width: 1; height: 10 }
            Rectangle {
                x: 20
                width: parent.width - 40
                height: 0.5
                color: "grey"
            }
            Item { width: 1; height: 10 }
            AboutText {
                objectName: "aboutIntro"
                text: "ئەم بەرنامەیە کتێبخانەیەکە کە کتێب و نامیلکەکانی پێشینانی چاکی ئوممەت (سەلەفی ساڵح) و ئەو زانایانەی لەسەر ڕێبازی ئەوان ڕۆیشتوون، بە زمانی کوردی و عەرەبی پێشکەش دەکات، و لە چەند بەشێکی جیاوازدا ڕێکخراون تا گەیشتن پێیان ئاسان بێت."
            }
            Item { width: 1; height: 8 }
            AboutText {
                objectName: "aboutPurpose"
                text: "ئامانجی ئەم بەرنامەیە ئەوەیە کە ڕێگا و ڕێبازی پێشینانی چاک بە خەڵکی بناسێنێت؛ ئەو ڕێبازەی کە هاوەڵانی پێغەمبەر و شوێنکەوتووانیان و پێشەوایانی دوای ئەوان لەسەری بوون، لە تێگەیشتنی قورئان و سوننەتدا، لە باوەڕ و پەرستشدا، و لە ڕەوشت و مامەڵەدا. هەوڵمان داوە ئەو کتێبانە بە شێوەیەکی ڕێک و ئاسان بخەینە بەردەستی خوێنەران، تا هەر کەسێک بتوانێت بە خۆڕایی بیانخوێنێتەوە یان دایانبگرێت و لە هەر کات و شوێنێکدا سوودیان لێ ببینێت. هەروەها بەردەوام کتێبی نوێ زیاد دەکەین و بەشەکان فراوانتر دەکەین، و پێشوازی لە هەموو ڕاوبۆچوون و پێشنیارێک دەکەین کە یارمەتیمان بدات ئەم کارە باشتر بکەین. داوا لە خوای گەورە دەکەین ئەم کارە بە دڵسۆزی بۆ ڕەزامەندی خۆی وەربگرێت، بیکاتە هۆی سوود و هیدایەت بۆ موسڵمانان، لە تەرازووی چاکەکانماندا دایبنێت، و پاداشتی هەموو ئەو کەسانە بداتەوە کە بەشدارییان تێدا کردووە. و درود و سەلامی خوا لەسەر پێغەمبەرەکەمان محمد و ئال و هاوەڵانی بێت."
            }
            Item { width: 1; height: 10 }
        }
    }

    component AboutText: SpokenText {
        width: parent.width
        color: Theme.black
        font.family: Theme.fontFamily
        font.pixelSize: 15
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
}
