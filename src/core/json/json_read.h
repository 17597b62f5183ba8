#pragma once

#include <QCborValue>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <array>
#include <initializer_list>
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

// The keys of a record that is read by the thousand (a book), made once.
class Keys
{
public:
    explicit Keys(std::initializer_list<QLatin1StringView> names);
    explicit Keys(const QList<QLatin1StringView> &names);
    qsizetype size() const { return m_names.size(); }

private:
    friend class Fields;
    QList<QLatin1StringView> m_names;
    QList<QCborValue> m_values; // the same, to compare with an object's keys where they lie
};

// A record's keys found in one pass over its object: each of the functions above looks its key
// up anew (a binary search of text comparisons). Reads as they do, with the same errors. `key`
// is the key's place in `keys`.
class Fields
{
public:
    // `keys` must outlive the fields; a key of the object that is not among them is left alone.
    Fields(const QJsonObject &json, const Keys &keys, const char *record);

    qint64 int64At(int key) const;
    int intAt(int key) const;
    QString textAt(int key) const;
    QJsonArray arrayAt(int key) const;
    std::optional<int> optionalIntAt(int key) const;
    std::optional<QString> optionalTextAt(int key) const;
    std::optional<QJsonObject> optionalObjectAt(int key) const;

private:
    // The value of the key where it lies in the object; absent when the key is missing.
    std::optional<QJsonValueConstRef> at(int key) const;
    QLatin1StringView name(int key) const { return m_keys.m_names[key]; }

    const QJsonObject m_json; // shared, not copied
    const Keys &m_keys;
    const char *m_record;
    static constexpr int kMaxKeys = 32;
    std::array<qsizetype, kMaxKeys> m_index{}; // the entry of each key, -1 when missing
};

// Parses `bytes` as a JSON document whose top is an object (or an array); an error otherwise.
QJsonObject parseObject(const QByteArray &bytes, const char *what);
QJsonArray parseArray(const QByteArray &bytes, const char *what);

} // namespace JsonRead
