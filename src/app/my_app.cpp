/*
 * Passes the changes of the shared ThemeState on to QML as this object's own signals and loads the
 * stored settings. Construction just makes the connections; init() then applies language, switches
 * and theme from one preferences store.
 */
#include "app/my_app.h"

#include "app/providers.h"
#include "core/services/language.h"
#include "core/services/preferences_store.h"
#include "core/services/stored_switch.h"

#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcApp, "tovrel.app")

MyApp::MyApp(QObject *parent) : QObject(parent), m_theme(themeStateProvider())
{
    connect(m_theme, &ThemeState::themeNotifierChanged, this, &MyApp::themeNotifierChanged);
    connect(m_theme, &ThemeState::isDarkChanged, this, &MyApp::isDarkChanged);
}

MyApp *MyApp::create(QQmlEngine *, QJSEngine *)
{
    MyApp *self = myAppProvider();
    // Keeps the QML engine from deleting the registry's object.
    QQmlEngine::setObjectOwnership(self, QQmlEngine::CppOwnership);
    return self;
}

void MyApp::init()
{
    PreferencesStore *store = preferencesProvider();
    languageProvider()->initLang(*store);
    loadStoredSwitches(*store);
    m_theme->load(*store);
}
