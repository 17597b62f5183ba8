#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A registry entry that holds one value and tells its observers when it is replaced.
class ValueProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by the provider registry")
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit ValueProvider(QVariant initial, QObject *parent = nullptr) : QObject(parent), m_value(std::move(initial))
    {
    }
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value)
    {
        if (value == m_value)
            return;
        m_value = value;
        Q_EMIT valueChanged();
    }

Q_SIGNALS:
    void valueChanged();

private:
    QVariant m_value;
};
