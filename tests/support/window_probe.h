#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <thread>

// Watches the thread that runs the window while a test case runs: a timer on that thread pings
// every few milliseconds, and a watcher thread of its own notes the longest time the thread went
// without a ping and the process's highest resident memory, also while the window thread is
// stuck. It ends the process with a message when memory passes `hardLimitMb` or the thread does
// not answer for `hardStallMs`, so a case that goes wrong cannot take the machine with it.
class WindowProbe : public QObject
{
public:
    explicit WindowProbe(qint64 hardLimitMb = 3072, int hardStallMs = 60000);
    ~WindowProbe() override;

    // The longest time so far, in ms, that the window thread did not answer its ping.
    qint64 longestStallMs() const;
    // The highest resident memory so far, and the resident memory when the probe started, in MB.
    qint64 peakMb() const { return m_peakKb.load() / 1024; }
    qint64 startMb() const { return m_startKb / 1024; }
    qint64 growthMb() const { return peakMb() - startMb(); }

    // The process's resident memory now, in KB.
    static qint64 residentKb();

private:
    static qint64 nowMs();

    QTimer m_ping;
    qint64 m_startKb = 0;
    std::atomic<qint64> m_lastPing{0};
    std::atomic<qint64> m_longestStall{0};
    std::atomic<qint64> m_peakKb{0};
    std::atomic<bool> m_stop{false};
    std::thread m_watcher;
};
