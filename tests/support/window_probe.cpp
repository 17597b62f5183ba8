/*
 * Measures how long the window thread goes without running its event loop, and how much memory the
 * process holds. A timer on the window thread stamps the time of its pings; a second thread
 * compares that stamp with the clock, so a stall shows while it still lasts. The threads share
 * only atomics, and the destructor stops and joins the watcher before the members go.
 */
#include "support/window_probe.h"

#include <QDebug>
#include <QFile>

#include <chrono>

#ifdef _WIN32
#include <windows.h>

#include <psapi.h>
#else
#include <unistd.h>
#endif

namespace {
constexpr int kPingMs = 10;
constexpr int kWatchMs = 5;
} // namespace

WindowProbe::WindowProbe(qint64 hardLimitMb, int hardStallMs)
{
    m_startKb = residentKb();
    m_peakKb = m_startKb;
    // Set before the watcher starts: left at 0, the first silence would count from the clock's
    // epoch and could pass the limit at once.
    m_lastPing = nowMs();
    m_ping.setTimerType(Qt::PreciseTimer);
    m_ping.setInterval(kPingMs);
    connect(&m_ping, &QTimer::timeout, this, [this] {
        const qint64 now = nowMs();
        const qint64 gap = now - m_lastPing.exchange(now);
        if (gap > m_longestStall)
            m_longestStall = gap;
    });
    m_ping.start();
    const qint64 started = nowMs();
    m_watcher = std::thread([this, hardLimitMb, hardStallMs, started] {
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kWatchMs));
            const qint64 kb = residentKb();
            if (kb > m_peakKb)
                m_peakKb = kb;
            const qint64 silent = nowMs() - m_lastPing;
            if (silent > m_longestStall)
                m_longestStall = silent;
            if (kb / 1024 > hardLimitMb)
                qFatal("the process passed %lld MB after %lld ms; the window thread was silent for %lld ms at most",
                       static_cast<long long>(hardLimitMb), static_cast<long long>(nowMs() - started),
                       static_cast<long long>(m_longestStall.load()));
            if (silent > hardStallMs)
                qFatal("the window thread did not answer for %d ms", hardStallMs);
        }
    });
}

WindowProbe::~WindowProbe()
{
    // Set before join(): the watcher leaves its loop only after reading it.
    m_stop = true;
    m_watcher.join();
}

// A longest gap of 35 ms gives 25; one of 8 ms gives 0.
qint64 WindowProbe::longestStallMs() const
{
    // A gap of one ping interval is the thread answering on time.
    return std::max<qint64>(0, m_longestStall.load() - kPingMs);
}

qint64 WindowProbe::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

qint64 WindowProbe::residentKb()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters = {};
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return qint64(counters.WorkingSetSize / 1024);
#else
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Sizes in pages: total, resident, …
    const QList<QByteArray> fields = status.readAll().split(' ');
    // A field that is not there reads as 0. 5000 pages of 4096 bytes give 20000 KB.
    return fields.value(1).toLongLong() * (::sysconf(_SC_PAGESIZE) / 1024);
#endif
}
