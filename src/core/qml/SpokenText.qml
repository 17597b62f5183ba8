import QtQuick

// A text a screen reader reads: in the tree, with its words, where it stands on the page.
Text {
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
