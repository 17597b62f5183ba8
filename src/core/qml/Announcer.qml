import QtQuick

// What a screen reader says of a change that has no control of its own (a page loading and
// loaded, a failure, a message come in): an alert in the tree, shown anew for every message, so
// that the screen reader speaks it. It draws nothing.
Text {
    id: announcer
    objectName: "announcer"
    width: 1
    height: 1
    color: "transparent"
    visible: false
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    function say(message: string) {
        visible = false
        text = message
        visible = message !== ""
    }
}
