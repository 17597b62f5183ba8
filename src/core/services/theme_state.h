#pragma once

#include "core/services/platform_brightness.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class PreferencesStore;
class QQmlEngine;
class QJSEngine;

// The theme the program shows: the chosen mode (`themeNotifier`: system, light or dark, stored
// under "mode") and whether the colours are dark, which follows the platform while the mode is
// system. QML's `ThemeState` is the registry's instance (the home header's theme button).
class ThemeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ThemeMode themeNotifier READ themeNotifier NOTIFY themeNotifierChanged)
public:
    enum class ThemeMode { System, Light, Dark };
    Q_ENUM(ThemeMode)

    // No default constructor: QML would make a second instance of its own with it (Qt 6.4
    // prefers a default constructor to create()), and the home button would then turn a theme
    // that nothing shows.
    explicit ThemeState(QObject *parent);
    static ThemeState *create(QQmlEngine *, QJSEngine *);

    ThemeMode themeNotifier() const { return m_mode; }
    bool isDark() const { return m_dark; }
    PlatformBrightness &platformBrightness() { return m_brightness; }

    // Applies the stored "mode"; an unexpected stored text leaves the theme following the system.
    void load(const PreferencesStore &store);
    // Light ⇄ dark (system becomes light); stores "mode".
    Q_INVOKABLE void toggleTheme();
    // "system", "light" or "dark": stores it under "mode" and applies it. Any other text
    // chooses "system".
    void chooseThemeMode(const QString &mode);

    static QString modeName(ThemeMode mode);
    // "system", "light" or "dark".
    static bool isModeCode(const QString &mode);

Q_SIGNALS:
    void themeNotifierChanged();
    void isDarkChanged();

private:
    // Applies a stored or chosen mode text; an unexpected text changes nothing.
    bool applyMode(const QString &mode);
    void setMode(ThemeMode mode);
    void setDark(bool dark);
    // Follows the platform while the mode is system.
    void rebuild();

    ThemeMode m_mode = ThemeMode::System;
    bool m_dark = false;
    PlatformBrightness m_brightness;
};

// The one theme state, a registry entry.
ThemeState *themeStateProvider();
