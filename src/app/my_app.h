#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/services/theme_state.h"

class QQmlEngine;
class QJSEngine;

// The root of the user interface: QML's view of the theme (`themeNotifier`, `isDark`, kept by
// the core's ThemeState), and it loads the stored settings once the first frame is up.
class MyApp : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(ThemeState::ThemeMode themeNotifier READ themeNotifier NOTIFY themeNotifierChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString startupProblem READ startupProblem CONSTANT)
public:
    using ThemeMode = ThemeState::ThemeMode;

    // Not default-constructible, so that QML uses the registry's instance through create().
    explicit MyApp(QObject *parent);
    static MyApp *create(QQmlEngine *, QJSEngine *);

    // `themeNotifier`: the theme mode the root applies.
    ThemeMode themeNotifier() const { return m_theme->themeNotifier(); }
    bool isDark() const { return m_theme->isDark(); }
    QString title() const { return QStringLiteral("کتێبخانەی تۆڤرێل"); }
    PlatformBrightness &platformBrightness() { return m_theme->platformBrightness(); }
    // A problem of the deployment settings that the reader must be told about at start, or empty.
    QString startupProblem() const { return m_startupProblem; }
    void setStartupProblem(const QString &problem) { m_startupProblem = problem; }

    // Loads "mode", "lang" and the stored switches and applies them; an unexpected stored
    // "mode" leaves the theme following the system.
    void init();

    // Light ⇄ dark (system becomes light); stores "mode" (the home header's button goes to
    // ThemeState itself).
    Q_INVOKABLE void toggleTheme() { m_theme->toggleTheme(); }
    // The settings page's choice: "system", "light" or "dark"; stores it under "mode" and
    // applies it. Any other text chooses "system".
    Q_INVOKABLE void chooseThemeMode(const QString &mode) { m_theme->chooseThemeMode(mode); }

Q_SIGNALS:
    void themeNotifierChanged();
    void isDarkChanged();

private:
    ThemeState *m_theme;
    QString m_startupProblem;
};
