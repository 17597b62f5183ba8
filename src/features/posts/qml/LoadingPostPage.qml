import QtQuick
import QtQuick.Controls
import Tovrel.Core
import Tovrel.Posts

// Opened for a "/posts/<id>" link: fetches the post, then puts the post's page in its place,
// or closes and says the post was not found.
Rectangle {
    id: page
    objectName: "loadingPostPage"
    property string path
    color: Theme.background

    // What to do once this page is the one shown (an answer may come while a page lies above it).
    property var outcome: null

    function settle() {
        if (!outcome || page.StackView.status !== StackView.Active)
            return
        const done = outcome
        outcome = null
        if (done.found) {
            Tool.navigate(Qt.resolvedUrl("OnePostPage.qml"), { post: done.post }, true)
        } else {
            if (Tool.stack && Tool.stack.currentItem === page)
                Tool.stack.pop()
            Tool.showSnackBar(qsTr("ئەم پۆستە نەدۆزرایەوە"))
        }
    }

    StackView.onActivated: settle()

    PostLoaderModel {
        path: page.path
        onFound: (post) => { page.outcome = { found: true, post: post }; page.settle() }
        onNotFound: { page.outcome = { found: false }; page.settle() }
    }

    Spinner {
        anchors.centerIn: parent
        color: Theme.primary
    }
}
