#pragma once

#include "features/downloads/download_tracker.h"

// The process's one tracker.
DownloadTracker *downloadTrackerProvider();

class DownloadQueue;
// The process's one download queue, kept in the data folder; what it kept at the last run
// comes back (and goes on) when it is first used.
DownloadQueue *downloadQueueProvider();
