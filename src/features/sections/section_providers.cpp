#include "features/sections/section_providers.h"

#include "app/providers.h"
#include "core/network/network_providers.h"
#include "features/sections/data/datasources/section_local_data_source.h"
#include "features/sections/data/datasources/section_remote_data_source.h"
#include "features/sections/data/repositories/section_repository_impl.h"
#include "features/sections/presentation/section_notifier.h"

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
        return new SectionNotifier(sectionRepositoryProvider(), sectionLocalDataSourceProvider());
    });
    notifier->ensureLoaded();
    return notifier;
}
