#include "core/json/json_write.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Qt's writer escapes the value: a one-element array is written and its brackets taken off.
QByteArray valueText(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}
} // namespace

QByteArray OrderedJson::text() const
{
    QByteArray out = "{";
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += valueText(QJsonValue(m_fields[i].first));
        out += ':';
        out += valueText(m_fields[i].second);
    }
    out += '}';
    return out;
}

QJsonObject OrderedJson::object() const
{
    QJsonObject object;
    for (const auto &[key, value] : m_fields)
        object.insert(key, value);
    return object;
}
