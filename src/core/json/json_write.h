#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>

#include <utility>

// A JSON object whose keys are written in the order they are given (QJsonObject sorts its
// keys): stored records keep the order in which their format lists the keys.
class OrderedJson
{
public:
    OrderedJson(std::initializer_list<std::pair<QLatin1StringView, QJsonValue>> fields) : m_fields(fields) {}

    // The compact JSON text, keys in order.
    QByteArray text() const;
    // The same fields as an object (sorted by key).
    QJsonObject object() const;

    // "[a,b,…]" of each element's text, in list order.
    template <typename M> static QByteArray listText(const QList<M> &models)
    {
        QByteArray out = "[";
        for (qsizetype i = 0; i < models.size(); ++i) {
            if (i > 0)
                out += ',';
            out += models[i].toOrderedJson().text();
        }
        out += ']';
        return out;
    }

private:
    QList<std::pair<QLatin1StringView, QJsonValue>> m_fields;
};
