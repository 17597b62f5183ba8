/*
 * Builds the book feature's objects and hands out shared pointers to them. A provider looks its
 * object up in the ProviderRegistry under a fixed string and passes a factory for it, which calls
 * the providers of the parts it needs. Asking for the notifier first therefore builds the use
 * cases, under them the repository, and under that the two data sources.
 */
#include "features/books/book_providers.h"

#include "core/network/network_providers.h"
#include "core/registry/provider_registry.h"
#include "core/services/preferences_store.h"
#include "features/books/book_repository.h"
#include "features/books/book_sources.h"
#include "features/books/book_use_cases.h"

// The registry entry is typed by the concrete class that the factory builds; callers get it as the
// interface.
BookRemoteDataSource *remoteDataSourceProvider()
{
    return ProviderRegistry::instance().entry<BookRemoteDataSourceImpl>(
        "remoteDataSourceProvider", [] { return new BookRemoteDataSourceImpl(clientProvider()); });
}

BookLocalDataSource *bookLocalDataSourceProvider()
{
    return ProviderRegistry::instance().entry<BookLocalDataSourceImpl>(
        "bookLocalDataSourceProvider", [] { return new BookLocalDataSourceImpl(preferencesProvider()); });
}

BookRepository *bookRepositoryProvider()
{
    return ProviderRegistry::instance().entry<BookRepositoryImpl>("bookRepositoryProvider", [] {
        return new BookRepositoryImpl(remoteDataSourceProvider(), bookLocalDataSourceProvider(), networkInfoProvider());
    });
}

GetBooks *getBooksProvider()
{
    return ProviderRegistry::instance().entry<GetBooks>("getBooksProvider",
                                                        [] { return new GetBooks(bookRepositoryProvider()); });
}

GetBooksWithPinned *getBooksWithPinnedProvider()
{
    return ProviderRegistry::instance().entry<GetBooksWithPinned>(
        "getBooksWithPinnedProvider", [] { return new GetBooksWithPinned(bookRepositoryProvider()); });
}

BookNotifier *bookNotifierProvider()
{
    return ProviderRegistry::instance().entry<BookNotifier>("bookNotifierProvider", [] {
        return new BookNotifier(getBooksProvider(), getBooksWithPinnedProvider(), bookLocalDataSourceProvider());
    });
}
