#include "features/my_books/my_book_sources.h"

#include "features/my_books/my_book_database.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcLibrary)

namespace {
QList<MyBookModel> modelsOf(const QList<MyBookPtr> &books)
{
    QList<MyBookModel> models;
    models.reserve(books.size());
    for (const MyBookPtr &book : books)
        models.append(MyBookEntityToModel::toModel(*book));
    return models;
}
} // namespace

MyBookLocalDataSourceImpl::MyBookLocalDataSourceImpl(DatabaseHelper *database, QObject *parent)
    : QObject(parent), m_database(database)
{
}

QCoro::Task<QList<MyBookModel>> MyBookLocalDataSourceImpl::getMyBooks()
{
    QList<MyBookPtr> books;
    try {
        books = co_await m_database->getBooks();
    } catch (const std::exception &error) {
        qCDebug(lcLibrary) << "reading the library failed:" << error.what();
        throw std::runtime_error("Failed to get");
    }
    co_return modelsOf(books);
}

QCoro::Task<QList<MyBookModel>> MyBookLocalDataSourceImpl::getMyBooksFilter(MyBooksFilterParams filter)
{
    QList<MyBookPtr> books;
    try {
        books = co_await m_database->getBooksFilter(std::move(filter));
    } catch (const std::exception &error) {
        qCDebug(lcLibrary) << "reading the library failed:" << error.what();
        throw std::runtime_error("Failed to get");
    }
    co_return modelsOf(books);
}

QCoro::Task<bool> MyBookLocalDataSourceImpl::updateMyBooks(int id, MyBookPtr book)
{
    const int changed = co_await m_database->updateBook(id, std::move(book));
    co_return changed > 0;
}
