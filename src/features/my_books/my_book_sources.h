#pragma once

#include "features/my_books/my_book_records.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

class DatabaseHelper;

// The local library as the repository sees it. There is no remote side: the library never
// talks to the web service.
class MyBookLocalDataSource
{
public:
    virtual ~MyBookLocalDataSource() = default;

    // The whole library in stored order. Throws "Failed to get" when it cannot be read. The
    // records are the library's own, shared while unchanged: copy one before changing it.
    virtual QCoro::Task<QList<MyBookPtr>> getMyBooks() = 0;
    // The records that pass `filter` (shared, as above). Throws "Failed to get" when the library
    // cannot be read.
    virtual QCoro::Task<QList<MyBookPtr>> getMyBooksFilter(MyBooksFilterParams filter) = 0;
    // Stores `book` in the place of the record `id`: true when the store reports a change.
    // An error of the store passes through.
    virtual QCoro::Task<bool> updateMyBooks(int id, MyBookPtr book) = 0;
    // Removes the record `id` (its files stay): true when the store reports a change. An error
    // of the store passes through.
    virtual QCoro::Task<bool> deleteMyBook(int id) = 0;
};

class MyBookLocalDataSourceImpl final : public QObject, public MyBookLocalDataSource
{
    Q_OBJECT
public:
    // `database` is not owned.
    explicit MyBookLocalDataSourceImpl(DatabaseHelper *database, QObject *parent = nullptr);

    QCoro::Task<QList<MyBookPtr>> getMyBooks() override;
    QCoro::Task<QList<MyBookPtr>> getMyBooksFilter(MyBooksFilterParams filter) override;
    QCoro::Task<bool> updateMyBooks(int id, MyBookPtr book) override;
    QCoro::Task<bool> deleteMyBook(int id) override;

private:
    DatabaseHelper *m_database;
};
