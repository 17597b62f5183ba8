/*
 * Holds the status, the records and the filter that the pages show, and carries reads and changes
 * between them and the library's storage. The work runs in coroutines, so after a wait a member is
 * touched only once a QPointer has shown that the notifier still exists. A read that is to be
 * published first takes a number from m_reads, and its result is dropped if a later read has taken
 * a higher one. Changes go to storage first; after that the whole library is read again, or the
 * same change is made in the shown records.
 */
#include "features/my_books/my_book_notifier.h"

#include "features/my_books/my_book_database.h"
#include "features/my_books/my_book_providers.h"
#include "features/my_books/my_book_repository.h"
#include "features/my_books/my_book_use_cases.h"

#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcLibrary)

MyBookNotifier::MyBookNotifier(GetMyBooksUseCase *getBooks, GetMyBooksFilterUseCase *getFiltered,
                               UpdateMyBookUseCase *update, MyBookRepository *library, QObject *parent)
    : QObject(parent), m_getBooks(getBooks), m_getFiltered(getFiltered), m_update(update), m_library(library)
{
}

void MyBookNotifier::ensureLoaded()
{
    // A QCoro task starts running when it is called, so build() has set m_started before its first
    // wait and a second call finds it set.
    if (!m_started)
        build(); // runs on by itself; its outcome arrives through changed()
}

void MyBookNotifier::publish(Status status, QList<MyBookPtr> books, QString error)
{
    // All three fields are replaced before the signal, so a slot that reads them sees one
    // consistent state. The default arguments clear whatever the caller leaves out.
    m_status = status;
    m_books = std::move(books);
    m_errorText = std::move(error);
    Q_EMIT changed();
}

QCoro::Task<> MyBookNotifier::build()
{
    m_started = true;
    // If this load is number 1 and a search takes number 2 while it waits, the load ends without
    // publishing.
    const quint64 ticket = ++m_reads;
    const QPointer<MyBookNotifier> alive(this);
    Result<QList<MyBookPtr>> result = co_await m_getBooks->call(NoParams{});
    if (!alive || ticket != m_reads)
        co_return;
    // An unreadable library shows as an empty one here.
    publish(Status::Data, result.hasData() ? std::move(result).data() : QList<MyBookPtr>{});
}

QCoro::Task<> MyBookNotifier::bookFilter(MyBooksFilterParams params)
{
    // The flags are replaced and announced before the read starts, so the boxes follow at once
    // even when the read is slow or its result is dropped.
    m_filter = m_filter.copyWithExceptKey(params);
    Q_EMIT filterChanged();
    // This copy lives in the coroutine until the read ends, apart from m_filter, into which the
    // page may write another key meanwhile.
    const MyBooksFilterParams filter = m_filter;
    const quint64 ticket = ++m_reads;
    const QPointer<MyBookNotifier> alive(this);
    Result<QList<MyBookPtr>> result;
    QCoro::Task<Result<QList<MyBookPtr>>> read =
        filter.anyFilter() ? m_getFiltered->call(filter) : m_getBooks->call(NoParams{});
    result = co_await std::move(read);
    if (!alive || ticket != m_reads)
        co_return;
    if (result.hasData())
        publish(Status::Data, std::move(result).data());
    else
        publish(Status::Error, {}, QStringLiteral("Failed to load books"));
}

QCoro::Task<bool> MyBookNotifier::readAll()
{
    const quint64 ticket = ++m_reads;
    const QPointer<MyBookNotifier> alive(this);
    Result<QList<MyBookPtr>> result = co_await m_getBooks->call(NoParams{});
    if (!alive || ticket != m_reads || !result.hasData())
        co_return false;
    publish(Status::Data, std::move(result).data());
    co_return true;
}

QCoro::Task<> MyBookNotifier::updateBook(MyBookPtr record)
{
    if (!record)
        co_return;
    const QPointer<MyBookNotifier> alive(this);
    try {
        QCoro::Task<Result<bool>> storing = m_update->call(MyBookUpdateParams{record->id, record});
        const Result<bool> stored = co_await std::move(storing);
        // A failure returned as a value is only logged and the library is still read again below,
        // while an exception leaves before that read.
        if (!stored.hasData())
            qCDebug(lcLibrary) << "the record was not stored:" << stored.failure()->message();
    } catch (const std::exception &error) {
        // The record is not in the library (or the library cannot be read): nothing changes.
        qCDebug(lcLibrary) << "storing the record failed:" << error.what();
        co_return;
    }
    if (alive)
        co_await getAllBooks();
}

QCoro::Task<> MyBookNotifier::getAllBooks()
{
    co_await readAll();
}

