#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <optional>

// Reading the service's JSON and the program's own stored JSON, one way for every record.
// A failure throws std::runtime_error naming the record and the key; callers turn it into
// their own failure. Numbers: any JSON number, truncated toward zero (12.7 gives 12, -3.5
// gives -3); text, null, or a number outside the 64-bit range is an error, never a silent 0.
namespace JsonRead {

// The number `value` as a whole number. `what` names it in the error.
qint64 toInt64(const QJsonValue &value, const char *what);
// As toInt64, and an error outside the range of int.
int toInt(const QJsonValue &value, const char *what);

// Required keys: missing, null or of another type is an error.
qint64 int64At(const QJsonObject &json, QLatin1StringView key, const char *record);
int intAt(const QJsonObject &json, QLatin1StringView key, const char *record);
QString textAt(const QJsonObject &json, QLatin1StringView key, const char *record);
QJsonObject objectAt(const QJsonObject &json, QLatin1StringView key, const char *record);
QJsonArray arrayAt(const QJsonObject &json, QLatin1StringView key, const char *record);
// A number or the number written as decimal text ("12"), as some answers carry.
qint64 int64OrTextAt(const QJsonObject &json, QLatin1StringView key, const char *record);

// Optional keys: missing or null gives nothing; another type is an error.
std::optional<qint64> optionalInt64At(const QJsonObject &json, QLatin1StringView key, const char *record);
std::optional<int> optionalIntAt(const QJsonObject &json, QLatin1StringView key, const char *record);
std::optional<QString> optionalTextAt(const QJsonObject &json, QLatin1StringView key, const char *record);
std::optional<QJsonObject> optionalObjectAt(const QJsonObject &json, QLatin1StringView key, const char *record);

// The array element `value` as an object, or an error.
QJsonObject toObject(const QJsonValue &value, const char *record);

// Parses `bytes` as a JSON document whose top is an object (or an array); an error otherwise.
QJsonObject parseObject(const QByteArray &bytes, const char *what);
QJsonArray parseArray(const QByteArray &bytes, const char *what);

} // namespace JsonRead
