#pragma once

#include <QStringList>

#include <functional>

// Runs this executable again as a child several times, each child printing "ready" when what is
// measured is on screen and "hwm <kB>" (its peak memory) before it exits. Reports the median,
// the fastest and the slowest time from the child's start to "ready", and the largest peak memory.
namespace Bench {
int runParent(const QString &title, int runs, const QStringList &childArguments);
// For the child: prints "ready", then its peak memory after `lingerMs`, then quits.
void reportReadyAndQuit(int lingerMs = 300);
long peakMemoryKb();
} // namespace Bench
