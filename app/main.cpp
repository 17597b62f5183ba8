#include "app/my_app.h"
#include "app/providers.h"
#include "app/startup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovrelPlugin)

int main(int argc, char *argv[])
{
    Startup::prepare();
    QGuiApplication app(argc, argv);
    Startup::initialize();

    int status = 0;
    {
    QQmlApplicationEngine engine;
    Startup::configureEngine(engine);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(Startup::rootUrl());
    if (engine.rootObjects().isEmpty())
        return 1;


    // The stored settings are read once the first frame is up; until then the defaults apply.
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst())) {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, myAppProvider(), [] { myAppProvider()->init(); },
            Qt::SingleShotConnection);
    }
    status = app.exec();
    }
    // Shared objects go before the application object does.
    ProviderRegistry::reset();
    return status;
}
