import QtQuick
import QtQuick.Controls

// A page's scroll bar: for the pointer alone. The keyboard scrolls the page by moving through
// it, so the bar takes no focus and stays out of what a screen reader walks.
ScrollBar {
    focusPolicy: Qt.NoFocus
    Accessible.ignored: true
}
