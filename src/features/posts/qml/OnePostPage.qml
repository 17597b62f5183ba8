import QtQuick
import QtQuick.Controls
import Tovrel.Core
import Tovrel.Posts

// One post on a page of its own, under the header "Post" with the back button.
Rectangle {
    id: page
    objectName: "onePostPage"
    // The PostEntity to show.
    property var post
    color: Theme.background

    Flickable {
        anchors.fill: parent
        anchors.margins: 20
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: PageScrollBar {}

        Column {
            id: column
            width: parent.width
            spacing: 10
            BackWidget {
                title: "پۆست"
            }
            PostCardWidget {
                width: parent.width
                postEntity: page.post
            }
        }
    }
}
