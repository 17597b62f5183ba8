#pragma once

#include "features/authors/author_notifier.h"
#include "features/authors/author_records.h"

class AuthorRemoteDataSource;
class AuthorRepository;
class GetAuthorUseCase;
class GetOwnBooksUseCase;
class GetTranslatedBooksUseCase;
class ValueProvider;

// Registry entries of the authors; each is created on first use.
AuthorRemoteDataSource *authorRemoteDataSourceProvider();
AuthorRepository *authorRepositoryProvider();
GetAuthorUseCase *getAuthorProvider();
GetOwnBooksUseCase *getOwnBooksProvider();
GetTranslatedBooksUseCase *getTranslatedBooksProvider();
// Starts the load of the authors' list when it is first used.
AuthorNotifier *authorNotifierProvider();
// The tab chosen on author pages, for the whole process: 0 their own books, 1 those they
// translated. A newly opened author page shows the tab chosen last.
ValueProvider *selectedAuthorPageProvider();
