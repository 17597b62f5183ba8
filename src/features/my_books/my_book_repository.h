#pragma once

#include "core/usecases/result.h"
#include "features/my_books/my_book_records.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <functional>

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

    // The record `recordId` read afresh, or null when the library has none (or cannot be read).
    virtual QCoro::Task<MyBookPtr> record(int recordId) = 0;
    // The newest record of volume `volume` of the catalogue book `bookId`, or null.
    virtual QCoro::Task<MyBookPtr> volumeRecord(qint64 bookId, int volume) = 0;
    // Reads the record afresh, lets `change` alter it and stores it whole, so a change made
    // elsewhere meanwhile is kept. `change` answers whether it changed anything; false here when
    // the record is gone or the store failed.
    using RecordChange = std::function<bool(MyBookEntity &)>;
    virtual QCoro::Task<bool> changeRecord(int recordId, RecordChange change) = 0;
    // Deletes a volume: its PDF, then its record, then its cover when no other record names it.
    // When the PDF cannot be deleted (another program holds it open) the record stays; files
    // outside the program's folder are left alone. False when nothing was deleted.
    virtual QCoro::Task<bool> deleteVolume(int recordId) = 0;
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
    QCoro::Task<MyBookPtr> record(int recordId) override;
    QCoro::Task<MyBookPtr> volumeRecord(qint64 bookId, int volume) override;
    QCoro::Task<bool> changeRecord(int recordId, RecordChange change) override;
    QCoro::Task<bool> deleteVolume(int recordId) override;

private:
    // The first record that `match` accepts, or null (also when the library cannot be read).
    QCoro::Task<MyBookPtr> firstWhere(std::function<bool(const MyBookEntity &)> match);

    MyBookLocalDataSource *m_local;
};
