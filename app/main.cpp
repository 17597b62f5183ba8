#include "app/command_line.h"
#include "app/desktop_platform.h"
#include "app/link_router.h"
#include "app/my_app.h"
#include "app/providers.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "core/network/app_config.h"
#include "core/registry/provider_registry.h"
#include "core/services/first_frame.h"
#include "core/services/language.h"
#include "core/services/preferences_store.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QThread>

Q_LOGGING_CATEGORY(lcLaunch, "tovrel.startup")

int main(int argc, char *argv[])
{
    Startup::prepare();
    QCoreApplication::setApplicationVersion(QStringLiteral(TOVREL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(TOVREL_APP_ID));

    // The command line is read before the application object exists: help, the version and
    // usage errors are answered without a display.
    const CommandLine command = CommandLine::parse(DesktopPlatform::arguments(argc, argv));
    switch (command.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        DesktopPlatform::print(command.text);
        return 0;
    case CommandLine::Action::UsageError:
        DesktopPlatform::print(command.text, true);
        return CommandLine::kUsageErrorStatus;
    case CommandLine::Action::Run:
        break;
    }
    for (const QString &argument : command.ignored)
        DesktopPlatform::print(QStringLiteral("tovrel: not a link, left alone: %1\n").arg(argument), true);
    const QUrl link = command.link;

    QGuiApplication app(argc, argv);
    DesktopPlatform::quitOnTerminationSignals();

    // While a program runs, a second launch never opens a window of its own: its link is
    // handed over, or refused with a message.
    SingleInstance instance;
    switch (instance.handOver(link)) {
    case SingleInstance::HandOver::Delivered:
        return 0;
    case SingleInstance::HandOver::Refused:
        return 1;
    case SingleInstance::HandOver::NobodyRunning:
        break;
    }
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

    int status = 0;
    {
        QQmlApplicationEngine engine;
        Startup::configureEngine(engine);
        // The window's QML loads on the engine's thread while this one prepares the fonts.
        const auto preloading = Startup::preloadRoot(engine);
        Startup::initialize();
        DesktopPlatform::registerLinkScheme();
        // A base URL that is not safe to use is refused: no request goes to it, and the reader is
        // told.
        if (const auto problem = AppConfig::problem(AppConfig::apiBase())) {
            qCritical().noquote() << "tovrel:" << *problem;
            myAppProvider()->setStartupProblem(*problem);
        }
        QObject::connect(
            &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
            Qt::QueuedConnection);
        FirstFrame::instance()->hold();
        engine.load(Startup::rootUrl());
        if (engine.rootObjects().isEmpty())
            return 1;
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());

        // The stored settings are read once the first frame is up; until then the defaults apply.
        // What the pages held back until then (their first requests) starts too. Both run after
        // the frame's own turn of the loop, not inside the render loop's signal.
        if (window) {
            QObject::connect(
                window, &QQuickWindow::frameSwapped, myAppProvider(),
                [] {
                    qCDebug(lcLaunch) << "first frame shown";
                    FirstFrame::instance()->shown();
                    myAppProvider()->init();
                },
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        } else {
            FirstFrame::instance()->shown();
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
