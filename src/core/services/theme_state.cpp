/*
 * Holds the theme mode, derives from it whether the colours are dark, and keeps both in step with
 * the platform's brightness and the stored preference. A mode text, stored or chosen, goes through
 * applyMode(), which sets the mode and then the darkness; setMode() and setDark() signal only real
 * changes. While the mode is system, rebuild() takes the platform's brightness over whenever that
 * changes.
 */
#include "core/services/theme_state.h"

#include "core/registry/provider_registry.h"
#include "core/services/preferences_store.h"

#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcTheme, "tovrel.theme")

namespace {
const QString kModeKey = QStringLiteral("mode");
}

ThemeState::ThemeState(QObject *parent) : QObject(parent)
{
    connect(&m_brightness, &PlatformBrightness::changed, this, &ThemeState::rebuild);
    rebuild();
}

ThemeState *ThemeState::create(QQmlEngine *, QJSEngine *)
{
    ThemeState *self = themeStateProvider();
    // The registry's entry is shared with C++ callers; without this the QML engine would own what
    // create() returns and delete it along with itself.
    QQmlEngine::setObjectOwnership(self, QQmlEngine::CppOwnership);
    return self;
}

ThemeState *themeStateProvider()
{
    return ProviderRegistry::instance().entry<ThemeState>("themeStateProvider", [] { return new ThemeState(nullptr); });
}

void ThemeState::load(const PreferencesStore &store)
{
    const QString mode = store.getString(kModeKey).value_or(QStringLiteral("system"));
    if (!applyMode(mode)) {
        qCDebug(lcTheme) << "unexpected stored theme mode; the theme follows the system";
        applyMode(QStringLiteral("system"));
    }
}

QString ThemeState::modeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::Light:
        return QStringLiteral("light");
    case ThemeMode::Dark:
        return QStringLiteral("dark");
    case ThemeMode::System:
        break;
    }
    return QStringLiteral("system");
}

bool ThemeState::applyMode(const QString &mode)
{
    // The texts accepted here must stay the same as in isModeCode(): chooseThemeMode() stores what
    // that one accepts and does not look at the answer given here.
    if (mode == QLatin1String("system")) {
        setMode(ThemeMode::System);
        setDark(m_brightness.isDark());
    } else if (mode == QLatin1String("dark")) {
        setMode(ThemeMode::Dark);
        setDark(true);
    } else if (mode == QLatin1String("light")) {
        setMode(ThemeMode::Light);
        setDark(false);
    } else {
        return false;
    }
    return true;
}

void ThemeState::toggleTheme()
{
    // Any mode but light becomes light, so system turns to light even when the platform is light
    // already and no colour changes. The darkness is settled next, because the stored text is
    // picked from m_dark.
    setMode(m_mode == ThemeMode::Light ? ThemeMode::Dark : ThemeMode::Light);
    setDark(m_mode == ThemeMode::Dark);
    preferencesProvider()->setString(kModeKey, m_dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

void ThemeState::chooseThemeMode(const QString &mode)
{
    // Only the three codes are ever stored: a choice without one (no value, a label) is system.
    const QString chosen = isModeCode(mode) ? mode : QStringLiteral("system");
    preferencesProvider()->setString(kModeKey, chosen);
    applyMode(chosen);
}

bool ThemeState::isModeCode(const QString &mode)
{
    return mode == QLatin1String("system") || mode == QLatin1String("light") || mode == QLatin1String("dark");
}

void ThemeState::setMode(ThemeMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT themeNotifierChanged();
    rebuild();
}

void ThemeState::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT isDarkChanged();
}

void ThemeState::rebuild()
{
    if (m_mode == ThemeMode::System)
        setDark(m_brightness.isDark());
}
