/*
 * Puts one class in front of each posts operation, so callers can depend on the common UseCase
 * interface instead of the repository. Each call() returns the repository's task as it is, without
 * awaiting it or changing its Result. As call() is no coroutine itself, the running task holds no
 * reference to the use case, which may go before the task ends. The repository pointer is used
 * unchecked and must stay valid for as long as calls are made.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/posts/post_records.h"
#include "features/posts/post_repository.h"

#include <QList>

// Each forwards to one operation of the posts repository (not owned).

class GetPostsUseCase final : public UseCase<PostFeedPage, NoParams>
{
public:
    explicit GetPostsUseCase(PostRepository *repository) : m_repository(repository) {}
    QCoro::Task<Result<PostFeedPage>> call(NoParams) override { return m_repository->getPosts(); }

private:
    PostRepository *m_repository;
};

// The page number is handed on as given; keeping count of pages is left to the caller.
class GetAnotherPostUseCase final : public UseCase<QList<PostPtr>, int>
{
public:
    explicit GetAnotherPostUseCase(PostRepository *repository) : m_repository(repository) {}
    QCoro::Task<Result<QList<PostPtr>>> call(int page) override { return m_repository->getAnotherPost(page); }

private:
    PostRepository *m_repository;
};

class AddReactUseCase final : public UseCase<bool, int>
{
public:
    explicit AddReactUseCase(PostRepository *repository) : m_repository(repository) {}
    QCoro::Task<Result<bool>> call(int id) override { return m_repository->addReact(id); }

private:
    PostRepository *m_repository;
};

class RemoveReactUseCase final : public UseCase<bool, int>
{
public:
    explicit RemoveReactUseCase(PostRepository *repository) : m_repository(repository) {}
    QCoro::Task<Result<bool>> call(int id) override { return m_repository->removeReact(id); }

private:
    PostRepository *m_repository;
};

class AddViewUseCase final : public UseCase<bool, QList<int>>
{
public:
    explicit AddViewUseCase(PostRepository *repository) : m_repository(repository) {}
    // The list arrives by value and is moved on, which saves another reference to its shared data.
    QCoro::Task<Result<bool>> call(QList<int> ids) override { return m_repository->addView(std::move(ids)); }

private:
    PostRepository *m_repository;
};

class GetNewBooksUseCase final : public UseCase<QList<BookEntityPtr>, NoParams>
{
public:
    explicit GetNewBooksUseCase(PostRepository *repository) : m_repository(repository) {}
    QCoro::Task<Result<QList<BookEntityPtr>>> call(NoParams) override { return m_repository->getNewBooks(); }

private:
    PostRepository *m_repository;
};
