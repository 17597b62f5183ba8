#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/platform_brightness.h"

class QQmlEngine;
class QJSEngine;

// The root of the user interface: it owns the theme mode (`themeNotifier`) and `isDark`,
// and loads the stored settings once the first frame is up.
class MyApp : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(ThemeMode themeNotifier READ themeNotifier NOTIFY themeNotifierChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString startupProblem READ startupProblem CONSTANT)
public:
    enum class ThemeMode { System, Light, Dark };
    Q_ENUM(ThemeMode)

    // Not default-constructible, so that QML uses the registry's instance through create().
    explicit MyApp(QObject *parent);
    static MyApp *create(QQmlEngine *, QJSEngine *);

    // `themeNotifier`: the theme mode the root applies.
    ThemeMode themeNotifier() const { return m_mode; }
    bool isDark() const { return m_dark; }
    QString title() const { return QStringLiteral("کتێبخانەی تۆڤرێل"); }
    PlatformBrightness &platformBrightness() { return m_brightness; }
    // A problem of the deployment settings that the reader must be told about at start, or empty.
    QString startupProblem() const { return m_startupProblem; }
    void setStartupProblem(const QString &problem) { m_startupProblem = problem; }

    // Loads "mode", "lang" and the five stored switches and applies them; an unexpected stored
    // "mode" leaves the theme following the system.
    void init();

    // The home header's theme button: light ⇄ dark (system becomes light); stores "mode".
    Q_INVOKABLE void toggleTheme();
    // The settings page's choice: "system", "light" or "dark"; stores it under "mode" and
    // applies it. Any other text chooses "system".
    Q_INVOKABLE void chooseThemeMode(const QString &mode);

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
    // What the root does on each rebuild: follow the platform while the mode is system.
    void rebuild();

    ThemeMode m_mode = ThemeMode::System;
    bool m_dark = false;
    QString m_startupProblem;
    PlatformBrightness m_brightness;
};
