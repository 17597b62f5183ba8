/*
 * Answers ticket and chat requests from the service when online and, for the ticket list and a
 * ticket's latest messages, from the local store when offline. Each request first awaits the
 * connection check and then follows one branch; one that fails online ends as a ServerFailure and
 * does not fall back to the cache. Exceptions from the sources and from reading the JSON are
 * caught here and become a failed Result. The one thing this code writes to the local store is the
 * user identity that comes with a stored ticket.
 */
#include "features/support/support_repository.h"

#include "core/json/json_read.h"
#include "core/json/list_limits.h"
#include "core/network/network_info.h"
#include "features/support/support_sources.h"

#include <QJsonArray>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSupportData, "tovrel.support.data")

namespace {
constexpr QLatin1StringView kData("data");
constexpr QLatin1StringView kTotal("total");
constexpr QLatin1StringView kCurrentPage("current_page");

const QString kOffline = QStringLiteral("wifi not connected");

template <typename T> Result<T> serverFailure(const QString &message)
{
    return Result<T>::failure(std::make_shared<const ServerFailure>(message));
}

template <typename T> Result<T> offlineFailure()
{
    return Result<T>::failure(std::make_shared<const NetworkFailure>(kOffline));
}

template <typename T> Result<T> localFailure(const QString &message)
{
    return Result<T>::failure(std::make_shared<const LocalFailure>(message));
}

QString textOf(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

QList<ChatEntity> entities(const QList<ChatModel> &models)
{
    QList<ChatEntity> list;
    list.reserve(models.size());
    for (const ChatModel &model : models)
        list.append(ChatModelToEntity::toEntity(model));
    return list;
}

// The online answer of a chat request, or a ServerFailure with the exception's text.
QCoro::Task<Result<QList<ChatEntity>>> chatResult(QCoro::Task<QList<ChatModel>> request)
{
    // Declared outside the try because the exception object is gone once its handler ends, while
    // the text is still needed.
    QString problem;
    try {
        // An exception held by the request's task is rethrown at this co_await, hence inside the
        // try. The task is moved because QCoro tasks cannot be copied.
        const QList<ChatModel> answer = co_await std::move(request);
        co_return Result<QList<ChatEntity>>::success(entities(answer));
    } catch (const std::exception &error) {
        problem = textOf(error);
    }
    co_return serverFailure<QList<ChatEntity>>(problem);
}
} // namespace

SupportRepositoryImpl::SupportRepositoryImpl(SupportRemoteDataSource *remote, SupportLocalDataSource *local,
                                             NetworkInfo *networkInfo, QObject *parent)
    : QObject(parent), m_remote(remote), m_local(local), m_networkInfo(networkInfo)
{
}

// Has no catch of its own: one malformed ticket throws out of the loop, the partly filled page is
// dropped, and getSupports reports the whole page as a ServerFailure.
SupportPageEntity SupportRepositoryImpl::readPage(const QJsonObject &answer)
{
    SupportPageEntity page;
    page.total = JsonRead::intAt(answer, kTotal, "getSupports");
    page.currentPage = JsonRead::intAt(answer, kCurrentPage, "getSupports");
    // The limit is applied before the loop, so tickets it leaves out are never parsed and cannot
    // fail the page.
    const QJsonArray data =
        ListLimits::firstOf(JsonRead::arrayAt(answer, kData, "getSupports"), ListLimits::kTickets, "getSupports");
    page.data.reserve(data.size());
    for (const QJsonValue &ticket : data)
        page.data.append(
            SupportModelToEntity::toEntity(SupportModel::fromJson(JsonRead::toObject(ticket, "a ticket"))));
    return page;
}

QCoro::Task<Result<SupportEntity>> SupportRepositoryImpl::createSupport(SupportEntity ticket)
{
    if (!co_await m_networkInfo->isConnected())
        co_return offlineFailure<SupportEntity>();
    QString problem;
    try {
        const SupportModel stored = co_await m_remote->createSupport(SupportEntityToModel::toModel(ticket));
        // The identity is taken from the service's answer, not from the ticket that was sent,
        // whose user is 0 while none is known yet.
        m_local->saveUser(stored.user);
        co_return Result<SupportEntity>::success(SupportModelToEntity::toEntity(stored));
    } catch (const std::exception &error) {
        problem = textOf(error);
    }
    co_return serverFailure<SupportEntity>(problem);
}

QCoro::Task<Result<SupportPageEntity>> SupportRepositoryImpl::getSupports(SupportParams params)
{
    QString problem;
    if (co_await m_networkInfo->isConnected()) {
        try {
            const QJsonObject answer = co_await m_remote->getSupports(params);
            co_return Result<SupportPageEntity>::success(readPage(answer));
        } catch (const std::exception &error) {
            problem = textOf(error);
        }
        co_return serverFailure<SupportPageEntity>(problem);
    }
    try {
        SupportPageEntity page;
        for (const SupportModel &ticket : co_await m_local->getCachedSupports())
            page.data.append(SupportModelToEntity::toEntity(ticket));
        // The cache counts as one page holding everything: with 7 cached tickets the total is 7,
        // so the list is already complete and no further page is called for.
        page.total = int(page.data.size());
        page.currentPage = 1;
        co_return Result<SupportPageEntity>::success(std::move(page));
    } catch (const std::exception &error) {
        problem = textOf(error);
    }
    co_return localFailure<SupportPageEntity>(problem);
}

QCoro::Task<Result<QList<ChatEntity>>> SupportRepositoryImpl::getChat(int supportId)
{
    const bool online = co_await m_networkInfo->isConnected();
    if (online) {
        Result<QList<ChatEntity>> result = co_await chatResult(m_remote->getChat(supportId));
        co_return result;
    }
    QString problem;
    try {
        const QList<ChatModel> cached = co_await m_local->getCachedChats(supportId);
        co_return Result<QList<ChatEntity>>::success(entities(cached));
    } catch (const std::exception &error) {
        problem = textOf(error);
    }
    // LocalFailure tells that the cache could not be read, as distinct from a failed request,
    // which chatResult reports as a ServerFailure.
    co_return localFailure<QList<ChatEntity>>(problem);
}

QCoro::Task<Result<QList<ChatEntity>>> SupportRepositoryImpl::getNewChat(ChatParams params)
{
    const bool online = co_await m_networkInfo->isConnected();
    // Being offline is an empty success here, so a repeated look for new messages finds nothing
    // new instead of reporting a failure each time.
    if (!online)
        co_return Result<QList<ChatEntity>>::success(QList<ChatEntity>());
    Result<QList<ChatEntity>> result = co_await chatResult(m_remote->getNewChat(params));
    co_return result;
}

QCoro::Task<Result<QList<ChatEntity>>> SupportRepositoryImpl::getOlderChat(ChatParams params)
{
    const bool online = co_await m_networkInfo->isConnected();
    if (!online)
        co_return Result<QList<ChatEntity>>::success(QList<ChatEntity>());
    Result<QList<ChatEntity>> result = co_await chatResult(m_remote->getOlderChat(params));
    co_return result;
}

QCoro::Task<Result<ChatEntity>> SupportRepositoryImpl::addChat(ChatEntity message)
{
    if (!co_await m_networkInfo->isConnected())
        co_return offlineFailure<ChatEntity>();
    try {
        const ChatModel stored = co_await m_remote->addChat(ChatEntityToModel::toModel(message));
        co_return Result<ChatEntity>::success(ChatModelToEntity::toEntity(stored));
    } catch (const std::exception &error) {
        // The exception's text goes only to the log; the caller gets the fixed text below, unlike
        // createSupport, whose failure carries the exception's own words.
        qCDebug(lcSupportData) << "sending a message failed:" << textOf(error);
    }
    co_return serverFailure<ChatEntity>(QStringLiteral("error"));
}
