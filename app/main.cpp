#include "app/deep_links.h"
#include "app/my_app.h"
#include "app/providers.h"
#include "app/scheme_registration.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "core/network/app_config.h"
#include "core/registry/provider_registry.h"
#include "core/services/language.h"
#include "core/services/preferences_store.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QThread>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovrelPlugin)

int main(int argc, char *argv[])
{
    Startup::prepare();
    QGuiApplication app(argc, argv);

    // The first argument that is one of our links, if any.
    QUrl link;
    for (const QString &argument : app.arguments().mid(1)) {
        if (LinkRouter::isLink(argument)) {
            link = QUrl(argument);
            break;
        }
    }

    SingleInstance instance;
    if (instance.handOver(link))
        return 0;
    // A later launch's link comes here; it is delivered once the window's loop runs.
    QPointer<QQuickWindow> mainWindow;
    QObject::connect(&instance, &SingleInstance::linksWaiting, &app, [&mainWindow, &instance] {
        for (const QUrl &handed : instance.takeWaitingLinks()) {
            if (mainWindow) {
                mainWindow->showNormal();
                mainWindow->raise();
                mainWindow->requestActivate();
            }
            if (!handed.isEmpty())
                linkRouterProvider()->receive(handed);
        }
    });
    // The hand-over socket is served on a thread of its own, so that a second launch has its
    // answer at once even while the window is busy (starting up, laying out a long page); the
    // link itself waits for the window's loop.
    QThread instanceThread;
    instanceThread.setObjectName(QStringLiteral("single-instance"));
    instance.moveToThread(&instanceThread);
    instanceThread.start();
    QMetaObject::invokeMethod(
        &instance, [&instance] { instance.listen(); }, Qt::BlockingQueuedConnection);
    const auto stopServing = qScopeGuard([&instance, &instanceThread, &app] {
        // Back to this thread before its own ends, so that it closes where it lives.
        QMetaObject::invokeMethod(
            &instance, [&instance, &app] { instance.moveToThread(app.thread()); }, Qt::BlockingQueuedConnection);
        instanceThread.quit();
        instanceThread.wait();
    });

    Startup::initialize();
    SchemeRegistration::ensureRegistered();
    // A base URL that is not safe to use is refused: no request goes to it, and the reader is told.
    if (const auto problem = AppConfig::problem(AppConfig::apiBase())) {
        qCritical().noquote() << "tovrel:" << *problem;
        myAppProvider()->setStartupProblem(*problem);
    }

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
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());

        // The stored settings are read once the first frame is up; until then the defaults apply.
        if (window) {
            QObject::connect(
                window, &QQuickWindow::frameSwapped, myAppProvider(), [] { myAppProvider()->init(); },
                Qt::SingleShotConnection);
        }
        if (!link.isEmpty())
            linkRouterProvider()->receive(link);
        mainWindow = window;
        status = app.exec();
    }
    // Shared objects go before the application object does.
    ProviderRegistry::reset();
    return status;
}
