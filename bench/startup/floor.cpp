// The floor of the start-up benchmark: the least a Qt Quick program can show, one Kurdish text in
// a window of the Basic style, drawn the way the program draws offscreen. Prints "ready" at its
// first frame and "hwm <kB>" (its peak memory) a moment later, as the measured program does. It links
// nothing of the program, so that none of the program's own start-up runs in it.
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    visible: true
    width: 1280
    height: 800
    Text { anchors.centerIn: parent; text: "کتێبخانەی تۆڤرێل"; font.pixelSize: 24 }
}
)");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
            QTimer::singleShot(300, [] {
                QFile status(QStringLiteral("/proc/self/status"));
                status.open(QIODevice::ReadOnly);
                for (const QByteArray &line : status.readAll().split('\n')) {
                    if (line.startsWith("VmHWM:"))
                        std::printf("hwm %ld\n", line.mid(6).trimmed().split(' ').value(0).toLong());
                }
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        },
        Qt::SingleShotConnection);
    return app.exec();
}
