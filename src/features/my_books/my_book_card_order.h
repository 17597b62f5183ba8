#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Puts the cards of a list view in the keyboard's order of their rows. A view adds the cards it
// makes, and keeps those it reuses, wherever they were among its content's children, and Tab
// follows that order: after a search or a deletion it would jump between cards at random.
class MyBookCardOrder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Orders the children of `content` that show a row (a non-negative "index" property) by
    // their row, each right after the one before it; the others stay where they are.
    Q_INVOKABLE static void arrange(QQuickItem *content);
};
