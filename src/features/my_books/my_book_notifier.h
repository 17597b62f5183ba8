#pragma once

#include "core/models/load_status.h"
#include "features/my_books/my_book_records.h"

#include "core/usecases/result.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <functional>

class GetMyBooksUseCase;
class MyBookRepository;
class GetMyBooksFilterUseCase;
class UpdateMyBookUseCase;

// The local library as the pages see it: loading (the initial load only), data (a list of
// records) or error (a filtered read of an unreadable library), and the current filter.
//
// It is also the library's one owner: every change of it (a read mark, the reader's page and
// bookmarks, a new record after a download, deleting a volume) goes through here, and each one
// that lands ends with changed(), which the pages and the home count follow.
//
// Reads may end out of order (one per typed character): a read's result is applied only when no
// read started after it, so the latest request always decides what is shown.
class MyBookNotifier : public QObject
{
    Q_OBJECT
public:
    using Status = LoadStatus::Status;

    // None is owned; all must outlive the notifier.
    MyBookNotifier(GetMyBooksUseCase *getBooks, GetMyBooksFilterUseCase *getFiltered, UpdateMyBookUseCase *update,
                   MyBookRepository *library, QObject *parent = nullptr);

    Status status() const { return m_status; }
    // Empty unless the status is Data.
    const QList<MyBookPtr> &books() const { return m_books; }
    // "Failed to load books" in the error state, else empty.
    QString errorText() const { return m_errorText; }

    // The current filter; neutral at first. The page writes its key in place.
    const MyBooksFilterParams &filter() const { return m_filter; }
    MyBooksFilterParams &filter() { return m_filter; }

    // Starts the initial load if it has not started.
    void ensureLoaded();
    // The initial load: the whole library, or an empty one when it cannot be read.
    QCoro::Task<> build();
    // Takes the five flags of `params` at once (the key stays), then reads: the filtered
    // library when the filter is active, else the whole one. A failure publishes the error.
    QCoro::Task<> bookFilter(MyBooksFilterParams params);
    // Stores `record` in its own place, then publishes the whole library (whatever the store
    // answered; the filter is kept but not applied). Errors end it silently.
    QCoro::Task<> updateBook(MyBookPtr record);
    // Publishes the whole library; a failure leaves the state as it was.
    QCoro::Task<> getAllBooks();
    // Makes the filter neutral, then publishes the whole library; a failure leaves the state.
    QCoro::Task<> refresh();
    // Records a downloaded volume: `record` takes the place and the id of the library's record
    // of the same book's same volume, or goes first as a new one; then `place` puts the file
    // where the record says. When the library refuses the record or `place` fails, the library
    // is put back as it was. After a change the whole library is published (changed()).
    // Completes with the record that was replaced (null for a new volume), or a LocalFailure
    // when nothing is recorded.
    QCoro::Task<Result<MyBookPtr>> saveDownloaded(MyBookPtr record, std::function<bool()> place);

    // The whole library read afresh, in stored order (empty when it cannot be read).
    QCoro::Task<QList<MyBookPtr>> allRecords();
    // The record `recordId` read afresh, or null when the library has none.
    QCoro::Task<MyBookPtr> record(int recordId);
    // The newest record of volume `volume` of the catalogue book `bookId`, or null.
    QCoro::Task<MyBookPtr> volumeRecord(qint64 bookId, int volume);
    // Stores the reader's place (lastPage) or bookmarks text in the record: read afresh and
    // stored whole, so a read mark set meanwhile is kept; the records shown take the same change
    // (the My books tab must not write an old page back later). False when the record is gone
    // or the store failed.
    QCoro::Task<bool> storeLastPage(int recordId, int page);
    QCoro::Task<bool> storeBookmarks(int recordId, QString bookmarks);
    // Deletes the volume (PDF, record, and the cover when no other record names it), then
    // publishes the whole library with a neutral filter. False when nothing was deleted.
    QCoro::Task<bool> deleteVolume(int recordId);

Q_SIGNALS:
    // The state was replaced.
    void changed();
    // The record `recordId` shown was changed in place (the reader's page, its bookmarks); the
    // list itself holds the same records. changed() follows.
    void recordChanged(int recordId);
    // The current filter's flags or key were replaced.
    void filterChanged();

private:
    void publish(Status status, QList<MyBookPtr> books = {}, QString error = {});
    // Reads the whole library and publishes it when it is still the latest read; returns
    // whether data came.
    QCoro::Task<bool> readAll();
    // Stores `change` in the record `recordId` and, once stored, in the records shown.
    QCoro::Task<bool> changeRecord(int recordId, std::function<bool(MyBookEntity &)> change);

    GetMyBooksUseCase *m_getBooks;
    GetMyBooksFilterUseCase *m_getFiltered;
    UpdateMyBookUseCase *m_update;
    MyBookRepository *m_library;
    bool m_started = false;
    quint64 m_reads = 0; // the number of reads started; the latest one decides
    Status m_status = Status::Loading;
    QList<MyBookPtr> m_books;
    QString m_errorText;
    MyBooksFilterParams m_filter;
};
