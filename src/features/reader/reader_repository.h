#pragma once

#include "features/my_books/my_book_records.h"
#include "features/reader/reader_records.h"

#include <QCoroTask>

class DatabaseHelper;
class MyBookNotifier;

// What the reader reads from and writes into the library record of the open volume. Every
// change reads the record afresh and stores it whole through DatabaseHelper.updateBook, so a
// read mark set meanwhile on the My books tab is kept; the state holder's copy of the record
// takes the same change, so that the tab does not write an old page back later.
class ReaderRepository
{
public:
    // None is owned; `notifier` may be null.
    ReaderRepository(DatabaseHelper *database, MyBookNotifier *notifier);

    // The record `recordId`, or null when the library has none (or cannot be read).
    QCoro::Task<MyBookPtr> record(int recordId);
    // Stores `page` as the record's lastPage; false when the record is gone or the store
    // failed.
    QCoro::Task<bool> storeLastPage(int recordId, int page);
    // Stores `bookmarks` as the record's bookmarks text.
    QCoro::Task<bool> storeBookmarks(int recordId, QList<ReaderBookmarkModel> bookmarks);
    // Deletes the volume: its PDF, its record, then its cover when no other record names it.
    // Files outside the program's own folder are left alone. Then the library is reloaded.
    QCoro::Task<bool> deleteVolume(int recordId);

private:
    // Reads the record, lets `change` alter it, stores it; false when nothing was stored.
    template <typename Change> QCoro::Task<bool> changeRecord(int recordId, Change change);

    DatabaseHelper *m_database;
    MyBookNotifier *m_notifier;
};
