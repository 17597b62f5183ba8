pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tovrel.Core
import Tovrel.Posts

// One post: its pictures with the view count, the menu, the reaction, link and share buttons
// (only when it has pictures), then its text, shortened to five lines until it is opened.
Item {
    id: card
    objectName: "postCard"
    // The PostEntity to show (the feed's "post" role, or a post loaded from a link).
    property var postEntity
    readonly property alias cardModel: m

    implicitHeight: face.height + m.spaceBelow
    height: implicitHeight

    // What a screen reader says of the post: the first line of its text and its counts.
    readonly property string firstLine: {
        const lines = m.content.split("\n").map(l => l.trim()).filter(l => l !== "")
        const line = lines.length > 0 ? lines[0] : ""
        return line.length > 120 ? line.substring(0, 120) + "…" : line
    }
    Accessible.role: Accessible.Grouping
    Accessible.name: Tool.spoken(firstLine, qsTr("%1 بینەر").arg(m.views), qsTr("%1 ڕیاکت").arg(m.react))

    PostCardModel {
        id: m
        post: card.postEntity
        textWidth: body.width
        textFont: body.font
        dark: Theme.isDark
        onMessage: (text) => Tool.showSnackBar(text)
    }

    Rectangle {
        id: face
        width: parent.width
        height: column.implicitHeight + 10
        radius: 7
        color: Theme.isDark ? Theme.schemeSurface : "#F5F5F5"

        Column {
            id: column
            x: 5
            y: 5
            width: parent.width - 10

            Item {
                id: block
                objectName: "postPictures"
                width: parent.width
                height: m.hasImages ? 400 : 0
                visible: m.hasImages
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("وێنەی %1 لە %2").arg(m.imageIndex + 1).arg(m.imageCount)
                Accessible.onPressAction: singleTap.triggered()
                Keys.onReturnPressed: singleTap.triggered()
                Keys.onEnterPressed: singleTap.triggered()
                Keys.onSpacePressed: singleTap.triggered()
                FocusRing { showing: block.activeFocus; radius: 17 }

                RoundedImage {
                    id: picture
                    anchors.fill: parent
                    radius: 17
                    source: m.currentImage
                }
                ShimmerCard {
                    anchors.fill: parent
                    cardWidth: width
                    cardHeight: height
                    radius: 17
                    visible: picture.status === RoundedImage.Loading
                }
                TintedIcon {
                    anchors.centerIn: parent
                    name: "broken-image.svg"
                    color: "grey"
                    size: 48
                    visible: picture.status === RoundedImage.Error
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 17
                    color: "transparent"
                    border.width: 2
                    border.color: Qt.rgba(0x34 / 255, 0x34 / 255, 0x34 / 255, 0.7)
                }

                // A tap opens the viewer, a double tap reacts, a long press opens or closes the menu.
                Timer {
                    id: singleTap
                    interval: 300
                    onTriggered: {
                        if (m.imageCount === 1)
                            Tool.showImageDialog(m.currentImage)
                        else
                            Tool.showImageDialogList(m.imageLinks, m.imageIndex)
                    }
                }
                TapHandler {
                    onSingleTapped: singleTap.restart()
                    onDoubleTapped: {
                        singleTap.stop()
                        m.doubleTap()
                    }
                    onLongPressed: m.toggleMenu()
                }

                Item {
                    anchors.fill: parent
                    anchors.margins: 10

                    // Menu box and view badge.
                    Rectangle {
                        id: menu
                        objectName: "postMenu"
                        anchors.left: parent.left
                        anchors.top: parent.top
                        width: m.menuSize
                        height: m.menuSize
                        radius: 17
                        color: Qt.rgba(0x34 / 255, 0x34 / 255, 0x34 / 255, 0.91)
                        clip: true
                        Behavior on width { NumberAnimation { duration: 300 } }
                        Behavior on height { NumberAnimation { duration: 300 } }

                        activeFocusOnTab: !m.menuOpen
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("زیاتر")
                        Accessible.onPressAction: m.toggleMenu()
                        Keys.onReturnPressed: m.toggleMenu()
                        Keys.onEnterPressed: m.toggleMenu()
                        Keys.onSpacePressed: m.toggleMenu()
                        FocusRing { showing: menu.activeFocus; radius: 17 }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: m.toggleMenu()
                        }
                        TintedIcon {
                            anchors.centerIn: parent
                            name: "post-dots.svg"
                            color: "#EAEAEA"
                            size: 24
                            visible: !m.menuOpen
                        }
                        Column {
                            visible: m.menuOpen
                            width: parent.width
                            topPadding: 5
                            spacing: 4
                            IconButton {
                                anchors.horizontalCenter: parent.horizontalCenter
                                iconName: "close.svg"
                                tip: qsTr("داخستن")
                                color: "white"
                                size: 22
                                onClicked: m.toggleMenu()
                            }
                            MenuAction {
                                objectName: "postDownloadImage"
                                text: qsTr("داگرتنی وێنە")
                                onClicked: m.downloadImage()
                            }
                            MenuAction {
                                objectName: "postCopyText"
                                text: qsTr("کۆپی کردنی نووسین")
                                onClicked: m.copyText()
                            }
                        }
                    }

                    Rectangle {
                        objectName: "postViews"
                        anchors.right: parent.right
                        anchors.top: parent.top
                        height: 30
                        width: viewsRow.implicitWidth + 26
                        radius: 15
                        color: Qt.rgba(0x34 / 255, 0x34 / 255, 0x34 / 255, 0.71)
                        Row {
                            id: viewsRow
                            anchors.centerIn: parent
                            spacing: 5
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: m.views
                                color: "#EAEAEA"
                                font.family: Theme.fontFamily
                                font.pixelSize: 16
                            }
                            TintedIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "post-eye.svg"
                                color: "#EAEAEA"
                                size: 18
                            }
                        }
                    }

                    // Previous and next picture.
                    Item {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        height: 43
                        visible: m.showArrows
                        ArrowButton {
                            objectName: "postPrevious"
                            anchors.left: parent.left
                            flip: false
                            Accessible.name: qsTr("وێنەی پێشوو")
                            onClicked: m.previous()
                        }
                        ArrowButton {
                            objectName: "postNext"
                            anchors.right: parent.right
                            flip: true
                            Accessible.name: qsTr("وێنەی دواتر")
                            onClicked: m.next()
                        }
                    }

                    // The action bar and the logo.
                    Rectangle {
                        objectName: "postActions"
                        anchors.left: parent.left
                        anchors.bottom: parent.bottom
                        height: 50
                        width: actions.implicitWidth + 40
                        radius: 25
                        color: Qt.rgba(0x34 / 255, 0x34 / 255, 0x34 / 255, 0.71)
                        Row {
                            id: actions
                            anchors.centerIn: parent
                            spacing: 4
                            Text {
                                objectName: "postReactCount"
                                anchors.verticalCenter: parent.verticalCenter
                                text: m.react
                                color: "#EAEAEA"
                                font.family: Theme.fontFamily
                                font.pixelSize: 16
                                rightPadding: 2
                                leftPadding: 2
                            }
                            IconButton {
                                objectName: "postHeart"
                                anchors.verticalCenter: parent.verticalCenter
                                iconName: m.reacted ? "post-heart-filled.svg" : "post-heart.svg"
                                color: m.reacted ? "#E53935" : "#EAEAEA"
                                tip: qsTr("ڕیاکت")
                                Accessible.checkable: true
                                Accessible.checked: m.reacted
                                size: 26
                                opacity: m.busy ? 0.6 : 1
                                onClicked: m.heartTapped()
                            }
                            IconButton {
                                objectName: "postLinkButton"
                                anchors.verticalCenter: parent.verticalCenter
                                iconName: "post-link.svg"
                                color: "#EAEAEA"
                                size: 24
                                tip: qsTr("کۆپی لینک")
                                onClicked: m.copyLink()
                            }
                            IconButton {
                                objectName: "postShare"
                                anchors.verticalCenter: parent.verticalCenter
                                iconName: "post-share.svg"
                                tip: qsTr("بڵاوکردنەوە")
                                color: "#EAEAEA"
                                size: 24
                                onClicked: m.share()
                            }
                        }
                    }

                    Rectangle {
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        width: 50
                        height: 50
                        radius: 25
                        color: "white"
                        border.width: 1
                        border.color: "#D0D0D0"
                        RoundedImage {
                            anchors.fill: parent
                            anchors.margins: 2
                            radius: width / 2
                            fit: true
                            source: "qrc:/assets/images/logo.png"
                        }
                    }
                }
            }
            Item {
                width: 1
                height: m.hasImages ? 10 : 0
            }

            Text {
                id: body
                objectName: "postText"
                width: parent.width
                text: m.richText
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.black
                linkColor: Theme.link
                font.family: Theme.fontFamily
                font.pixelSize: 16
                // The text opens and closes by the keyboard too.
                activeFocusOnTab: m.cuttable
                Accessible.role: m.cuttable ? Accessible.Button : Accessible.StaticText
                Accessible.name: m.content
                Accessible.description: m.cuttable ? (m.collapsed ? qsTr("زیاتر بخوێنەوە") : qsTr("کەمکردنەوە")) : ""
                Accessible.onPressAction: m.toggleCollapsed()
                Keys.onReturnPressed: m.toggleCollapsed()
                Keys.onEnterPressed: m.toggleCollapsed()
                Keys.onSpacePressed: m.toggleCollapsed()
                FocusRing { showing: body.activeFocus; radius: 4 }
                // Each link of the text: a stop of the keyboard of its own, which Enter opens.
                Repeater {
                    model: ToolCore.links(m.content)
                    delegate: PressArea {
                        required property string modelData
                        name: modelData
                        role: Accessible.Link
                        arrowKeys: false
                        radius: 4
                        pointingHand: false
                        taps: false
                        onActivated: m.linkActivated(modelData)
                    }
                }

                HoverHandler {
                    cursorShape: body.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
                TapHandler {
                    onTapped: (point) => {
                        const link = body.linkAt(point.position.x, point.position.y)
                        if (link !== "")
                            m.linkActivated(link)
                        else
                            m.toggleCollapsed()
                    }
                    onLongPressed: m.copyText()
                }
            }
        }
    }

    component MenuAction: AbstractButton {
        id: action
        width: parent ? parent.width : 0
        height: 32
        Keys.onReturnPressed: action.clicked()
        Keys.onEnterPressed: action.clicked()
        FocusRing { showing: action.visualFocus; margin: 0; radius: 6 }
        contentItem: Text {
            text: action.text
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            leftPadding: 4
            rightPadding: 4
        }
        background: Rectangle {
            color: "white"
            opacity: action.down ? 0.2 : action.hovered ? 0.1 : 0
            radius: 6
        }
    }

    component ArrowButton: AbstractButton {
        id: round
        property bool flip
        width: 43
        height: 43
        Keys.onReturnPressed: round.clicked()
        Keys.onEnterPressed: round.clicked()
        FocusRing { showing: round.visualFocus; radius: width / 2 }
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        background: Rectangle {
            radius: width / 2
            color: Qt.rgba(0x34 / 255, 0x34 / 255, 0x34 / 255, round.down ? 0.9 : 0.71)
        }
        contentItem: Item {
            TintedIcon {
                anchors.centerIn: parent
                name: "post-chevron.svg"
                color: "#EAEAEA"
                size: 35
                // Drawn pointing left; the next button points right.
                rotation: round.flip ? 180 : 0
                LayoutMirroring.enabled: false
            }
        }
    }
}
