#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

// Times the turns of the thread it is made on, for tests and benchmarks: a precise timer asks
// for the thread every millisecond, and the time between two of its calls, less that
// millisecond, is how long the thread was held by whatever ran in between (a disk read, a
// picture decoded, a frame drawn in the software renderer). `longestMs()` is the worst since
// the start or the last `restart()`, to within a millisecond.
class TurnTimer : public QObject
{
public:
    explicit TurnTimer(QObject *parent = nullptr);

    // Forgets the turns timed so far.
    void restart();
    // The longest turn, in milliseconds.
    double longestMs() const { return m_longestMs; }
    // The number of turns longer than `ms` (at least 1).
    int turnsOver(double ms) const;

private:
    void tick();

    QTimer m_ticks;
    QElapsedTimer m_clock;
    double m_longestMs = 0;
    QList<double> m_slowTurns; // the turns over 1 ms
};
