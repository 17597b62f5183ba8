/*
 * Supplies the fixed tables behind the settings page and the lookup that ties a stored code to its
 * row.
 */
#include "features/settings/settings_records.h"

#include "core/network/app_config.h"

// Built anew on each call, with the addresses read from AppConfig then. QColor ignores the alpha
// byte of these numbers and is opaque.
QList<SocialLinkEntity> socialLinks()
{
    return {
        {QStringLiteral("ئێمە لە فەیسبوک"), QStringLiteral("facebook.svg"), QColor(0xFF1976D2),
         AppConfig::facebookUrl()},
        {QStringLiteral("ئێمە لە تیلیگرام"), QStringLiteral("telegram.svg"), QColor(0xFF64B5F6),
         AppConfig::telegramUrl()},
        {QStringLiteral("ئێمە لە یوتیوب"), QStringLiteral("youtube.svg"), QColor(Qt::red), AppConfig::youtubeUrl()},
    };
}

const QList<SettingsChoice> &themeModeChoices()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<SettingsChoice> choices = {
        {QStringLiteral("سیستەم"), QStringLiteral("system")},
        {QStringLiteral("دۆخی ڕوناک"), QStringLiteral("light")},
        {QStringLiteral("دۆخی تاریک"), QStringLiteral("dark")},
    };
    return choices;
}

const QList<SettingsChoice> &languageChoices()
{
    static const QList<SettingsChoice> choices = {
        {QStringLiteral("کوردی"), QStringLiteral("kurdish")},
        {QStringLiteral("عەرەبی"), QStringLiteral("arabic")},
        {QStringLiteral("ئینگلیزی"), QStringLiteral("english")},
    };
    return choices;
}

// An exact, case-sensitive match: in the mode table "dark" gives 2 and "Dark" gives -1, as does an
// empty list.
int choiceIndex(const QList<SettingsChoice> &choices, const QString &value)
{
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (choices[i].value == value)
            return int(i);
    }
    return -1;
}
