/*
 * Gives each author request an object of its own with a single call(), which passes straight on to
 * the repository. The use cases hold nothing but the repository pointer and do not look at the
 * result, so a failure reaches the caller just as the repository gave it.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/authors/author_records.h"
#include "features/authors/author_repository.h"

#include <QObject>

// Every author of the library. The argument is not used.
class GetAuthorUseCase final : public QObject, public UseCase<QList<AuthorEntity>, int>
{
    Q_OBJECT
public:
    // The parent owns this object, not the repository, which must stay alive for as long as call()
    // can be used.
    explicit GetAuthorUseCase(AuthorRepository *repository, QObject *parent = nullptr)
        : QObject(parent), m_repository(repository)
    {
    }
    QCoro::Task<Result<QList<AuthorEntity>>> call(int) override { return m_repository->getAuthor(); }

private:
    AuthorRepository *m_repository;
};

// A page of the books an author wrote.
class GetOwnBooksUseCase final : public QObject, public UseCase<AuthorBooksAnswer, AuthorBooksParams>
{
    Q_OBJECT
public:
    explicit GetOwnBooksUseCase(AuthorRepository *repository, QObject *parent = nullptr)
        : QObject(parent), m_repository(repository)
    {
    }
    QCoro::Task<Result<AuthorBooksAnswer>> call(AuthorBooksParams params) override
    {
        // Not a coroutine itself: the repository's task is handed on, so this object is not needed
        // again once the call has returned.
        return m_repository->getOwnBooks(params);
    }

private:
    AuthorRepository *m_repository;
};

// A page of the books an author translated.
class GetTranslatedBooksUseCase final : public QObject, public UseCase<AuthorBooksAnswer, AuthorBooksParams>
{
    Q_OBJECT
public:
    explicit GetTranslatedBooksUseCase(AuthorRepository *repository, QObject *parent = nullptr)
        : QObject(parent), m_repository(repository)
    {
    }
    QCoro::Task<Result<AuthorBooksAnswer>> call(AuthorBooksParams params) override
    {
        return m_repository->getTranslatedBooks(params);
    }

private:
    AuthorRepository *m_repository;
};
