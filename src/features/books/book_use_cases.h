#pragma once

#include "core/usecases/usecase.h"
#include "features/books/book_records.h"
#include "features/books/book_repository.h"

#include <QObject>

// A further page of a section's books.
class GetBooks final : public QObject, public UseCase<QList<BookEntityPtr>, BookParams>
{
    Q_OBJECT
public:
    explicit GetBooks(BookRepository *repository, QObject *parent = nullptr) : QObject(parent), m_repository(repository)
    {
    }
    QCoro::Task<Result<QList<BookEntityPtr>>> call(BookParams params) override
    {
        return m_repository->getBooks(std::move(params));
    }

private:
    BookRepository *m_repository;
};

// A section's first page with its pinned books, or a filtered or searched page.
class GetBooksWithPinned final : public QObject, public UseCase<BooksAnswer, BookParams>
{
    Q_OBJECT
public:
    explicit GetBooksWithPinned(BookRepository *repository, QObject *parent = nullptr)
        : QObject(parent), m_repository(repository)
    {
    }
    QCoro::Task<Result<BooksAnswer>> call(BookParams params) override
    {
        return m_repository->getBooksWithPinned(std::move(params));
    }

private:
    BookRepository *m_repository;
};
