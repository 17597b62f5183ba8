#pragma once

#include "features/my_books/my_book_notifier.h"
#include "features/my_books/my_book_records.h"

class MyBookLocalDataSource;
class MyBookRepository;
class GetMyBooksUseCase;
class GetMyBooksFilterUseCase;
class UpdateMyBookUseCase;

// Registry entries of the local library; each is created on first use and lives for the process.

MyBookLocalDataSource *myBookLocalDataSourceProvider();
MyBookRepository *myBookRepositoryProvider();
GetMyBooksUseCase *getMybooksProvider();
GetMyBooksFilterUseCase *getMybooksFilterProvider();
UpdateMyBookUseCase *updateMyBookProvider();
// The library's state holder and its one owner: every page and flow that reads or changes the
// library goes through it. Starts its initial load when it is first used.
MyBookNotifier *myBookNotifierProvider();
