#include "features/downloads/download_providers.h"

#include "core/registry/provider_registry.h"
#include "core/services/paths.h"
#include "features/downloads/download_queue.h"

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

DownloadTracker *downloadTrackerProvider()
{
    return ProviderRegistry::instance().entry<DownloadTracker>("downloadTrackerProvider",
                                                               [] { return new DownloadTracker; });
}

DownloadQueue *downloadQueueProvider()
{
    return ProviderRegistry::instance().entry<DownloadQueue>("downloadQueueProvider", [] {
        auto *queue = new DownloadQueue(Paths::dataDir() + QStringLiteral("/downloads.json"));
        queue->restore();
        return queue;
    });
}
