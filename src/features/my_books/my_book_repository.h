#pragma once

#include "core/usecases/result.h"
#include "features/my_books/my_book_records.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

class MyBookLocalDataSource;

class MyBookRepository
{
public:
    virtual ~MyBookRepository() = default;

    // The whole library; a LocalFailure when it cannot be read.
    virtual QCoro::Task<Result<QList<MyBookPtr>>> getMybooks() = 0;
    // The records that pass `filter`; a LocalFailure when the library cannot be read.
    virtual QCoro::Task<Result<QList<MyBookPtr>>> getMybooksFilter(MyBooksFilterParams filter) = 0;
    // True once stored; a LocalFailure when the store reports no change. An error of the store
    // (no record with that id, an unreadable library) is thrown.
    virtual QCoro::Task<Result<bool>> updateMyBooks(MyBookUpdateParams params) = 0;
};

class MyBookRepositoryImpl final : public QObject, public MyBookRepository
{
    Q_OBJECT
public:
    // `local` is not owned.
    explicit MyBookRepositoryImpl(MyBookLocalDataSource *local, QObject *parent = nullptr);

    QCoro::Task<Result<QList<MyBookPtr>>> getMybooks() override;
    QCoro::Task<Result<QList<MyBookPtr>>> getMybooksFilter(MyBooksFilterParams filter) override;
    QCoro::Task<Result<bool>> updateMyBooks(MyBookUpdateParams params) override;

private:
    MyBookLocalDataSource *m_local;
};
