#pragma once

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QQuickWindow;

// Runs this executable again as a child several times, each child printing "ready" when what is
// measured is on screen and "hwm <kB>" (its peak memory) before it exits. Reports the median,
// the fastest and the slowest time from the child's start to "ready", and the largest peak memory.
namespace Bench {
// One start of `program`: the time from its start to its "ready", and its peak memory.
struct Run {
    double readyMs = 0;
    long peakKb = 0;
    double longestTurnMs = -1; // the window thread's longest turn, when the child timed it
};
// Nothing when the program did not report both within a minute.
std::optional<Run> runOnce(const QString &program, const QStringList &arguments);
double median(QList<double> values);
// The runs of one kind: their times and the largest peak memory and longest turn.
struct Runs {
    QList<double> readyMs;
    long peakKb = 0;
    double longestTurnMs = -1;
    // Adds `run`; prints its line after `label`.
    void add(const Run &run, const QString &label);
    // "<title>: median … (fastest …, slowest …, N runs); peak memory … MB[; longest turn … ms]".
    QString summary(const QString &title) const;
};
int runParent(const QString &title, int runs, const QStringList &childArguments);
// For the child: prints "ready", then its peak memory after `lingerMs` (and the window thread's
// longest turn, when `longestTurnMs` says it), then quits.
void reportReadyAndQuit(int lingerMs = 300, std::function<double()> longestTurnMs = {});
long peakMemoryKb();
// The CPU time the calling thread has used so far, in milliseconds (user and system).
double threadCpuMs();
// Whether this process is a measured child ("--child" on its command line).
bool isChild(int argc, char *argv[]);
// The number of runs asked for with "--runs N" (default 9).
int runsAsked(const QStringList &arguments);
// The child: starts the program as it starts for a reader (offscreen, with fresh per-user
// folders), lets `arm` watch its window, and runs until reportReadyAndQuit() ends it.
int runChild(int argc, char *argv[], const std::function<void(QQuickWindow *)> &arm);
} // namespace Bench
