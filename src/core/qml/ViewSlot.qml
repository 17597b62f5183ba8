import QtQuick
import Tovrel.Core

// A list view's header or footer for pages that declare `pragma ComponentBehavior: Bound`.
// Qt 6.4's views cannot make a header or footer component written in such a file: they log
// "Component is not ready" and show nothing. This file binds nothing, so a view can make
// `component`, which makes `content` in the page's own context.
//
//     ViewSlot { id: top; content: Component { Column { … } } }
//     GridView { header: top.component }
QtObject {
    id: slot

    // What the header or footer shows; its size is the slot's size.
    property Component content

    readonly property Component component: Component {
        ComponentLoader {
            sourceComponent: slot.content // qmllint disable unqualified
        }
    }
}
