#pragma once

#include "features/support/support_records.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>

class ApiClient;
class PreferencesStore;

// The support desk of the web service. Every operation throws std::runtime_error("fail") when
// the status is not 200; an answer that cannot be read throws too.
class SupportRemoteDataSource
{
public:
    virtual ~SupportRemoteDataSource() = default;

    // Sends "name", "message", an empty "token" and, when the ticket's user is not 0, "user".
    // Every failure of its own, a malformed answer included, throws "fail".
    virtual QCoro::Task<SupportModel> createSupport(SupportModel ticket) = 0;
    // The answer as it came: {"data": [tickets], "total", "current_page"}.
    virtual QCoro::Task<QJsonObject> getSupports(SupportParams params) = 0;
    // The newest messages of the ticket, newest first.
    virtual QCoro::Task<QList<ChatModel>> getChat(int supportId) = 0;
    // The messages newer (older) than params.lastChatId, newest first.
    virtual QCoro::Task<QList<ChatModel>> getNewChat(ChatParams params) = 0;
    virtual QCoro::Task<QList<ChatModel>> getOlderChat(ChatParams params) = 0;
    // Sends "message", "side" and "support_id"; returns the stored message.
    virtual QCoro::Task<ChatModel> addChat(ChatModel message) = 0;
};

class SupportRemoteDataSourceImpl final : public QObject, public SupportRemoteDataSource
{
    Q_OBJECT
public:
    // `client` is not owned.
    explicit SupportRemoteDataSourceImpl(ApiClient *client, QObject *parent = nullptr);

    QCoro::Task<SupportModel> createSupport(SupportModel ticket) override;
    QCoro::Task<QJsonObject> getSupports(SupportParams params) override;
    QCoro::Task<QList<ChatModel>> getChat(int supportId) override;
    QCoro::Task<QList<ChatModel>> getNewChat(ChatParams params) override;
    QCoro::Task<QList<ChatModel>> getOlderChat(ChatParams params) override;
    QCoro::Task<ChatModel> addChat(ChatModel message) override;

private:
    ApiClient *m_client;
};

// The copies of the ticket list and of each ticket's chat, for when the machine is offline.
class SupportLocalDataSource
{
public:
    virtual ~SupportLocalDataSource() = default;

    // Empty lists when nothing was kept yet. Throw when the kept text cannot be read back.
    virtual QCoro::Task<QList<SupportModel>> getCachedSupports() = 0;
    virtual QCoro::Task<QList<ChatModel>> getCachedChats(int supportId) = 0;

    // Replaces what was kept before.
    virtual QCoro::Task<> cacheSupports(QList<SupportModel> tickets) = 0;

    // The installation's support identity; 0 when none is kept.
    virtual int user() const = 0;
    // Kept at once; written to the disk on the store's worker.
    virtual void saveUser(int user) = 0;
};

// Keeps the lists as JSON array text in the preferences store: the tickets under "supports",
// a ticket's chat under "chats" followed by the ticket's id ("chats12"); the identity as an
// integer under "user". Only the tickets are written here: a chat is held in pieces (the newest
// messages, a page of older ones, the reader's own), and a copy of such a piece would hide the
// messages between them from the next look for new ones.
class SupportLocalDataSourceImpl final : public QObject, public SupportLocalDataSource
{
    Q_OBJECT
public:
    // `store` is not owned.
    explicit SupportLocalDataSourceImpl(PreferencesStore *store, QObject *parent = nullptr);

    QCoro::Task<QList<SupportModel>> getCachedSupports() override;
    QCoro::Task<QList<ChatModel>> getCachedChats(int supportId) override;
    QCoro::Task<> cacheSupports(QList<SupportModel> tickets) override;
    int user() const override;
    void saveUser(int user) override;

    static QString chatsKey(int supportId);

private:
    PreferencesStore *m_store;
};
