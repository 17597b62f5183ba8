/*
 * Wires up the library's objects as registry entries, each built by a lambda that asks the other
 * provider functions for what it needs. Asking for the notifier therefore builds the chain from
 * the bottom: database helper, data source, repository, use cases, then the notifier. The notifier
 * and the three use cases share one repository.
 */
#include "features/my_books/my_book_providers.h"
#include "features/my_books/my_book_database.h"

#include "core/registry/provider_registry.h"
#include "core/services/preferences_store.h"
#include "features/my_books/my_book_repository.h"
#include "features/my_books/my_book_sources.h"
#include "features/my_books/my_book_use_cases.h"

DatabaseHelper *databaseProvider()
{
    return ProviderRegistry::instance().entry<DatabaseHelper>("databaseProvider",
                                                              [] { return new DatabaseHelper(preferencesProvider()); });
}

MyBookLocalDataSource *myBookLocalDataSourceProvider()
{
    // The entry is made as the implementation type but returned as the interface, a conversion
    // that needs the full class definition and not just the header's forward declaration.
    return ProviderRegistry::instance().entry<MyBookLocalDataSourceImpl>(
        "myBookLocalDataSourceProvider", [] { return new MyBookLocalDataSourceImpl(databaseProvider()); });
}

MyBookRepository *myBookRepositoryProvider()
{
    return ProviderRegistry::instance().entry<MyBookRepositoryImpl>(
        "myBookRepositoryProvider", [] { return new MyBookRepositoryImpl(myBookLocalDataSourceProvider()); });
}

GetMyBooksUseCase *getMybooksProvider()
{
    return ProviderRegistry::instance().entry<GetMyBooksUseCase>(
        "getMybooksProvider", [] { return new GetMyBooksUseCase(myBookRepositoryProvider()); });
}

GetMyBooksFilterUseCase *getMybooksFilterProvider()
{
    return ProviderRegistry::instance().entry<GetMyBooksFilterUseCase>(
        "getMybooksFilterProvider", [] { return new GetMyBooksFilterUseCase(myBookRepositoryProvider()); });
}

UpdateMyBookUseCase *updateMyBookProvider()
{
    return ProviderRegistry::instance().entry<UpdateMyBookUseCase>(
        "updateMyBookProvider", [] { return new UpdateMyBookUseCase(myBookRepositoryProvider()); });
}

MyBookNotifier *myBookNotifierProvider()
{
    MyBookNotifier *notifier = ProviderRegistry::instance().entry<MyBookNotifier>("myBookNotifierProvider", [] {
        return new MyBookNotifier(getMybooksProvider(), getMybooksFilterProvider(), updateMyBookProvider(),
                                  myBookRepositoryProvider());
    });
    // Outside the creating lambda, so it runs on each call and not only on the one that builds the
    // notifier.
    notifier->ensureLoaded();
    return notifier;
}
