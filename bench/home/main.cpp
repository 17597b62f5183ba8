// Time from process start to the home tab's catalogue drawn (sections and slider pictures),
// against the stand-in library service on loopback; and peak memory.
//   bench-home [--runs N]
#include "bench_runner.h"
#include "core/services/rounded_image.h"

#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

namespace {
void collectPictures(QQuickItem *item, QList<RoundedImage *> &pictures)
{
    if (auto *picture = qobject_cast<RoundedImage *>(item))
        pictures << picture;
    for (QQuickItem *child : item->childItems())
        collectPictures(child, pictures);
}

// The catalogue is up and none of its pictures is still loading.
bool catalogueDrawn(QQuickWindow *window)
{
    auto *catalogue = window->findChild<QQuickItem *>(QStringLiteral("homeCatalogue"));
    if (!catalogue)
        return false;
    QList<RoundedImage *> pictures;
    collectPictures(catalogue, pictures);
    return !pictures.isEmpty() && std::none_of(pictures.begin(), pictures.end(), [](RoundedImage *p) {
        return p->status() == RoundedImage::Loading || p->status() == RoundedImage::Null;
    });
}

} // namespace

int main(int argc, char *argv[])
{
    if (Bench::isChild(argc, argv)) {
        return Bench::runChild(argc, argv, [](QQuickWindow *window) {
            // Once the catalogue is complete, the next frame shows it.
            auto *poll = new QTimer(window);
            QObject::connect(poll, &QTimer::timeout, window, [poll, window] {
                if (!catalogueDrawn(window))
                    return;
                poll->stop();
                QObject::connect(
                    window, &QQuickWindow::frameSwapped, window, [] { Bench::reportReadyAndQuit(); },
                    Qt::SingleShotConnection);
                window->update();
            });
            poll->start(5);
        });
    }
    QCoreApplication app(argc, argv);
    const int runs = Bench::runsAsked(app.arguments());

    QProcess service;
    service.start(QStringLiteral(TOVREL_SERVICE_PATH), {QStringLiteral("--port"), QStringLiteral("0")});
    if (!service.waitForStarted() || !service.waitForReadyRead(5000)) {
        QTextStream(stderr) << "the stand-in library service did not start\n";
        return 1;
    }
    const QByteArray port = service.readLine().trimmed().split(' ').value(1);
    qputenv("TOVREL_API_BASE", "http://127.0.0.1:" + port + "/public/api/");
    // Warm the service's own picture drawing, so that the runs measure the program.
    {
        QProcess warm;
        warm.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        warm.waitForFinished(30000);
    }
    const int status = Bench::runParent(QStringLiteral("home catalogue"), runs, {QStringLiteral("--child")});
    service.terminate();
    service.waitForFinished();
    return status;
}
