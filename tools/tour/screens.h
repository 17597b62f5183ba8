#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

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
    // When given, the tour waits (up to 10 s) until it returns true before taking the picture;
    // by default it waits until every picture on the screen has loaded or failed.
    std::function<bool(QQuickWindow *)> ready = {};
    // Flags of the stand-in library service for this screen (fault injection).
    QStringList serviceFlags = {};
    // The window's size when the screen needs its own (else --size).
    QSize size = {};
    // Truly offline: `before` runs against the service (to fill the caches), then the service
    // stops and the program runs with TOVREL_CONNECTIVITY=offline.
    bool offline = false;
    // The objectNames of the controls the screen must show (visible, with a size); filled from
    // the TourControls of the screen's feature.
    QStringList controls = {};
};

// True when no picture on the screen is still loading.
bool picturesSettled(QQuickWindow *window);

// Every screen, in the order of the lists' numbers (shell 10, home 20, then the features).
QList<TourScreen> tourScreens();

// Each feature keeps its screens in tools/tour/screens/<feature>.cpp and registers them with
//   const TourScreenList registered(order, featureScreens);
struct TourScreenList {
    TourScreenList(int order, std::function<QList<TourScreen>()> screens);
};

// The controls each screen must show, by screen name, registered beside the screens:
//   const TourControls controls{{"books", {"filterButton", "booksSearchField"}}, …};
// A screen drawn without one of them, or with a QML warning, fails the tour.
struct TourControls {
    TourControls(std::initializer_list<std::pair<QString, QStringList>> controls);
};

// The objectNames of `names` that no visible item with a size carries in the window (dialogs
// and sheets included).
QStringList missingControls(QQuickWindow *window, const QStringList &names);
