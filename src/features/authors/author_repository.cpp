/*
 * Turns the data source's answers into Results. Each request has two steps: the call runs inside a
 * try and its errors become a ServerFailure, then the JSON is read outside it, so that a malformed
 * answer reaches the caller as an exception.
 */
#include "features/authors/author_repository.h"

#include "features/authors/author_sources.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAuthorRepository, "tovrel.authors.data")

namespace {
template <typename T> Result<T> serverFailure(const std::exception &error)
{
    // The text is copied, because the exception ends with the catch block that calls this.
    return Result<T>::failure(std::make_shared<const ServerFailure>(QString::fromUtf8(error.what())));
}
} // namespace

AuthorRepositoryImpl::AuthorRepositoryImpl(AuthorRemoteDataSource *remote, QObject *parent)
    : QObject(parent), m_remote(remote)
{
}

QCoro::Task<Result<QList<AuthorEntity>>> AuthorRepositoryImpl::getAuthor()
{
    QJsonObject answer;
    try {
        answer = co_await m_remote->getAuthor();
    } catch (const std::exception &error) {
        qCDebug(lcAuthorRepository) << "getAuthors failed:" << error.what();
        co_return serverFailure<QList<AuthorEntity>>(error);
    }
    // Moving this into the try would turn an unreadable answer into an ordinary failure, and
    // AuthorNotifier would then publish empty data instead of an error.
    co_return Result<QList<AuthorEntity>>::success(authorsFromJson(answer));
}

QCoro::Task<Result<AuthorBooksAnswer>> AuthorRepositoryImpl::getOwnBooks(AuthorBooksParams params)
{
    co_return co_await getBooks(params, false);
}

QCoro::Task<Result<AuthorBooksAnswer>> AuthorRepositoryImpl::getTranslatedBooks(AuthorBooksParams params)
{
    co_return co_await getBooks(params, true);
}

// The parameters are taken by value, so they live in the coroutine while it waits.
QCoro::Task<Result<AuthorBooksAnswer>> AuthorRepositoryImpl::getBooks(AuthorBooksParams params, bool translated)
{
    QJsonObject answer;
    try {
        // The page goes first here, while AuthorBooksParams lists the id first; both are integers,
        // so a swap would still compile.
        if (translated)
            answer = co_await m_remote->getTranslatedBooks(params.page, params.id);
        else
            answer = co_await m_remote->getOwnBooks(params.page, params.id);
    } catch (const std::exception &error) {
        qCDebug(lcAuthorRepository) << "getAuthorBooks failed:" << error.what();
        co_return serverFailure<AuthorBooksAnswer>(error);
    }
    co_return Result<AuthorBooksAnswer>::success(AuthorBooksAnswer::fromJson(answer));
}
