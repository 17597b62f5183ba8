#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

// One of the library's social-media pages as the settings page lists it.
struct SocialLinkEntity {
    QString labelKey; // Kurdish wording, looked up when shown
    QString icon;     // a picture of assets/images
    QColor color;
    QUrl url;
    friend bool operator==(const SocialLinkEntity &, const SocialLinkEntity &) = default;
};

// Facebook, Telegram and YouTube, in this order, at the deployment's addresses.
QList<SocialLinkEntity> socialLinks();

// Only web addresses are handed to the browser.

// One entry of a drop-down field: its label (Kurdish wording) and the code it stands for.
struct SettingsChoice {
    QString labelKey;
    QString value;
    friend bool operator==(const SettingsChoice &, const SettingsChoice &) = default;
};

// The theme modes in the order the field lists them: system, light, dark.
const QList<SettingsChoice> &themeModeChoices();
// The languages in the order the field lists them: Kurdish, Arabic, English.
const QList<SettingsChoice> &languageChoices();
// The position of `value` in `choices`, or -1.
int choiceIndex(const QList<SettingsChoice> &choices, const QString &value);
