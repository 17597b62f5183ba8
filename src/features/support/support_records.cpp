/*
 * Reads tickets and chat messages from JSON into checked records and writes them back under the
 * same keys. The public readers differ only in one flag handed to ticketFrom() or chatFrom(),
 * which decides whether numbers other than the id may also be decimal text. A bad number or time
 * ends in an exception, so no half-read record is returned. The writers produce the strict form,
 * numbers as numbers, which fromJson() accepts again.
 */
#include "features/support/support_records.h"

#include "core/json/json_read.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace {
constexpr QLatin1StringView kId("id");
constexpr QLatin1StringView kUser("user");
constexpr QLatin1StringView kTicketCode("ticket_code");
constexpr QLatin1StringView kIsAnswer("isAnswer");
constexpr QLatin1StringView kIsClosed("isClosed");
constexpr QLatin1StringView kName("name");
constexpr QLatin1StringView kMessage("message");
constexpr QLatin1StringView kCreatedAt("created_at");
constexpr QLatin1StringView kSide("side");
constexpr QLatin1StringView kSupportId("support_id");

constexpr const char *kTicket = "ticket";
constexpr const char *kChat = "chat message";

// A number, or (with `textToo`) a number written as decimal text, that fits an int.
int intAt(const QJsonObject &json, QLatin1StringView key, const char *record, bool textToo)
{
    if (!textToo)
        return JsonRead::intAt(json, key, record);
    const qint64 number = JsonRead::int64OrTextAt(json, key, record);
    // Checked in 64 bits before narrowing: "3000000000" is above the int maximum of 2147483647 and
    // throws instead of turning into another number. The key is copied with its size because a
    // view need not end in a null character.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw std::runtime_error(std::string(record) + ": \"" + std::string(key.data(), key.size()) +
                                 "\" is out of range");
    return int(number);
}

QDateTime timeAt(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    const QString text = JsonRead::textAt(json, key, record);
    // Qt reports text it cannot parse as an invalid time rather than an error, so the check below
    // is what stops it from entering a record.
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        throw std::runtime_error(std::string(record) + ": \"" + std::string(key.data(), key.size()) +
                                 "\" is not an ISO-8601 time");
    return time;
}

SupportModel ticketFrom(const QJsonObject &json, bool textNumbers)
{
    // The id is read strictly whatever the flag says. Braced initialisers are evaluated in order,
    // so with several bad keys the exception names the first one in this list.
    return {
        .id = JsonRead::intAt(json, kId, kTicket),
        .user = intAt(json, kUser, kTicket, textNumbers),
        .ticketCode = intAt(json, kTicketCode, kTicket, textNumbers),
        .isAnswer = intAt(json, kIsAnswer, kTicket, textNumbers),
        .isClosed = intAt(json, kIsClosed, kTicket, textNumbers),
        .name = JsonRead::textAt(json, kName, kTicket),
        .message = JsonRead::textAt(json, kMessage, kTicket),
        .createdAt = timeAt(json, kCreatedAt, kTicket),
    };
}

ChatModel chatFrom(const QJsonObject &json, bool textNumbers)
{
    return {
        .id = JsonRead::intAt(json, kId, kChat),
        .message = JsonRead::textAt(json, kMessage, kChat),
        .side = intAt(json, kSide, kChat, textNumbers),
        .supportId = intAt(json, kSupportId, kChat, textNumbers),
        .createdAt = timeAt(json, kCreatedAt, kChat),
    };
}
} // namespace

SupportModel SupportModel::fromJson(const QJsonObject &json)
{
    return ticketFrom(json, false);
}

SupportModel SupportModel::fromCreatedJson(const QJsonObject &json)
{
    return ticketFrom(json, true);
}

QJsonObject SupportModel::toJson() const
{
    // Built from the ordered form so that the fields are listed once; a QJsonObject sorts its
    // keys, so the order itself is lost here.
    return toOrderedJson().object();
}

OrderedJson SupportModel::toOrderedJson() const
{
    // The keys and the time format must stay those ticketFrom() reads, or stored tickets could not
    // be read back. An invalid createdAt is written as empty text, which timeAt() rejects.
    return {
        {kId, id},
        {kUser, user},
        {kTicketCode, ticketCode},
        {kIsAnswer, isAnswer},
        {kIsClosed, isClosed},
        {kName, name},
        {kMessage, message},
        {kCreatedAt, createdAt.toString(Qt::ISODateWithMs)},
    };
}

ChatModel ChatModel::fromJson(const QJsonObject &json)
{
    return chatFrom(json, false);
}

ChatModel ChatModel::fromAddedJson(const QJsonObject &json)
{
    return chatFrom(json, true);
}

QJsonObject ChatModel::toJson() const
{
    // Must match the keys in chatFrom(), as every one of them is required there.
    return {
        {kId, id},
        {kMessage, message},
        {kSide, side},
        {kSupportId, supportId},
        {kCreatedAt, createdAt.toString(Qt::ISODateWithMs)},
    };
}
