#pragma once

#include "features/my_books/my_book_database.h"
#include "features/my_books/my_book_notifier.h"
#include "features/my_books/my_book_records.h"

class MyBookLocalDataSource;
class MyBookRepository;
class GetMyBooksUseCase;
class GetMyBooksFilterUseCase;
class UpdateMyBookUseCase;

// Registry entries of the local library; each is created on first use and lives for the process.

// The one DatabaseHelper over the process's preferences store. The download adds records
// through it, the book page asks it whether a volume is downloaded.
DatabaseHelper *databaseProvider();
MyBookLocalDataSource *myBookLocalDataSourceProvider();
MyBookRepository *myBookRepositoryProvider();
GetMyBooksUseCase *getMybooksProvider();
GetMyBooksFilterUseCase *getMybooksFilterProvider();
UpdateMyBookUseCase *updateMyBookProvider();
// Starts its initial load when it is first used. The download calls refresh() on it after
// adding a record.
MyBookNotifier *myBookNotifierProvider();
