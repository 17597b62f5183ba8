/*
 * Gives the settings page its texts, choices and colours, and passes the reader's choices on to
 * the shared language, theme and PDF switch holders. The constructor takes the starting values
 * from the language controller and the preferences; the choose methods update the model's own
 * fields and then the shared state. Label keys are kept instead of translated texts, so a
 * changed() signal is enough for the page to read its wording again in another language.
 */
#include "features/settings/settings_page_model.h"

#include "core/network/app_config.h"
#include "core/network/web_address.h"
#include "core/services/hijri.h"
#include "core/services/language.h"
#include "core/services/preferences_store.h"
#include "core/services/stored_switch.h"
#include "core/services/theme_state.h"
#include "core/services/themes.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcSettings, "tovrel.settings")

namespace {
QVariantList choiceList(const QList<SettingsChoice> &choices)
{
    QVariantList list;
    for (const SettingsChoice &c : choices)
        list.append(QVariantMap{{QStringLiteral("labelKey"), c.labelKey}, {QStringLiteral("value"), c.value}});
    return list;
}

// Gives an empty string for a value that is not offered; init() relies on this to notice an
// unexpected stored mode.
QString labelOf(const QList<SettingsChoice> &choices, const QString &value)
{
    const int i = choiceIndex(choices, value);
    return i < 0 ? QString() : choices[i].labelKey;
}
} // namespace

SettingsPageModel::SettingsPageModel(QObject *parent)
    : QObject(parent), m_modeKey(labelOf(themeModeChoices(), QStringLiteral("system")))
{
    LanguageController *lang = languageProvider();
    m_languageCode = lang->currentLanguage();
    if (choiceIndex(::languageChoices(), m_languageCode) < 0)
        m_languageCode = QStringLiteral("kurdish"); // not loaded yet: the Kurdish table is in use
    // Forwarded as the model's own signal because the mode, language and Hijri texts are looked up
    // through the controller at each read.
    connect(lang, &LanguageController::changed, this, &SettingsPageModel::changed);
    connect(themeStateProvider(), &ThemeState::isDarkChanged, this, &SettingsPageModel::panelColorChanged);
    init();
}

void SettingsPageModel::init()
{
    const QString mode = preferencesProvider()->getString(QStringLiteral("mode")).value_or(QStringLiteral("system"));
    const QString key = labelOf(themeModeChoices(), mode);
    if (key.isEmpty())
        return;
    // Only the label follows the stored mode. m_modeIndex stays at -1, so a stored "dark" is shown
    // as text while no entry counts as chosen.
    m_modeKey = key;
    Q_EMIT changed();
}

QString SettingsPageModel::modeText() const
{
    return languageProvider()->t(m_modeKey);
}

QString SettingsPageModel::languageText() const
{
    return languageProvider()->t(labelOf(::languageChoices(), m_languageCode));
}

QVariantList SettingsPageModel::modeChoices() const
{
    return choiceList(themeModeChoices());
}

QVariantList SettingsPageModel::languageChoices() const
{
    return choiceList(::languageChoices());
}

QVariantList SettingsPageModel::socialLinks() const
{
    QVariantList list;
    for (const SocialLinkEntity &link : ::socialLinks()) {
        list.append(QVariantMap{{QStringLiteral("labelKey"), link.labelKey},
                                {QStringLiteral("icon"), link.icon},
                                {QStringLiteral("color"), link.color},
                                {QStringLiteral("url"), link.url}});
    }
    return list;
}

QString SettingsPageModel::hijriText() const
{
    const std::optional<HijriDate> date = hijriDate(QDate::currentDate());
    if (!date)
        return {};
    // Marks of the page's direction keep the order year / month / day: the leading digits
    // alone would set the line left to right, and left to right the day would join the
    // Arabic month name and swap places with it.
    const QChar mark = languageProvider()->isRtl() ? QChar(0x200F) : QChar(0x200E);
    // For year 1446, month 9, day 5 the parts are: mark, "1446 / ", the name from
    // hijriMonthName(9), mark, " / 5". The second mark stands between the month name and the day.
    return mark + QString::number(date->year) + QStringLiteral(" / ") + hijriMonthName(date->month) + mark +
           QStringLiteral(" / ") + QString::number(date->day);
}

QColor SettingsPageModel::panelColor() const
{
    if (!themeStateProvider()->isDark())
        return QColor(0xFFEEEEEE);
    // A copy of the theme's colour, so lowering the opacity to 30 percent leaves the theme itself
    // unchanged.
    QColor color = darkTheme().scheme.primary;
    color.setAlphaF(0.3f);
    return color;
}

void SettingsPageModel::chooseMode(const QString &value)
{
    // Settled before anything else is derived, so label, index and stored mode agree: an unknown
    // value ends as "system" in all three.
    const QString mode = ThemeState::isModeCode(value) ? value : QStringLiteral("system");
    m_modeKey = labelOf(themeModeChoices(), mode);
    m_modeIndex = choiceIndex(themeModeChoices(), mode);
    themeStateProvider()->chooseThemeMode(mode);
    Q_EMIT changed();
}

void SettingsPageModel::chooseLanguage(const QString &code)
{
    // Set before updateLang(), because the controller's signal is forwarded and languageText()
    // must already see the new code by then.
    if (choiceIndex(::languageChoices(), code) >= 0)
        m_languageCode = code;
    // Stores the code and applies it; every page bound to the language redraws.
    languageProvider()->updateLang(m_languageCode);
    Q_EMIT changed();
}

bool SettingsPageModel::openLink(int index) const
{
    const QList<SocialLinkEntity> links = ::socialLinks();
    if (index < 0 || index >= links.size())
        return false;
    const QUrl &url = links[index].url;
    // openUrl() would pass other schemes, such as file addresses, to the desktop's handlers as
    // well, so the address is checked first.
    if (!WebAddress::isWeb(url)) {
        qCWarning(lcSettings) << "the deployment's address for" << links[index].icon << "is not a web address";
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool SettingsPageModel::builtInReader()
{
    return AppConfig::builtInReader();
}

void SettingsPageModel::setSecondPdf(bool on)
{
    // The model keeps no copy of the switch, so there is no changed() to emit here.
    secPdfProvider()->store(*preferencesProvider(), on);
}

void SettingsPageModel::setPdfDark(bool on)
{
    secPdfDarkProvider()->store(*preferencesProvider(), on);
}
