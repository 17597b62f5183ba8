/*
 * Wires the support feature together through the registry: the sources feed the repository, the
 * repository feeds the use cases, and these feed the notifier. Each factory calls the providers it
 * depends on, so asking for the notifier first builds the whole chain beneath it. Dependencies
 * must keep running in that one direction; a factory that asked for an entry above it would call
 * itself in a circle.
 */
#include "features/support/support_providers.h"

#include "core/network/network_providers.h"
#include "core/registry/provider_registry.h"
#include "core/services/preferences_store.h"
#include "features/support/support_repository.h"
#include "features/support/support_sources.h"
#include "features/support/support_use_cases.h"

SupportRemoteDataSource *supportRemoteDataSourceProvider()
{
    // The entry is made with the concrete type and returned as a pointer to its base, so callers
    // depend on SupportRemoteDataSource alone.
    return ProviderRegistry::instance().entry<SupportRemoteDataSourceImpl>(
        "supportRemoteDataSourceProvider", [] { return new SupportRemoteDataSourceImpl(clientProvider()); });
}

SupportLocalDataSource *supportLocalDataSourceProvider()
{
    return ProviderRegistry::instance().entry<SupportLocalDataSourceImpl>(
        "supportLocalDataSourceProvider", [] { return new SupportLocalDataSourceImpl(preferencesProvider()); });
}

SupportRepository *supportRepositoryProvider()
{
    return ProviderRegistry::instance().entry<SupportRepositoryImpl>("supportRepositoryProvider", [] {
        return new SupportRepositoryImpl(supportRemoteDataSourceProvider(), supportLocalDataSourceProvider(),
                                         networkInfoProvider());
    });
}

CreateSupportUseCase *createSupportProvider()
{
    return ProviderRegistry::instance().entry<CreateSupportUseCase>(
        "createSupportProvider", [] { return new CreateSupportUseCase(supportRepositoryProvider()); });
}

GetSupportUseCase *getSupportProvider()
{
    return ProviderRegistry::instance().entry<GetSupportUseCase>(
        "getSupportProvider", [] { return new GetSupportUseCase(supportRepositoryProvider()); });
}

GetChatUseCase *getChatProvider()
{
    return ProviderRegistry::instance().entry<GetChatUseCase>(
        "getChatProvider", [] { return new GetChatUseCase(supportRepositoryProvider()); });
}

GetNewChatUseCase *getNewChatProvider()
{
    return ProviderRegistry::instance().entry<GetNewChatUseCase>(
        "getNewChatProvider", [] { return new GetNewChatUseCase(supportRepositoryProvider()); });
}

GetOlderChatUseCase *getOlderChatProvider()
{
    return ProviderRegistry::instance().entry<GetOlderChatUseCase>(
        "getOlderChatProvider", [] { return new GetOlderChatUseCase(supportRepositoryProvider()); });
}

AddChatUseCase *addChatProvider()
{
    return ProviderRegistry::instance().entry<AddChatUseCase>(
        "addChatProvider", [] { return new AddChatUseCase(supportRepositoryProvider()); });
}

SupportNotifier *supportNotifierProvider()
{
    SupportNotifier *notifier = ProviderRegistry::instance().entry<SupportNotifier>("supportNotifierProvider", [] {
        // SupportUseCases is filled by position. Its getNewChat and getOlderChat fields have the
        // same type, so swapping those two would still compile and send each request to the wrong
        // use case.
        return new SupportNotifier({createSupportProvider(), getSupportProvider(), getChatProvider(),
                                    getNewChatProvider(), getOlderChatProvider(), addChatProvider()},
                                   supportLocalDataSourceProvider());
    });
    // Stands outside the factory, so it runs on every call; once the load has started, further
    // calls do not start another.
    notifier->ensureBuilt();
    return notifier;
}
