#pragma once

#include "core/usecases/result.h"
#include "features/authors/author_records.h"

#include <QCoroTask>
#include <QObject>

class AuthorRemoteDataSource;

class AuthorRepository
{
public:
    virtual ~AuthorRepository() = default;

    // Every request goes to the service; nothing is kept. A failed request (no answer, a
    // status other than 200, an answer that is not a JSON object) is a ServerFailure carrying
    // the error's text. An answer that is not of the expected shape is thrown, not turned into
    // a failure: the caller decides what an unreadable answer means.
    virtual QCoro::Task<Result<QList<AuthorEntity>>> getAuthor() = 0;
    virtual QCoro::Task<Result<AuthorBooksAnswer>> getOwnBooks(AuthorBooksParams params) = 0;
    virtual QCoro::Task<Result<AuthorBooksAnswer>> getTranslatedBooks(AuthorBooksParams params) = 0;
};

class AuthorRepositoryImpl final : public QObject, public AuthorRepository
{
    Q_OBJECT
public:
    // `remote` is not owned.
    explicit AuthorRepositoryImpl(AuthorRemoteDataSource *remote, QObject *parent = nullptr);

    QCoro::Task<Result<QList<AuthorEntity>>> getAuthor() override;
    QCoro::Task<Result<AuthorBooksAnswer>> getOwnBooks(AuthorBooksParams params) override;
    QCoro::Task<Result<AuthorBooksAnswer>> getTranslatedBooks(AuthorBooksParams params) override;

private:
    QCoro::Task<Result<AuthorBooksAnswer>> getBooks(AuthorBooksParams params, bool translated);

    AuthorRemoteDataSource *m_remote;
};
