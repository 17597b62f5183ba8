/*
 * Talks to the support desk's web service and keeps its ticket list and user identity in the
 * preferences store. On the remote side an operation posts form fields, refuses any status other
 * than 200 before reading the body, then parses the JSON; the three chat requests share one
 * coroutine for this. The local side goes through LocalCache for lists and straight to the store
 * for the identity. The two sides never call each other, so carrying an answer into the cache is
 * up to their caller.
 */
#include "features/support/support_sources.h"

#include "core/json/json_read.h"
#include "core/json/list_limits.h"
#include "core/network/api_client.h"
#include "core/services/local_cache.h"
#include "core/services/preferences_store.h"

#include <QJsonArray>

#include <limits>
#include <stdexcept>

namespace {
// These names are part of the stored data: with a changed text, what earlier runs kept would no
// longer be found.
const QString kSupportsKey = QStringLiteral("supports");
const QString kUserKey = QStringLiteral("user");

// The attribute tells the compiler that control does not come back, so createSupport can end on
// this call without a co_return.
[[noreturn]] void fail()
{
    throw std::runtime_error("fail");
}

QList<ChatModel> chatsOf(const QJsonArray &list)
{
    QList<ChatModel> messages;
    messages.reserve(list.size());
    for (const QJsonValue &element : list)
        messages.append(ChatModel::fromJson(JsonRead::toObject(element, "a chat message")));
    return messages;
}

// A chat answer: an array of messages, newest first.
QCoro::Task<QList<ChatModel>> chatList(ApiClient *client, QString path, FormFields fields)
{
    const ApiResponse response = co_await client->post(path, std::move(fields));
    if (response.status != 200)
        fail();
    // The array passes through the limit before any model is built, so chatsOf and its reserve see
    // only what the limit lets through.
    co_return chatsOf(
        ListLimits::firstOf(JsonRead::parseArray(response.body.toUtf8(), "chat"), ListLimits::kMessages, "chat"));
}
} // namespace

SupportRemoteDataSourceImpl::SupportRemoteDataSourceImpl(ApiClient *client, QObject *parent)
    : QObject(parent), m_client(client)
{
}

QCoro::Task<SupportModel> SupportRemoteDataSourceImpl::createSupport(SupportModel ticket)
{
    FormFields fields{{QStringLiteral("name"), ticket.name},
                      {QStringLiteral("message"), ticket.message},
                      {QStringLiteral("token"), QString()}};
    // A user of 0 means no identity yet, so the field is left out rather than sent as "0"; a
    // ticket with user 12 adds "user" = "12".
    if (ticket.user != 0)
        fields.append({QStringLiteral("user"), QString::number(ticket.user)});
    // Request, status and parse errors derived from std::exception are all dropped here, so the
    // caller gets the single text "fail". The fail() inside the block is caught as well and thrown
    // anew after it.
    try {
        // Creating is not repeatable: a second delivery could open a second ticket, hence
        // at-most-once here and in addChat but not in the reading requests.
        const ApiResponse response =
            co_await m_client->post(QStringLiteral("createSupport"), fields, ApiClient::Delivery::AtMostOnce);
        if (response.status != 200)
            fail();
        co_return SupportModel::fromCreatedJson(JsonRead::parseObject(response.body.toUtf8(), "createSupport"));
    } catch (const std::exception &) {
    }
    fail();
}

QCoro::Task<QJsonObject> SupportRemoteDataSourceImpl::getSupports(SupportParams params)
{
    const FormFields fields{{QStringLiteral("user"), QString::number(params.user)},
                            {QStringLiteral("page"), QString::number(params.page)}};
    const ApiResponse response = co_await m_client->post(QStringLiteral("getSupports"), fields);
    if (response.status != 200)
        fail();
    co_return JsonRead::parseObject(response.body.toUtf8(), "getSupports");
}

QCoro::Task<QList<ChatModel>> SupportRemoteDataSourceImpl::getChat(int supportId)
{
    // Hands back chatList's task without awaiting it. That works because chatList takes the path
    // and fields by value, so they live on in its own frame after this function has returned.
    return chatList(m_client, QStringLiteral("getChat"), {{QStringLiteral("support_id"), QString::number(supportId)}});
}

QCoro::Task<QList<ChatModel>> SupportRemoteDataSourceImpl::getNewChat(ChatParams params)
{
    return chatList(m_client, QStringLiteral("getNewChat"),
                    {{QStringLiteral("support_id"), QString::number(params.supportId)},
                     {QStringLiteral("last_chat_id"), QString::number(params.lastChatId)}});
}

QCoro::Task<QList<ChatModel>> SupportRemoteDataSourceImpl::getOlderChat(ChatParams params)
{
    return chatList(m_client, QStringLiteral("getOlderChat"),
                    {{QStringLiteral("support_id"), QString::number(params.supportId)},
                     {QStringLiteral("last_chat_id"), QString::number(params.lastChatId)}});
}

QCoro::Task<ChatModel> SupportRemoteDataSourceImpl::addChat(ChatModel message)
{
    const FormFields fields{{QStringLiteral("message"), message.message},
                            {QStringLiteral("side"), QString::number(message.side)},
                            {QStringLiteral("support_id"), QString::number(message.supportId)}};
    const ApiResponse response =
        co_await m_client->post(QStringLiteral("addChat"), fields, ApiClient::Delivery::AtMostOnce);
    if (response.status != 200)
        fail();
    // There is no catch here, unlike in createSupport: an unreadable answer reaches the caller
    // with its own error.
    co_return ChatModel::fromAddedJson(JsonRead::parseObject(response.body.toUtf8(), "addChat"));
}

SupportLocalDataSourceImpl::SupportLocalDataSourceImpl(PreferencesStore *store, QObject *parent)
    : QObject(parent), m_store(store)
{
}

QString SupportLocalDataSourceImpl::chatsKey(int supportId)
{
    return QStringLiteral("chats") + QString::number(supportId);
}

QCoro::Task<QList<SupportModel>> SupportLocalDataSourceImpl::getCachedSupports()
{
    // Nothing is awaited, but co_return makes this a coroutine, so a read error is held in the
    // task and surfaces when the caller awaits it, not at the call.
    co_return LocalCache::readModels<SupportModel>(*m_store, kSupportsKey);
}

QCoro::Task<QList<ChatModel>> SupportLocalDataSourceImpl::getCachedChats(int supportId)
{
    co_return LocalCache::readModels<ChatModel>(*m_store, chatsKey(supportId));
}

// A write that does not reach the disk is reported by the store; the lists stay as they are.
QCoro::Task<> SupportLocalDataSourceImpl::cacheSupports(QList<SupportModel> tickets)
{
    LocalCache::storeModels(*m_store, kSupportsKey, tickets);
    // The body awaits nothing; this statement is what makes it a coroutine and so gives the caller
    // a task.
    co_return;
}

int SupportLocalDataSourceImpl::user() const
{
    // A value outside the range of an identity counts as none.
    const qint64 stored = m_store->getInt(kUserKey).value_or(0);
    // The range is checked in 64 bits before the cast: 4294967297 gives 0 here, while a bare cast
    // would cut it to 1, somebody else's identity. A missing key and a negative number give 0 too.
    return stored > 0 && stored <= std::numeric_limits<int>::max() ? int(stored) : 0;
}

void SupportLocalDataSourceImpl::saveUser(int user)
{
    m_store->setInt(kUserKey, user);
}
