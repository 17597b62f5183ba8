#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// Work that the window's first frame does not need (the first requests, the local library, the
// settings store) waits until that frame is on screen. Start-up holds such work with hold() before
// the root is built and lets it go with shown() once the first frame is swapped; where nothing
// held it (tests, a page built later) the work runs at once.
class FirstFrame : public QObject
{
    Q_OBJECT
public:
    // The process's gate (a registry entry: it goes with the registry).
    static FirstFrame *instance();

    // From now until shown(), after() keeps its work.
    void hold();
    // The first frame is on screen: what waited runs, in the order it was given.
    void shown();
    bool waiting() const { return m_holding; }

    // Runs `work` now, or once the first frame is shown; not at all when `context` has gone by then.
    void after(QObject *context, std::function<void()> work);

private:
    struct Pending {
        QPointer<QObject> context;
        std::function<void()> work;
    };
    bool m_holding = false;
    QList<Pending> m_pending;
};
