#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTranslator>
#include <QtQml/qqmlregistration.h>

#include <optional>

class PreferencesStore;
class QQmlEngine;
class QJSEngine;

// One translation table: the Kurdish wording of a text → its wording in one language.
class TranslationTable
{
public:
    TranslationTable(QString code, QStringList keys, QHash<QString, QString> values);

    QString code() const { return m_code; }
    // The stored translation, or nothing when the key is not in the table.
    std::optional<QString> value(const QString &key) const;
    // What a page shows: the translation, or the key itself when the table lacks it.
    QString lookup(const QString &key) const;
    const QStringList &keys() const { return m_keys; }
    int size() const { return int(m_keys.size()); }

private:
    QString m_code;
    QStringList m_keys;
    QHash<QString, QString> m_values;
};

namespace Language {
const TranslationTable &kurdish();
const TranslationTable &english();
const TranslationTable &arabic();
// The table for a language code; any unexpected code gives the Kurdish table.
const TranslationTable &forCode(const QString &code);
} // namespace Language

// The language in use: its table, its code (`currentLanguage`) and the text direction.
// QML sees it as `Lang`; texts in QML are written with qsTr() in their Kurdish wording and
// are looked up in the current table through a translator, so every binding redraws when
// the language changes.
class LanguageController : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Lang)
    QML_SINGLETON
    Q_PROPERTY(QString currentLanguage READ currentLanguage NOTIFY changed)
    Q_PROPERTY(bool rtl READ isRtl NOTIFY changed)
    Q_PROPERTY(bool checkEnglish READ checkEnglish NOTIFY changed)
    Q_PROPERTY(Qt::LayoutDirection textDirection READ textDirection NOTIFY changed)
public:
    // Not default-constructible, so that QML uses the registry's instance through create().
    explicit LanguageController(QObject *parent);
    ~LanguageController() override;

    static LanguageController *create(QQmlEngine *qml, QJSEngine *js);

    // `currentLanguage`: empty until the first load.
    QString currentLanguage() const { return m_code; }
    const TranslationTable &language() const { return *m_table; }
    Qt::LayoutDirection textDirection() const { return m_direction; }
    bool isRtl() const { return m_direction == Qt::RightToLeft; }
    bool checkEnglish() const { return m_direction == Qt::LeftToRight; }

    Q_INVOKABLE QString t(const QString &key) const { return m_table->lookup(key); }

    // Reads "lang" from the store and applies it.
    const TranslationTable &initLang(PreferencesStore &store);
    // Stores `code` under "lang", then applies it (an unexpected code applies Kurdish).
    const TranslationTable &updateLang(PreferencesStore &store, const QString &code);
    // The settings page's choice: stores `code` under "lang" in the process's store and applies it.
    Q_INVOKABLE void updateLang(const QString &code);
    // Applies a language without storing it.
    void apply(const QString &code);

    // Engines whose bindings are re-evaluated when the language changes.
    void attachEngine(QQmlEngine *engine);

Q_SIGNALS:
    void changed();

private:
    class Translator;
    const TranslationTable *m_table;
    QString m_code;
    Qt::LayoutDirection m_direction = Qt::RightToLeft;
    QList<QPointer<QQmlEngine>> m_engines;
    Translator *m_translator = nullptr;
};

// The registry entry: the language in use, for the whole process.
LanguageController *languageProvider();
