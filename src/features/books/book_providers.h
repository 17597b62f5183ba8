#pragma once

#include "features/books/book_notifier.h"
#include "features/books/book_records.h"

class BookLocalDataSource;
class BookRemoteDataSource;
class BookRepository;
class GetBooks;
class GetBooksWithPinned;

// Registry entries of the book lists; each is created on first use.
BookRemoteDataSource *remoteDataSourceProvider();
BookLocalDataSource *bookLocalDataSourceProvider();
BookRepository *bookRepositoryProvider();
GetBooks *getBooksProvider();
GetBooksWithPinned *getBooksWithPinnedProvider();
BookNotifier *bookNotifierProvider();
