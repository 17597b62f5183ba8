/*
 * Puts the support desk's operations behind the common UseCase interface, so that a caller can
 * hold one operation without seeing the whole repository. A request goes straight through call()
 * to the repository and its task comes back unchanged, with no state kept between calls. The
 * repository pointer is used unchecked, so it must be valid and outlive these objects.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/support/support_records.h"
#include "features/support/support_repository.h"

#include <QList>
#include <QObject>

// The operations of the support desk, each a forward to one repository operation. None owns
// its repository.

class CreateSupportUseCase final : public QObject, public UseCase<SupportEntity, SupportEntity>
{
    Q_OBJECT
public:
    // No parent is passed to QObject, so whoever creates the object also has to see to its
    // deletion.
    explicit CreateSupportUseCase(SupportRepository *repository) : m_repository(repository) {}
    QCoro::Task<Result<SupportEntity>> call(SupportEntity ticket) override
    {
        // Not a coroutine itself: the repository's own task is returned, so there is no second
        // frame and nothing to await here.
        return m_repository->createSupport(ticket);
    }

private:
    SupportRepository *m_repository;
};

class GetSupportUseCase final : public QObject, public UseCase<SupportPageEntity, SupportParams>
{
    Q_OBJECT
public:
    explicit GetSupportUseCase(SupportRepository *repository) : m_repository(repository) {}
    QCoro::Task<Result<SupportPageEntity>> call(SupportParams params) override
    {
        return m_repository->getSupports(params);
    }

private:
    SupportRepository *m_repository;
};

class GetChatUseCase final : public QObject, public UseCase<QList<ChatEntity>, int>
{
    Q_OBJECT
public:
    explicit GetChatUseCase(SupportRepository *repository) : m_repository(repository) {}
    QCoro::Task<Result<QList<ChatEntity>>> call(int supportId) override { return m_repository->getChat(supportId); }

private:
    SupportRepository *m_repository;
};

// By the repository's contract an offline call also succeeds with an empty list, so an empty
// result does not prove that there are no new messages.
class GetNewChatUseCase final : public QObject, public UseCase<QList<ChatEntity>, ChatParams>
{
    Q_OBJECT
public:
    explicit GetNewChatUseCase(SupportRepository *repository) : m_repository(repository) {}
    QCoro::Task<Result<QList<ChatEntity>>> call(ChatParams params) override { return m_repository->getNewChat(params); }

private:
    SupportRepository *m_repository;
};

// Takes the same parameter type as GetNewChatUseCase, so the compiler will not notice if the two
// are swapped.
class GetOlderChatUseCase final : public QObject, public UseCase<QList<ChatEntity>, ChatParams>
{
    Q_OBJECT
public:
    explicit GetOlderChatUseCase(SupportRepository *repository) : m_repository(repository) {}
    QCoro::Task<Result<QList<ChatEntity>>> call(ChatParams params) override
    {
        return m_repository->getOlderChat(params);
    }

private:
    SupportRepository *m_repository;
};

class AddChatUseCase final : public QObject, public UseCase<ChatEntity, ChatEntity>
{
    Q_OBJECT
public:
    explicit AddChatUseCase(SupportRepository *repository) : m_repository(repository) {}
    QCoro::Task<Result<ChatEntity>> call(ChatEntity message) override { return m_repository->addChat(message); }

private:
    SupportRepository *m_repository;
};
