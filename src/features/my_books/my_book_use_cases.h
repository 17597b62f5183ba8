/*
 * Wraps three repository operations in the common UseCase interface, so that callers depend on one
 * operation each. Each call hands back the repository's own task, with its results and exceptions
 * unchanged. The repository pointers are not owned and have to outlive the use cases.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/my_books/my_book_records.h"
#include "features/my_books/my_book_repository.h"

#include <QObject>

// The library's three operations, each a forward to one repository operation.

class GetMyBooksUseCase final : public QObject, public UseCase<QList<MyBookPtr>, NoParams>
{
public:
    explicit GetMyBooksUseCase(MyBookRepository *repository) : m_repository(repository) {}
    QCoro::Task<Result<QList<MyBookPtr>>> call(NoParams) override { return m_repository->getMybooks(); }

private:
    MyBookRepository *m_repository;
};

class GetMyBooksFilterUseCase final : public QObject, public UseCase<QList<MyBookPtr>, MyBooksFilterParams>
{
public:
    explicit GetMyBooksFilterUseCase(MyBookRepository *repository) : m_repository(repository) {}
    QCoro::Task<Result<QList<MyBookPtr>>> call(MyBooksFilterParams params) override
    {
        // The parameters are already this call's own copy, so they can be moved on without
        // touching the caller's filter.
        return m_repository->getMybooksFilter(std::move(params));
    }

private:
    MyBookRepository *m_repository;
};

class UpdateMyBookUseCase final : public QObject, public UseCase<bool, MyBookUpdateParams>
{
public:
    explicit UpdateMyBookUseCase(MyBookRepository *repository) : m_repository(repository) {}
    QCoro::Task<Result<bool>> call(MyBookUpdateParams params) override
    {
        // Moving passes on the shared pointer in `data`, not a copy of the record: the repository
        // receives the same entity the caller holds.
        return m_repository->updateMyBooks(std::move(params));
    }

private:
    MyBookRepository *m_repository;
};
