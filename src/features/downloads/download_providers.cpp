/*
 * Hands out the tracker and the queue through the provider registry, each under its own key with a
 * factory that builds it; the queue's factory also restores its kept list before handing it over.
 */
#include "features/downloads/download_providers.h"

#include "core/registry/provider_registry.h"
#include "core/services/paths.h"
#include "features/downloads/download_queue.h"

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
