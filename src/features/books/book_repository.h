#pragma once

#include "core/usecases/result.h"
#include "features/books/book_records.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>

class BookLocalDataSource;
class BookRemoteDataSource;
class NetworkInfo;

class BookRepository
{
public:
    virtual ~BookRepository() = default;

    // A further page of a section. Offline: an empty list, without touching the cache.
    virtual QCoro::Task<Result<QList<BookEntityPtr>>> getBooks(BookParams params) = 0;
    // The first page with the pinned books (`isPinned`), or a filtered or searched page.
    // Offline, a request for the pinned books is answered from the section's cache (every
    // kept book on page 1, the total their number); any other request fails.
    virtual QCoro::Task<Result<BooksAnswer>> getBooksWithPinned(BookParams params) = 0;
};

// Never throws: an error of the service, of its answer or of the cache becomes a failure.
class BookRepositoryImpl final : public QObject, public BookRepository
{
    Q_OBJECT
public:
    // None of them is owned.
    BookRepositoryImpl(BookRemoteDataSource *remote, BookLocalDataSource *local, NetworkInfo *networkInfo,
                       QObject *parent = nullptr);

    QCoro::Task<Result<QList<BookEntityPtr>>> getBooks(BookParams params) override;
    QCoro::Task<Result<BooksAnswer>> getBooksWithPinned(BookParams params) override;

private:
    BookRemoteDataSource *m_remote;
    BookLocalDataSource *m_local;
    NetworkInfo *m_networkInfo;
};
