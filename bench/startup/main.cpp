// Time from process start to the first frame of the program's window (offscreen), and peak memory.
//   bench-startup [--runs N]
#include "bench_runner.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovrelPlugin)

int main(int argc, char *argv[])
{
    if (Bench::isChild(argc, argv)) {
        return Bench::runChild(argc, argv, [](QQuickWindow *window) {
            QObject::connect(
                window, &QQuickWindow::frameSwapped, window, [] { Bench::reportReadyAndQuit(); },
                Qt::SingleShotConnection);
        });
    }
    QCoreApplication app(argc, argv);
    return Bench::runParent(QStringLiteral("first frame"), Bench::runsAsked(app.arguments()),
                            {QStringLiteral("--child")});
}
