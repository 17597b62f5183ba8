#include "core/json/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {
[[noreturn]] void refuse(const char *record, QLatin1StringView key, const char *problem)
{
    throw std::runtime_error(std::string(record) + ": \"" + std::string(key.data(), key.size()) + "\" " + problem);
}

QJsonValue present(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined())
        refuse(record, key, "is missing");
    if (value.isNull())
        refuse(record, key, "is null");
    return value;
}

// What a number is called in an error: "record.key", or `what` alone. Made only when an error
// is thrown, so that reading a long list costs no text per number.
struct Name {
    const char *what;
    QLatin1StringView key = {};

    std::string text() const
    {
        return key.isNull() ? std::string(what) : std::string(what) + "." + std::string(key.data(), key.size());
    }
};

qint64 int64Of(const QJsonValue &value, const Name &name)
{
    if (!value.isDouble())
        throw std::runtime_error(name.text() + " is not a number");
    const double number = std::trunc(value.toDouble());
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!std::isfinite(number) || number >= 9223372036854775808.0 || number < -9223372036854775808.0)
        throw std::runtime_error(name.text() + " is out of range");
    return static_cast<qint64>(number);
}

int intOf(const QJsonValue &value, const Name &name)
{
    const qint64 number = int64Of(value, name);
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw std::runtime_error(name.text() + " is out of range");
    return int(number);
}
} // namespace

qint64 JsonRead::toInt64(const QJsonValue &value, const char *what)
{
    return int64Of(value, Name{what});
}

int JsonRead::toInt(const QJsonValue &value, const char *what)
{
    return intOf(value, Name{what});
}

qint64 JsonRead::int64At(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    return int64Of(present(json, key, record), Name{record, key});
}

int JsonRead::intAt(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    return intOf(present(json, key, record), Name{record, key});
}

QString JsonRead::textAt(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    const QJsonValue value = present(json, key, record);
    if (!value.isString())
        refuse(record, key, "is not a text");
    return value.toString();
}

QJsonObject JsonRead::objectAt(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    const QJsonValue value = present(json, key, record);
    if (!value.isObject())
        refuse(record, key, "is not an object");
    return value.toObject();
}

QJsonArray JsonRead::arrayAt(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    const QJsonValue value = present(json, key, record);
    if (!value.isArray())
        refuse(record, key, "is not a list");
    return value.toArray();
}

qint64 JsonRead::int64OrTextAt(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    const QJsonValue value = present(json, key, record);
    if (value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (!ok) {
            // Decimal text such as "12.0" is read through its number.
            const double d = value.toString().trimmed().toDouble(&ok);
            if (!ok)
                refuse(record, key, "is not a number");
            return int64Of(QJsonValue(d), Name{record, key});
        }
        return number;
    }
    return int64Of(value, Name{record, key});
}

std::optional<qint64> JsonRead::optionalInt64At(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return int64Of(value, Name{record, key});
}

std::optional<int> JsonRead::optionalIntAt(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return intOf(value, Name{record, key});
}

std::optional<QString> JsonRead::optionalTextAt(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        refuse(record, key, "is not a text");
    return value.toString();
}

std::optional<QJsonObject> JsonRead::optionalObjectAt(const QJsonObject &json, QLatin1StringView key,
                                                      const char *record)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isObject())
        refuse(record, key, "is not an object");
    return value.toObject();
}

QJsonObject JsonRead::toObject(const QJsonValue &value, const char *record)
{
    if (!value.isObject())
        throw std::runtime_error(std::string(record) + " is not an object");
    return value.toObject();
}

QJsonObject JsonRead::parseObject(const QByteArray &bytes, const char *what)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw std::runtime_error(std::string(what) + ": the answer is not a JSON object");
    return document.object();
}

QJsonArray JsonRead::parseArray(const QByteArray &bytes, const char *what)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        throw std::runtime_error(std::string(what) + ": the text is not a JSON array");
    return document.array();
}
