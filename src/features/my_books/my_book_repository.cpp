#include "features/my_books/my_book_repository.h"

#include "features/my_books/my_book_sources.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLibrary)

namespace {
const QString kNoBooks = QStringLiteral("هیچ کتێبێکت دانەگرتووە نیە");
const QString kProblem = QStringLiteral("کێشەیەک ڕوویدا");

Result<QList<MyBookPtr>> entitiesOf(const QList<MyBookModel> &models)
{
    QList<MyBookPtr> books;
    books.reserve(models.size());
    for (const MyBookModel &model : models)
        books.append(MyBookModelToEntity::toEnityt(model));
    return Result<QList<MyBookPtr>>::success(std::move(books));
}
} // namespace

MyBookRepositoryImpl::MyBookRepositoryImpl(MyBookLocalDataSource *local, QObject *parent)
    : QObject(parent), m_local(local)
{
}

QCoro::Task<Result<QList<MyBookPtr>>> MyBookRepositoryImpl::getMybooks()
{
    QList<MyBookModel> models;
    try {
        models = co_await m_local->getMyBooks();
    } catch (const std::exception &error) {
        qCDebug(lcLibrary) << "no library:" << error.what();
        co_return Result<QList<MyBookPtr>>::failure(std::make_shared<const LocalFailure>(kNoBooks));
    }
    co_return entitiesOf(models);
}

QCoro::Task<Result<QList<MyBookPtr>>> MyBookRepositoryImpl::getMybooksFilter(MyBooksFilterParams filter)
{
    QList<MyBookModel> models;
    try {
        QCoro::Task<QList<MyBookModel>> reading = m_local->getMyBooksFilter(std::move(filter));
        models = co_await std::move(reading);
    } catch (const std::exception &error) {
        qCDebug(lcLibrary) << "no library:" << error.what();
        co_return Result<QList<MyBookPtr>>::failure(std::make_shared<const LocalFailure>(kNoBooks));
    }
    co_return entitiesOf(models);
}

QCoro::Task<Result<bool>> MyBookRepositoryImpl::updateMyBooks(MyBookUpdateParams params)
{
    QCoro::Task<bool> storing = m_local->updateMyBooks(params.id, std::move(params.data));
    const bool stored = co_await std::move(storing);
    if (!stored)
        co_return Result<bool>::failure(std::make_shared<const LocalFailure>(kProblem));
    co_return Result<bool>::success(true);
}
