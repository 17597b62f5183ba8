/*
 * Serves interface texts from in-memory tables built out of `languageRows()`, keyed by the Kurdish
 * wording. A controller points at the table in use; a translator installed in the application
 * reads it through that controller for each lookup, so switching language means moving one pointer
 * and asking the attached engines to evaluate their texts again. Startup and the settings choice
 * both end in `apply()`, the one place that changes table, code and direction together.
 */
#include "core/services/language.h"

#include "core/registry/provider_registry.h"
#include "core/services/language_tables.h"
#include "core/services/preferences_store.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace {
const QString kLangKey = QStringLiteral("lang");

// A null `column` maps every key to itself, which is how the Kurdish table is made. Should a key
// occur twice, the later row's wording wins while `keys` lists both.
TranslationTable buildTable(const QString &code, QString LanguageRow::*column)
{
    QStringList keys;
    QHash<QString, QString> values;
    for (const LanguageRow &row : languageRows()) {
        keys << row.key;
        values.insert(row.key, column ? row.*column : row.key);
    }
    return TranslationTable(code, keys, values);
}
} // namespace

TranslationTable::TranslationTable(QString code, QStringList keys, QHash<QString, QString> values)
    : m_code(std::move(code)), m_keys(std::move(keys)), m_values(std::move(values))
{
}

std::optional<QString> TranslationTable::value(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

QString TranslationTable::lookup(const QString &key) const
{
    return value(key).value_or(key);
}

const TranslationTable &Language::kurdish()
{
    // Built on first use and kept for the program's life, so `apply()` can hold its address and
    // compare tables by pointer.
    static const TranslationTable table = buildTable(QStringLiteral("kurdish"), nullptr);
    return table;
}

const TranslationTable &Language::english()
{
    static const TranslationTable table = buildTable(QStringLiteral("english"), &LanguageRow::english);
    return table;
}

const TranslationTable &Language::arabic()
{
    static const TranslationTable table = buildTable(QStringLiteral("arabic"), &LanguageRow::arabic);
    return table;
}

const TranslationTable &Language::forCode(const QString &code)
{
    if (code == QLatin1String("arabic"))
        return arabic();
    if (code == QLatin1String("english"))
        return english();
    return kurdish();
}

// Answers qsTr() from the current table; a text the table lacks is shown as written.
class LanguageController::Translator : public QTranslator
{
public:
    explicit Translator(const LanguageController *owner) : m_owner(owner) {}
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        const QString key = QString::fromUtf8(sourceText);
        // A null string tells Qt that this translator has no answer, so it falls back to the
        // source text. Context and plural count play no part in the lookup.
        return m_owner->language().value(key).value_or(QString());
    }
    // The base class judges by loaded translation files, and none is loaded here.
    bool isEmpty() const override { return false; }

private:
    const LanguageController *m_owner;
};

LanguageController::LanguageController(QObject *parent) : QObject(parent), m_table(&Language::kurdish())
{
    if (QCoreApplication::instance()) {
        m_translator = new Translator(this);
        QCoreApplication::installTranslator(m_translator);
    }
}

LanguageController::~LanguageController()
{
    if (m_translator) {
        // The controller may outlive the application object, and then there is nothing to remove
        // the translator from.
        if (QCoreApplication::instance())
            QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
    }
}

LanguageController *LanguageController::create(QQmlEngine *qml, QJSEngine *)
{
    auto *self = languageProvider();
    // Without this the QML engine would delete the shared object along with itself.
    QQmlEngine::setObjectOwnership(self, QQmlEngine::CppOwnership);
    self->attachEngine(qml);
    return self;
}

void LanguageController::attachEngine(QQmlEngine *engine)
{
    if (engine && !m_engines.contains(engine))
        m_engines.append(engine);
}

void LanguageController::apply(const QString &code)
{
    const TranslationTable &table = Language::forCode(code);
    const Qt::LayoutDirection direction = table.code() == QLatin1String("english") ? Qt::LeftToRight : Qt::RightToLeft;
    // Compared before the members are overwritten. The first `apply("kurdish")` still counts as a
    // change: table and direction match the initial ones, but `m_code` is empty.
    const bool same = m_table == &table && m_code == table.code() && m_direction == direction;
    m_table = &table;
    m_code = table.code();
    m_direction = direction;
    if (same)
        return;
    // The new table must be in place by now, because retranslating reads it at once. Engines
    // already destroyed leave null pointers.
    for (const auto &engine : std::as_const(m_engines)) {
        if (engine)
            engine->retranslate();
    }
    Q_EMIT changed();
}

const TranslationTable &LanguageController::initLang(PreferencesStore &store)
{
    apply(store.getString(kLangKey).value_or(QStringLiteral("kurdish")));
    return language();
}

const TranslationTable &LanguageController::updateLang(PreferencesStore &store, const QString &code)
{
    store.setString(kLangKey, code);
    apply(code);
    return language();
}

void LanguageController::updateLang(const QString &code)
{
    updateLang(*preferencesProvider(), code);
}

LanguageController *languageProvider()
{
    return ProviderRegistry::instance().entry<LanguageController>("languageProvider",
                                                                  [] { return new LanguageController(nullptr); });
}
