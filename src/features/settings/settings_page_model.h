#pragma once

#include "features/settings/settings_records.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The settings page's state, made afresh each time the tab is shown: the theme mode and the
// language the fields show, what they offer, the social links and today's Hijri date.
class SettingsPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The translation of the mode's name, shown by the mode field.
    Q_PROPERTY(QString modeText READ modeText NOTIFY changed)
    // The chosen entry of the mode field; -1 (none) until the reader chooses one.
    Q_PROPERTY(int modeIndex READ modeIndex NOTIFY changed)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY changed)
    Q_PROPERTY(QString languageText READ languageText NOTIFY changed)
    Q_PROPERTY(int languageIndex READ languageIndex NOTIFY changed)
    // [{labelKey, value}] in the fields' order; the labels are looked up when shown.
    Q_PROPERTY(QVariantList modeChoices READ modeChoices CONSTANT)
    Q_PROPERTY(QVariantList languageChoices READ languageChoices CONSTANT)
    // [{labelKey, icon, color, url}]: Facebook, Telegram, YouTube.
    Q_PROPERTY(QVariantList socialLinks READ socialLinks CONSTANT)
    // Whether the switches of the program's own PDF reader are offered (a build without it has none).
    Q_PROPERTY(bool builtInReader READ builtInReader CONSTANT)
    // "year / month name / day" of today, read each time it is drawn, led by a mark of the
    // page's direction.
    Q_PROPERTY(QString hijriText READ hijriText NOTIFY changed)
    Q_PROPERTY(QColor panelColor READ panelColor NOTIFY panelColorChanged)
public:
    explicit SettingsPageModel(QObject *parent = nullptr);

    QString modeText() const;
    int modeIndex() const { return m_modeIndex; }
    QString languageCode() const { return m_languageCode; }
    QString languageText() const;
    int languageIndex() const { return choiceIndex(::languageChoices(), m_languageCode); }
    QVariantList modeChoices() const;
    QVariantList languageChoices() const;
    QVariantList socialLinks() const;
    QString hijriText() const;
    QColor panelColor() const;

    // Reads "mode" (absent: system) for the mode field; an unexpected text leaves it at system.
    void init();

    // The mode field's choice: stores it under "mode" and applies it at once. Without one of
    // the three codes (no value) the choice is "system".
    Q_INVOKABLE void chooseMode(const QString &value);
    // The language field's choice: stores it under "lang" and turns every page to it at once.
    // Without one of the three codes the current language is kept.
    Q_INVOKABLE void chooseLanguage(const QString &code);
    // Opens a social link in the web browser; false when there is no such link or its address
    // is not a web address.
    Q_INVOKABLE bool openLink(int index) const;
    // The two PDF switches: stored under "pdf" and "pdfDark" and applied at once.
    static bool builtInReader();
    Q_INVOKABLE void setSecondPdf(bool on);
    Q_INVOKABLE void setPdfDark(bool on);

Q_SIGNALS:
    void changed();
    void panelColorChanged();

private:
    QString m_modeKey;
    int m_modeIndex = -1;
    QString m_languageCode;
};
