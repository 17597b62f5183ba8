/*
 * Keeps the set of running volumes, announcing a change only when begin() adds one or end()
 * removes one.
 */
#include "features/downloads/download_tracker.h"

bool DownloadTracker::begin(qint64 bookId, int volume)
{
    if (isBusy(bookId, volume))
        return false;
    m_volumes.insert({bookId, volume});
    Q_EMIT changed();
    return true;
}

void DownloadTracker::end(qint64 bookId, int volume)
{
    if (m_volumes.remove({bookId, volume}))
        Q_EMIT changed();
}
