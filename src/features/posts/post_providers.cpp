/*
 * Wires the feed's objects together by giving the registry a name and a factory for each. The
 * factories call the other providers for what they need, so asking for a notifier leads on to the
 * repository, the two data sources and the network client. Both notifiers are also connected to
 * the client, so a failed load is tried again once the service answers.
 */
#include "features/posts/post_providers.h"

#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "core/registry/provider_registry.h"
#include "core/registry/value_provider.h"
#include "core/services/preferences_store.h"
#include "features/posts/post_repository.h"
#include "features/posts/post_sources.h"

PostRemoteDataSource *postRemoteDataSourceProvider()
{
    return ProviderRegistry::instance().entry<PostRemoteDataSourceImpl>(
        "postRemoteDataSourceProvider", [] { return new PostRemoteDataSourceImpl(clientProvider()); });
}

PostLocalDataSource *postLocalDataSourceProvider()
{
    return ProviderRegistry::instance().entry<PostLocalDataSourceImpl>(
        "postLocalDataSourceProvider", [] { return new PostLocalDataSourceImpl(preferencesProvider()); });
}

PostRepository *postRepositoryProvider()
{
    return ProviderRegistry::instance().entry<PostRepositoryImpl>("postRepositoryProvider", [] {
        // The repository and the feed's notifier ask the same provider for the local source, so
        // both work on one registry entry.
        return new PostRepositoryImpl(postRemoteDataSourceProvider(), postLocalDataSourceProvider(),
                                      networkInfoProvider());
    });
}

PostNotifier *postNotifierProvider()
{
    return ProviderRegistry::instance().entry<PostNotifier>("postNotifierProvider", [] {
        auto *made = new PostNotifier(postRepositoryProvider(), postLocalDataSourceProvider());
        // The notifier is the receiver, so Qt drops the connection when it is destroyed. The
        // signal may come at any time, as reloadIfFailed() does nothing unless the last load
        // failed.
        QObject::connect(clientProvider(), &ApiClient::reachedAgain, made, &PostNotifier::reloadIfFailed);
        return made;
    });
}

NewBooksNotifier *newBooksNotifierProvider()
{
    return ProviderRegistry::instance().entry<NewBooksNotifier>("newBooksNotifierProvider", [] {
        auto *made = new NewBooksNotifier(postRepositoryProvider());
        QObject::connect(clientProvider(), &ApiClient::reachedAgain, made, &NewBooksNotifier::reloadIfFailed);
        return made;
    });
}

ValueProvider *selectedPageProvider()
{
    return ProviderRegistry::instance().entry<ValueProvider>("selectedPageProvider",
                                                             [] { return new ValueProvider(0); });
}
