import QtQuick

// Empty space of a given height and/or width.
Item {
    implicitWidth: 0
    implicitHeight: 0
}
