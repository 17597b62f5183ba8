#include "app/my_app.h"

#include "app/providers.h"
#include "core/registry/provider_registry.h"
#include "core/services/language.h"
#include "core/services/preferences_store.h"

#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcApp, "tovrel.app")

namespace {
const QString kModeKey = QStringLiteral("mode");
}

MyApp::MyApp(QObject *parent) : QObject(parent)
{
    connect(&m_brightness, &PlatformBrightness::changed, this, &MyApp::rebuild);
    rebuild();
}

MyApp *MyApp::create(QQmlEngine *, QJSEngine *)
{
    MyApp *self = myAppProvider();
    QQmlEngine::setObjectOwnership(self, QQmlEngine::CppOwnership);
    return self;
}

QString MyApp::modeName(ThemeMode mode)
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

void MyApp::init()
{
    PreferencesStore *store = preferencesProvider();
    const QString mode = store->getString(kModeKey).value_or(QStringLiteral("system"));
    languageProvider()->initLang(*store);
    secPdfProvider()->setValue(store->getBool(QStringLiteral("pdf")).value_or(false));
    secPdfDarkProvider()->setValue(store->getBool(QStringLiteral("pdfDark")).value_or(false));
    allNotifProvider()->setValue(store->getBool(QStringLiteral("notif")).value_or(true));
    bookNotifProvider()->setValue(store->getBool(QStringLiteral("notifBook")).value_or(true));
    postNotifProvider()->setValue(store->getBool(QStringLiteral("notifPost")).value_or(true));
    if (!applyMode(mode)) {
        qCDebug(lcApp) << "unexpected stored theme mode; the theme follows the system";
        applyMode(QStringLiteral("system"));
    }
}

bool MyApp::applyMode(const QString &mode)
{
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

void MyApp::toggleTheme()
{
    setMode(m_mode == ThemeMode::Light ? ThemeMode::Dark : ThemeMode::Light);
    setDark(m_mode == ThemeMode::Dark);
    preferencesProvider()->setString(kModeKey, m_dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

void MyApp::chooseThemeMode(const QString &mode)
{
    // Only the three codes are ever stored: a choice without one (no value, a label) is system.
    const QString chosen = isModeCode(mode) ? mode : QStringLiteral("system");
    preferencesProvider()->setString(kModeKey, chosen);
    applyMode(chosen);
}

bool MyApp::isModeCode(const QString &mode)
{
    return mode == QLatin1String("system") || mode == QLatin1String("light") || mode == QLatin1String("dark");
}

void MyApp::setMode(ThemeMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT themeNotifierChanged();
    rebuild();
}

void MyApp::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT isDarkChanged();
}

void MyApp::rebuild()
{
    if (m_mode == ThemeMode::System)
        setDark(m_brightness.isDark());
}
