#pragma once

#include "core/json/json_write.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <stdexcept>

class PreferencesStore;

// The cache of the local data sources: a list is kept as one JSON array text under a fixed
// key of the preferences store, and each write replaces what was there.
namespace LocalCache {

// Written on the store's worker; readers of the store see it at once.
void storeList(PreferencesStore &store, const QString &key, const QJsonArray &list);

// The list under `key`; an empty list when the key was never written. Throws
// std::runtime_error when the stored text is not a JSON array.
QJsonArray readList(const PreferencesStore &store, const QString &key);
// The list a stored text holds (`key` names it in the error); throws as readList does.
QJsonArray listOfText(const QString &text, const QString &key);

// A list of records that name their keys' order (toOrderedJson) is written in that order.
void storeText(PreferencesStore &store, const QString &key, const QByteArray &text);

template <typename M> void storeModels(PreferencesStore &store, const QString &key, const QList<M> &models)
{
    if constexpr (requires(const M &m) { m.toOrderedJson(); }) {
        storeText(store, key, OrderedJson::listText(models));
        return;
    }
    QJsonArray list;
    for (const M &model : models)
        list.append(model.toJson());
    storeList(store, key, list);
}

// Every element of `list`, kept under `key`, read by M::fromJson. Throws std::runtime_error
// when an element is not a JSON object; whatever M::fromJson throws passes through.
template <typename M> QList<M> modelsOfList(const QJsonArray &list, const QString &key)
{
    QList<M> models;
    models.reserve(list.size());
    for (const QJsonValue &element : list) {
        if (!element.isObject())
            throw std::runtime_error("cached list \"" + key.toStdString() + "\" holds a value that is not an object");
        models.append(M::fromJson(element.toObject()));
    }
    return models;
}

// Throws as readList and modelsOfList do.
template <typename M> QList<M> readModels(const PreferencesStore &store, const QString &key)
{
    return modelsOfList<M>(readList(store, key), key);
}

} // namespace LocalCache
