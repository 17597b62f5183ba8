/*
 * Stands between the repository and the database helper, passing each call on and adapting its
 * outcome. Failed reads are logged and replaced by one fixed error, while errors from updating or
 * deleting pass through unchanged. The counts that those two get back from the helper are reduced
 * to a yes or no.
 */
#include "features/my_books/my_book_sources.h"

#include "features/my_books/my_book_database.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcLibrary)

MyBookLocalDataSourceImpl::MyBookLocalDataSourceImpl(DatabaseHelper *database, QObject *parent)
    : QObject(parent), m_database(database)
{
}

QCoro::Task<QList<MyBookPtr>> MyBookLocalDataSourceImpl::getMyBooks()
{
    QList<MyBookPtr> books;
    try {
        books = co_await m_database->getBooks();
    } catch (const std::exception &error) {
        // The original message is logged here because the exception thrown next no longer carries
        // it.
        qCDebug(lcLibrary) << "reading the library failed:" << error.what();
        throw std::runtime_error("Failed to get");
    }
    co_return books;
}

QCoro::Task<QList<MyBookPtr>> MyBookLocalDataSourceImpl::getMyBooksFilter(MyBooksFilterParams filter)
{
    QList<MyBookPtr> books;
    try {
        QCoro::Task<QList<MyBookPtr>> reading = m_database->getBooksFilter(std::move(filter));
        books = co_await std::move(reading);
    } catch (const std::exception &error) {
        qCDebug(lcLibrary) << "reading the library failed:" << error.what();
        throw std::runtime_error("Failed to get");
    }
    co_return books;
}

QCoro::Task<bool> MyBookLocalDataSourceImpl::updateMyBooks(int id, MyBookPtr book)
{
    QCoro::Task<int> storing = m_database->updateBook(id, std::move(book));
    const int changed = co_await std::move(storing);
    // A count of 0 gives false, which the repository's updateMyBooks turns into a failure result.
    co_return changed > 0;
}

QCoro::Task<bool> MyBookLocalDataSourceImpl::deleteMyBook(int id)
{
    const int changed = co_await m_database->deleteBook(id);
    // Here false makes the repository's deleteVolume stop before it looks at the cover.
    co_return changed > 0;
}
