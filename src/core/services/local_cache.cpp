/*
 * Keeps a list in the preferences store as one compact JSON text and parses it back on reading,
 * refusing text that does not hold an array.
 */
#include "core/services/local_cache.h"

#include "core/services/preferences_store.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace LocalCache {

void storeList(PreferencesStore &store, const QString &key, const QJsonArray &list)
{
    store.setString(key, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

void storeText(PreferencesStore &store, const QString &key, const QByteArray &text)
{
    store.setString(key, QString::fromUtf8(text));
}

QJsonArray readList(const PreferencesStore &store, const QString &key)
{
    const std::optional<QString> text = store.getString(key);
    // An entry of another kind and a failed read end here too, as getString gives nullopt for
    // both; only text that was found can throw.
    if (!text)
        return {};
    return listOfText(*text, key);
}

QJsonArray listOfText(const QString &text, const QString &key)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error("cached list \"" + key.toStdString() +
                                 "\" is not valid JSON: " + error.errorString().toStdString());
    // Valid JSON may still be an object: {"a":1} parses without an error and is refused here.
    if (!document.isArray())
        throw std::runtime_error("cached list \"" + key.toStdString() + "\" is not a JSON array");
    return document.array();
}

} // namespace LocalCache
