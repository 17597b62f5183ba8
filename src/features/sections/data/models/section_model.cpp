/*
 * Converts sections and slider pictures to and from JSON, strictly when reading: required() checks
 * that a key is present and of the right type, then integer() or text() takes the value out. The
 * first bad field throws, so no half-filled model is returned. Both directions share the key
 * constants.
 */
#include "features/sections/data/models/section_model.h"

#include <QJsonValue>

#include <limits>
#include <stdexcept>
#include <string>

namespace {
constexpr QLatin1StringView kId("id");
constexpr QLatin1StringView kName("name");
constexpr QLatin1StringView kLanguage("language");
constexpr QLatin1StringView kLocked("locked");
constexpr QLatin1StringView kOrderSection("orderSection");
constexpr QLatin1StringView kBooksCount("books_count");
constexpr QLatin1StringView kLink("link");

// Gives texts such as: section: "id" is missing. The size is passed along because a Latin-1 view
// need not end in a null byte.
[[noreturn]] void refuse(const char *record, QLatin1StringView key, const char *problem)
{
    throw std::runtime_error(std::string(record) + ": \"" + std::string(key.data(), key.size()) + "\" " + problem);
}

// A JSON null is present but of another type, so it is refused by the second test.
QJsonValue required(const char *record, const QJsonObject &json, QLatin1StringView key, QJsonValue::Type type)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined())
        refuse(record, key, "is missing");
    if (value.type() != type)
        refuse(record, key, type == QJsonValue::Double ? "is not a number" : "is not a text");
    return value;
}

// The whole part of a number: the service writes some counts as 12.0.
int integer(const char *record, const QJsonObject &json, QLatin1StringView key)
{
    const double number = required(record, json, key, QJsonValue::Double).toDouble();
    // The open bounds lie one beyond int because the cast cuts toward zero: 2147483647.5 passes
    // and becomes 2147483647, while 2147483648 is refused. The negated form also refuses NaN.
    if (!(number > std::numeric_limits<int>::min() - 1.0 && number < std::numeric_limits<int>::max() + 1.0))
        refuse(record, key, "is out of range");
    return static_cast<int>(number);
}

QString text(const char *record, const QJsonObject &json, QLatin1StringView key)
{
    return required(record, json, key, QJsonValue::String).toString();
}
} // namespace

SectionModel SectionModel::fromJson(const QJsonObject &json)
{
    constexpr const char *record = "section";
    // With the fraction cut first, a "locked" of 1.0 or 1.9 gives true, 0 or 2 false.
    return {
        .id = integer(record, json, kId),
        .name = text(record, json, kName),
        .language = text(record, json, kLanguage),
        .locked = integer(record, json, kLocked) == 1,
        .orderSection = integer(record, json, kOrderSection),
        .booksCount = integer(record, json, kBooksCount),
    };
}

QJsonObject SectionModel::toJson() const
{
    return {
        {kId, id},
        {kName, name},
        {kLanguage, language},
        {kLocked, locked ? 1 : 0},
        {kOrderSection, orderSection},
        {kBooksCount, booksCount},
    };
}

SliderModel SliderModel::fromJson(const QJsonObject &json)
{
    return {text("slider", json, kLink)};
}

QJsonObject SliderModel::toJson() const
{
    return {{kLink, link}};
}
