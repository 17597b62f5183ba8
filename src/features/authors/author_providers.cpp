/*
 * Builds the authors' objects on demand and shares one of each through the registry. Each factory
 * gets what it needs by calling the provider below it, so the first request for the notifier
 * creates the data source, the repository and the use cases on the way. The three use cases share
 * one repository.
 */
#include "features/authors/author_providers.h"

#include "core/network/network_providers.h"
#include "core/registry/provider_registry.h"
#include "core/registry/value_provider.h"
#include "features/authors/author_repository.h"
#include "features/authors/author_sources.h"
#include "features/authors/author_use_cases.h"

// The entry is registered under the concrete class its factory makes, while callers see just the
// interface.
AuthorRemoteDataSource *authorRemoteDataSourceProvider()
{
    return ProviderRegistry::instance().entry<AuthorRemoteDataSourceImpl>(
        "authorRemoteDataSourceProvider", [] { return new AuthorRemoteDataSourceImpl(clientProvider()); });
}

AuthorRepository *authorRepositoryProvider()
{
    return ProviderRegistry::instance().entry<AuthorRepositoryImpl>(
        "authorRepositoryProvider", [] { return new AuthorRepositoryImpl(authorRemoteDataSourceProvider()); });
}

GetAuthorUseCase *getAuthorProvider()
{
    return ProviderRegistry::instance().entry<GetAuthorUseCase>(
        "getAuthorProvider", [] { return new GetAuthorUseCase(authorRepositoryProvider()); });
}

GetOwnBooksUseCase *getOwnBooksProvider()
{
    return ProviderRegistry::instance().entry<GetOwnBooksUseCase>(
        "getOwnBooksProvider", [] { return new GetOwnBooksUseCase(authorRepositoryProvider()); });
}

GetTranslatedBooksUseCase *getTranslatedBooksProvider()
{
    return ProviderRegistry::instance().entry<GetTranslatedBooksUseCase>(
        "getTranslatedBooksProvider", [] { return new GetTranslatedBooksUseCase(authorRepositoryProvider()); });
}

AuthorNotifier *authorNotifierProvider()
{
    // The notifier keeps plain pointers to the three use cases, so they come from the registry and
    // are not made for it alone.
    AuthorNotifier *notifier = ProviderRegistry::instance().entry<AuthorNotifier>("authorNotifierProvider", [] {
        return new AuthorNotifier(getAuthorProvider(), getOwnBooksProvider(), getTranslatedBooksProvider());
    });
    // Runs on every call, but only the first starts a load. It stands outside the factory, so
    // entry() has returned before changed() is first emitted.
    notifier->ensureLoaded();
    return notifier;
}

ValueProvider *selectedAuthorPageProvider()
{
    // Starts at 0, so the first author page opens on the author's own books.
    return ProviderRegistry::instance().entry<ValueProvider>("selectedAuthorPageProvider",
                                                             [] { return new ValueProvider(0); });
}
