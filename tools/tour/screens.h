#pragma once

#include <QList>
#include <QString>

#include <functional>

class QQuickWindow;

// One screen of the tour: a name, what it shows, and how to get there from the root: a QML
// function body run with `root` (the window), after `before` has set up the shared state.
struct TourScreen {
    QString name;
    QString description;
    QString script;
    int settleMs = 500;
    std::function<void()> before = {};
    // When given, the tour waits (up to 10 s) until it returns true before taking the picture.
    std::function<bool(QQuickWindow *)> ready = {};
};

QList<TourScreen> tourScreens();
