/*
 * Builds the objects behind the catalogue's sections as registry entries. Each factory asks the
 * neighbouring functions for what it needs, so requesting the notifier first brings up the
 * repository, and with it the remote and local sources over the shared client and preferences. The
 * local source is shared: the repository and the notifier get the same one.
 */
#include "features/sections/section_providers.h"

#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "core/registry/provider_registry.h"
#include "core/services/preferences_store.h"
#include "features/sections/section_notifier.h"
#include "features/sections/section_repository.h"
#include "features/sections/section_sources.h"

SectionRemoteDataSource *sectionRemoteDataSourceProvider()
{
    return ProviderRegistry::instance().entry<SectionRemoteDataSourceImpl>(
        "sectionRemoteDataSourceProvider", [] { return new SectionRemoteDataSourceImpl(clientProvider()); });
}

SectionLocalDataSource *sectionLocalDataSourceProvider()
{
    return ProviderRegistry::instance().entry<SectionLocalDataSourceImpl>(
        "sectionLocalDataSourceProvider", [] { return new SectionLocalDataSourceImpl(preferencesProvider()); });
}

SectionRepository *sectionRepositoryProvider()
{
    return ProviderRegistry::instance().entry<SectionRepositoryImpl>("sectionRepositoryProvider", [] {
        return new SectionRepositoryImpl(sectionRemoteDataSourceProvider(), sectionLocalDataSourceProvider(),
                                         networkInfoProvider());
    });
}

SectionNotifier *sectionNotifierProvider()
{
    SectionNotifier *notifier = ProviderRegistry::instance().entry<SectionNotifier>("sectionNotifierProvider", [] {
        auto *made = new SectionNotifier(sectionRepositoryProvider(), sectionLocalDataSourceProvider());
        // Connected inside the factory, so the link is made once with the notifier and not again
        // on each request.
        QObject::connect(clientProvider(), &ApiClient::reachedAgain, made, &SectionNotifier::reloadIfFailed);
        return made;
    });
    notifier->ensureLoaded();
    return notifier;
}

std::optional<SectionEntity> findSection(int id)
{
    // A lookup can itself start the load but does not wait for it, so none may just mean not yet.
    return sectionNotifierProvider()->findById(id);
}
