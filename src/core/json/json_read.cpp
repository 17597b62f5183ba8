#include "core/json/json_read.h"

#include <QCborMap>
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

// Values are read where they lie in their object (a QJsonValueConstRef): looking one up with
// QJsonObject::value() makes a QJsonValue of it first, which for a text or an object takes and
// drops a reference to the whole document, and shows in a list of a thousand books.
std::optional<QJsonValueConstRef> find(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonObject::const_iterator at = json.constFind(key);
    if (at == json.constEnd())
        return std::nullopt;
    return at.value();
}

using Found = std::optional<QJsonValueConstRef>;

// Required: missing or null is an error.
QJsonValueConstRef present(const Found &value, const char *record, QLatin1StringView key)
{
    if (!value)
        refuse(record, key, "is missing");
    if (value->isNull())
        refuse(record, key, "is null");
    return *value;
}

QJsonValueConstRef present(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    return present(find(json, key), record, key);
}

// Optional: missing or null gives nothing; anything else is there to be read.
Found optional(Found value)
{
    if (value && value->isNull())
        return std::nullopt;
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

template <typename Value> qint64 int64Of(const Value &value, const Name &name)
{
    if (!value.isDouble())
        throw std::runtime_error(name.text() + " is not a number");
    const double number = std::trunc(value.toDouble());
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!std::isfinite(number) || number >= 9223372036854775808.0 || number < -9223372036854775808.0)
        throw std::runtime_error(name.text() + " is out of range");
    return static_cast<qint64>(number);
}

template <typename Value> int intOf(const Value &value, const Name &name)
{
    const qint64 number = int64Of(value, name);
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw std::runtime_error(name.text() + " is out of range");
    return int(number);
}

QString textOf(QJsonValueConstRef value, const char *record, QLatin1StringView key)
{
    if (!value.isString())
        refuse(record, key, "is not a text");
    return value.toString();
}

QJsonObject objectOf(QJsonValueConstRef value, const char *record, QLatin1StringView key)
{
    if (!value.isObject())
        refuse(record, key, "is not an object");
    return value.toObject();
}

QJsonArray arrayOf(QJsonValueConstRef value, const char *record, QLatin1StringView key)
{
    if (!value.isArray())
        refuse(record, key, "is not a list");
    return value.toArray();
}

// An optional key read with `read` (one of the readers above) when it is there.
template <typename Read>
auto optionalOf(const Found &found, const char *record, QLatin1StringView key, Read read)
    -> std::optional<decltype(read(*found, record, key))>
{
    const Found value = optional(found);
    if (!value)
        return std::nullopt;
    return read(*value, record, key);
}

qint64 int64Named(QJsonValueConstRef value, const char *record, QLatin1StringView key)
{
    return int64Of(value, Name{record, key});
}

int intNamed(QJsonValueConstRef value, const char *record, QLatin1StringView key)
{
    return intOf(value, Name{record, key});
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
    return textOf(present(json, key, record), record, key);
}

QJsonObject JsonRead::objectAt(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    return objectOf(present(json, key, record), record, key);
}

QJsonArray JsonRead::arrayAt(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    return arrayOf(present(json, key, record), record, key);
}

qint64 JsonRead::int64OrTextAt(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    const QJsonValueConstRef value = present(json, key, record);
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
    return optionalOf(find(json, key), record, key, int64Named);
}

std::optional<int> JsonRead::optionalIntAt(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    return optionalOf(find(json, key), record, key, intNamed);
}

std::optional<QString> JsonRead::optionalTextAt(const QJsonObject &json, QLatin1StringView key, const char *record)
{
    return optionalOf(find(json, key), record, key, textOf);
}

std::optional<QJsonObject> JsonRead::optionalObjectAt(const QJsonObject &json, QLatin1StringView key,
                                                      const char *record)
{
    return optionalOf(find(json, key), record, key, objectOf);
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

JsonRead::Keys::Keys(std::initializer_list<QLatin1StringView> names) : Keys(QList<QLatin1StringView>(names))
{
}

JsonRead::Keys::Keys(const QList<QLatin1StringView> &names) : m_names(names)
{
    Q_ASSERT(names.size() <= 32);
    for (QLatin1StringView name : names)
        m_values.append(QCborValue(name));
}

JsonRead::Fields::Fields(const QJsonObject &json, const Keys &keys, const char *record)
    : m_json(json), m_keys(keys), m_record(record)
{
    m_index.fill(-1);
    // The object's keys are compared where they lie (a QJsonObject shares its data with the
    // QCborMap made from it): taking each as a QString would make a text of every key. A key not
    // yet seen is looked for from where the last one was found: records usually come with the
    // same keys, which a QJsonObject keeps sorted.
    const QCborMap map = QCborMap::fromJsonObject(json);
    const qsizetype count = keys.size();
    qsizetype next = 0;
    qsizetype entry = 0;
    for (auto it = map.constBegin(), end = map.constEnd(); it != end; ++it, ++entry) {
        const QCborValue key = it.key();
        for (qsizetype tried = 0; tried < count; ++tried) {
            const qsizetype k = (next + tried) % count;
            if (key.compare(keys.m_values[k]) == 0) {
                m_index[k] = entry;
                next = (k + 1) % count;
                break;
            }
        }
    }
}

std::optional<QJsonValueConstRef> JsonRead::Fields::at(int key) const
{
    if (m_index[key] < 0)
        return std::nullopt;
    return (m_json.constBegin() + m_index[key]).value();
}

qint64 JsonRead::Fields::int64At(int key) const
{
    return int64Named(present(at(key), m_record, name(key)), m_record, name(key));
}

int JsonRead::Fields::intAt(int key) const
{
    return intNamed(present(at(key), m_record, name(key)), m_record, name(key));
}

QString JsonRead::Fields::textAt(int key) const
{
    return textOf(present(at(key), m_record, name(key)), m_record, name(key));
}

QJsonArray JsonRead::Fields::arrayAt(int key) const
{
    return arrayOf(present(at(key), m_record, name(key)), m_record, name(key));
}

std::optional<int> JsonRead::Fields::optionalIntAt(int key) const
{
    return optionalOf(at(key), m_record, name(key), intNamed);
}

std::optional<QString> JsonRead::Fields::optionalTextAt(int key) const
{
    return optionalOf(at(key), m_record, name(key), textOf);
}

std::optional<QJsonObject> JsonRead::Fields::optionalObjectAt(int key) const
{
    return optionalOf(at(key), m_record, name(key), objectOf);
}
