// Time from process start to the first frame of the program's window (offscreen), and peak memory.
//   bench-startup [--runs N]
#include "app/my_app.h"
#include "app/providers.h"
#include "app/startup.h"
#include "bench_runner.h"
#include "core/services/paths.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovrelPlugin)

namespace {
int child(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Startup::prepare();
    QGuiApplication app(argc, argv);
    QTemporaryDir scratch;
    Paths::setRoot(scratch.path());
    Startup::initialize();
    int status = 0;
    {
        QQmlApplicationEngine engine;
        Startup::configureEngine(engine);
        engine.load(Startup::rootUrl());
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        if (!window)
            return 1;
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &app,
            [] {
                Bench::reportReadyAndQuit();
                myAppProvider()->init();
            },
            Qt::SingleShotConnection);
        status = app.exec();
    }
    ProviderRegistry::reset();
    return status;
}
} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--child") == 0)
            return child(argc, argv);
    }
    QCoreApplication app(argc, argv);
    const int at = app.arguments().indexOf(QStringLiteral("--runs"));
    const int runs = at > 0 ? app.arguments().value(at + 1).toInt() : 9;
    return Bench::runParent(QStringLiteral("first frame"), std::max(1, runs), {QStringLiteral("--child")});
}
