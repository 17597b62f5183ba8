#pragma once

#include "core/usecases/result.h"
#include "features/support/support_records.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

class NetworkInfo;
class SupportLocalDataSource;
class SupportRemoteDataSource;

// The support desk: the service's answers when the machine is online, the caches when it is
// not. Nothing is thrown: every problem comes back as a failure.
class SupportRepository
{
public:
    virtual ~SupportRepository() = default;

    // Online: sends the ticket, keeps the answer's "user" as the installation's support identity
    // and returns the stored ticket. Offline: NetworkFailure "wifi not connected".
    virtual QCoro::Task<Result<SupportEntity>> createSupport(SupportEntity ticket) = 0;
    // Offline: the cached tickets, with their number as total and page 1.
    virtual QCoro::Task<Result<SupportPageEntity>> getSupports(SupportParams params) = 0;
    // Offline: the ticket's cached chat.
    virtual QCoro::Task<Result<QList<ChatEntity>>> getChat(int supportId) = 0;
    // Offline: an empty list.
    virtual QCoro::Task<Result<QList<ChatEntity>>> getNewChat(ChatParams params) = 0;
    virtual QCoro::Task<Result<QList<ChatEntity>>> getOlderChat(ChatParams params) = 0;
    // Offline: NetworkFailure "wifi not connected"; a failure of the service: ServerFailure "error".
    virtual QCoro::Task<Result<ChatEntity>> addChat(ChatEntity message) = 0;
};

class SupportRepositoryImpl final : public QObject, public SupportRepository
{
    Q_OBJECT
public:
    // None of them is owned.
    SupportRepositoryImpl(SupportRemoteDataSource *remote, SupportLocalDataSource *local, NetworkInfo *networkInfo,
                          QObject *parent = nullptr);

    QCoro::Task<Result<SupportEntity>> createSupport(SupportEntity ticket) override;
    QCoro::Task<Result<SupportPageEntity>> getSupports(SupportParams params) override;
    QCoro::Task<Result<QList<ChatEntity>>> getChat(int supportId) override;
    QCoro::Task<Result<QList<ChatEntity>>> getNewChat(ChatParams params) override;
    QCoro::Task<Result<QList<ChatEntity>>> getOlderChat(ChatParams params) override;
    QCoro::Task<Result<ChatEntity>> addChat(ChatEntity message) override;

    // {"data": [tickets], "total", "current_page"} read into a page; throws on anything else.
    static SupportPageEntity readPage(const QJsonObject &answer);

private:
    SupportRemoteDataSource *m_remote;
    SupportLocalDataSource *m_local;
    NetworkInfo *m_networkInfo;
};