QCoro::Task<> MyBookNotifier::refresh()
{
    // The comparison keeps filterChanged for a real change. The reset stays in place even if the
    // read that follows fails.
    if (m_filter != MyBooksFilterParams{}) {
        m_filter = {};
        Q_EMIT filterChanged();
    }
    co_await readAll();
}

QCoro::Task<QList<MyBookPtr>> MyBookNotifier::allRecords()
{
    Result<QList<MyBookPtr>> result = co_await m_getBooks->call(NoParams{});
    co_return result.hasData() ? std::move(result).data() : QList<MyBookPtr>{};
}

QCoro::Task<MyBookPtr> MyBookNotifier::record(int recordId)
{
    return m_library->record(recordId);
}

QCoro::Task<MyBookPtr> MyBookNotifier::volumeRecord(qint64 bookId, int volume)
{
    return m_library->volumeRecord(bookId, volume);
}

QCoro::Task<bool> MyBookNotifier::changeRecord(int recordId, std::function<bool(MyBookEntity &)> change)
{
    const QPointer<MyBookNotifier> alive(this);
    const bool stored = co_await m_library->changeRecord(recordId, change);
    // When storing failed, the shown records keep their old values and no signal goes out.
    if (!stored || !alive)
        co_return stored;
    bool shown = false;
    for (const MyBookPtr &book : std::as_const(m_books)) {
        // The call stands left of the || so that it runs for each matching record; the other way
        // round it would be skipped once shown is true.
        if (book->id == recordId)
            shown = change(*book) || shown;
    }
    if (shown) {
        Q_EMIT recordChanged(recordId);
        Q_EMIT changed();
    }
    co_return true;
}

QCoro::Task<bool> MyBookNotifier::storeLastPage(int recordId, int page)
{
    return changeRecord(recordId, [page](MyBookEntity &book) {
        // For the shown records, false means that nothing was altered: storing page 12 where they
        // already hold 12 sends no signal.
        if (book.lastPage == page)
            return false;
        book.lastPage = page;
        return true;
    });
}

QCoro::Task<bool> MyBookNotifier::storeBookmarks(int recordId, QString bookmarks)
{
    return changeRecord(recordId, [bookmarks](MyBookEntity &book) {
        if (book.bookmarks == bookmarks)
            return false;
        book.bookmarks = bookmarks;
        return true;
    });
}

QCoro::Task<bool> MyBookNotifier::deleteVolume(int recordId)
{
    const QPointer<MyBookNotifier> alive(this);
    const bool deleted = co_await m_library->deleteVolume(recordId);
    if (deleted && alive)
        co_await refresh();
    co_return deleted;
}

QCoro::Task<Result<MyBookPtr>> MyBookNotifier::saveDownloaded(MyBookPtr record, std::function<bool()> place)
{
    const auto refused = [] {
        return Result<MyBookPtr>::failure(std::make_shared<const LocalFailure>(QStringLiteral("کێشەیەک ڕوویدا")));
    };
    if (!record || !place)
        co_return refused();
    const QPointer<MyBookNotifier> alive(this);
    DatabaseHelper *library = databaseProvider();
    MyBookPtr previous;
    bool recorded = false;
    try {
        // The library is stored newest first, so stopping at the first match picks the newest
        // record of this volume.
        for (const MyBookPtr &r : co_await library->getBooks()) {
            if (r->bookId == record->bookId && r->volume == record->volume) {
                previous = r;
                break;
            }
        }
        if (previous) {
            // The new record takes over the old id, so an id held elsewhere still leads to this
            // volume.
            record->id = previous->id;
            QCoro::Task<int> replacing = library->updateBook(previous->id, record);
            recorded = co_await std::move(replacing) > 0;
        } else {
            QCoro::Task<int> creating = library->createBook(record);
            recorded = co_await std::move(creating) > 0;
        }
    } catch (const std::exception &error) {
        qCWarning(lcLibrary) << "the library refused the record:" << error.what();
    }
    // The record first, then the file: a file in its place is always recorded.
    if (!recorded || !place()) {
        // When the library refused the record, the || above ended before calling place(), so there
        // is nothing to undo.
        if (recorded) {
            try {
                // The undo mirrors the change: a replaced record goes back under its id, and a new
                // one is removed by the id that createBook wrote into it.
                QCoro::Task<int> undoing =
                    previous ? library->updateBook(previous->id, previous) : library->deleteBook(record->id);
                co_await std::move(undoing);
            } catch (const std::exception &error) {
                qCWarning(lcLibrary) << "the record could not be taken back:" << error.what();
            }
        }
        co_return refused();
    }
    if (alive)
        co_await refresh();
    co_return Result<MyBookPtr>::success(previous);
}
