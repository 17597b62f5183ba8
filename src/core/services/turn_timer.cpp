/*
 * Measures how long the thread is kept busy by comparing the real gap between timer calls with the
 * gap asked for.
 */
#include "core/services/turn_timer.h"

#include <algorithm>

namespace {
constexpr int kTickMs = 1;
}

TurnTimer::TurnTimer(QObject *parent) : QObject(parent)
{
    m_ticks.setTimerType(Qt::PreciseTimer);
    m_ticks.setInterval(kTickMs);
    connect(&m_ticks, &QTimer::timeout, this, &TurnTimer::tick);
    m_ticks.start();
    m_clock.start();
}

void TurnTimer::restart()
{
    m_longestMs = 0;
    m_slowTurns.clear();
    m_clock.restart();
}

int TurnTimer::turnsOver(double ms) const
{
    return int(std::count_if(m_slowTurns.cbegin(), m_slowTurns.cend(), [ms](double turn) { return turn > ms; }));
}

void TurnTimer::tick()
{
    // A gap of 6.2 ms counts as a turn of 5.2 ms and is kept in the list; one of 1.4 ms counts as
    // 0.4 and can only raise the maximum. A call that comes early counts as 0.
    const double held = std::max(0.0, m_clock.nsecsElapsed() / 1e6 - kTickMs);
    m_clock.restart();
    m_longestMs = std::max(m_longestMs, held);
    if (held > 1)
        m_slowTurns.append(held);
}
