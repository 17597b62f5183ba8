import QtQuick
import QtQuick.Controls
import Tovrel
import Tovrel.Core

ApplicationWindow {
    id: root
    visible: true
    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 480
    title: App.title
    color: Theme.background
    font.family: Theme.fontFamily

    LayoutMirroring.enabled: Lang.rtl
    LayoutMirroring.childrenInherit: true

    // What the keyboard moves to comes into view.
    onActiveFocusItemChanged: Tool.revealFocus(activeFocusItem)
    // The keyboard is always somewhere: on the tab shown, when the window comes to the front with
    // the focus nowhere (once the window has taken the focus it is given).
    onActiveChanged: if (active) startFocus.restart()
    Timer {
        id: startFocus
        interval: 0
        onTriggered: {
            if ((!root.activeFocusItem || root.activeFocusItem === root.contentItem) && stack.depth === 1)
                (stack.currentItem as BottomNavigation).focusShownTab()
        }
    }

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: BottomNavigation {}

        // The horizontal slide of inner pages, in the reading direction.
        pushEnter: Transition {
            XAnimator { from: (Lang.rtl ? -1 : 1) * stack.width; to: 0; duration: 300; easing.type: Easing.OutCubic }
        }
        pushExit: Transition {
            XAnimator { from: 0; to: (Lang.rtl ? 1 : -1) * stack.width / 3; duration: 300; easing.type: Easing.OutCubic }
        }
        popEnter: Transition {
            XAnimator { from: (Lang.rtl ? 1 : -1) * stack.width / 3; to: 0; duration: 300; easing.type: Easing.OutCubic }
        }
        popExit: Transition {
            XAnimator { from: 0; to: (Lang.rtl ? -1 : 1) * stack.width; duration: 300; easing.type: Easing.OutCubic }
        }
        replaceEnter: pushEnter
        replaceExit: pushExit
    }

    SnackBar {
        id: snackBar
        clearance: Tool.snackBarClearanceOf(stack.currentItem)
    }

    Pages {
        id: pages
    }

    Announcer {
        id: announcer
    }

    Component.onCompleted: {
        Tool.attach(root, stack, snackBar, pages)
        Tool.announcer = announcer
        if (App.startupProblem !== "")
            Tool.quickDialog(App.startupProblem, { error: true })
    }
}
