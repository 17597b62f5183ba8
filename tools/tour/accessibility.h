#pragma once

#include <QStringList>

class QQuickWindow;

// What a screen reader finds in a window: the accessibility tree from the window down, as
// assistive technology walks it.
struct AccessibilityReport {
    // Visible objects that do something (a button, a field, a switch, a card…) and have a name.
    int namedActions = 0;
    // Visible objects that do something and have no name, cards that do not read their text,
    // and tappable items that are not in the tree at all.
    QStringList problems;
    // Visible texts whose words are nowhere in the tree near them (reported, not yet a failure:
    // some pages still draw texts a reader cannot hear).
    QStringList unheard;
};

// Turns the accessibility layer on, so that Qt Quick items make their accessible objects even
// with no assistive technology listening (offscreen). Call before the window is made.
void activateAccessibility();

AccessibilityReport checkAccessibility(QQuickWindow *window);

// The tree as indented lines (role, name, description), for reading by eye.
QString accessibilityTree(QQuickWindow *window);
