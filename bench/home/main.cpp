// Time from process start to the home tab's catalogue drawn (sections and slider pictures),
// against the stand-in library service on loopback; peak memory; and the window thread's longest
// turn from the first frame to the catalogue drawn. With --sections N, rounds of the sample
// catalogue and of one of N sections alternate, and the two are set side by side: the ratio of
// their times and the memory each further section's card adds.
//   bench-home [--runs N] [--sections N]
#include "bench_runner.h"
#include "core/services/rounded_image.h"
#include "core/services/turn_timer.h"

#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

#include <memory>
#include <vector>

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
            auto *turns = new TurnTimer(window);
            QObject::connect(
                window, &QQuickWindow::frameSwapped, turns, [turns] { turns->restart(); }, Qt::SingleShotConnection);
            // Once the catalogue is complete, the next frame shows it.
            auto *poll = new QTimer(window);
            QObject::connect(poll, &QTimer::timeout, window, [poll, window, turns] {
                if (!catalogueDrawn(window))
                    return;
                poll->stop();
                QObject::connect(
                    window, &QQuickWindow::frameSwapped, window,
                    [turns] { Bench::reportReadyAndQuit(300, [turns] { return turns->longestMs(); }); },
                    Qt::SingleShotConnection);
                window->update();
            });
            poll->start(5);
        });
    }
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int runs = Bench::runsAsked(arguments);
    const qsizetype sectionsAt = arguments.indexOf(QStringLiteral("--sections"));
    const int sections = sectionsAt > 0 ? arguments.value(sectionsAt + 1).toInt() : 0;

    // One service of the sample catalogue, and one of `sections` sections when asked.
    std::vector<std::unique_ptr<QProcess>> services;
    QList<QByteArray> bases;
    for (const QStringList &options :
         sections > 0 ? QList<QStringList>{{}, {QStringLiteral("--sections"), QString::number(sections)}}
                      : QList<QStringList>{{}}) {
        auto service = std::make_unique<QProcess>();
        service->start(QStringLiteral(TOVREL_SERVICE_PATH),
                       QStringList{QStringLiteral("--port"), QStringLiteral("0")} + options);
        if (!service->waitForStarted() || !service->waitForReadyRead(5000)) {
            QTextStream(stderr) << "the stand-in library service did not start\n";
            return 1;
        }
        const QByteArray port = service->readLine().trimmed().split(' ').value(1);
        bases << "http://127.0.0.1:" + port + "/public/api/";
        services.push_back(std::move(service));
    }
    const auto stop = [&] {
        for (const auto &service : services) {
            service->terminate();
            service->waitForFinished();
        }
    };
    // Warm the service's own picture drawing, so that the runs measure the program.
    for (const QByteArray &base : std::as_const(bases)) {
        qputenv("TOVREL_API_BASE", base);
        QProcess warm;
        warm.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        warm.waitForFinished(30000);
    }
    if (sections <= 0) {
        qputenv("TOVREL_API_BASE", bases.first());
        const int status = Bench::runParent(QStringLiteral("home catalogue"), runs, {QStringLiteral("--child")});
        stop();
        return status;
    }

    // Alternating rounds, so that the machine's load weighs on both alike.
    QTextStream out(stdout);
    Bench::Runs sample;
    Bench::Runs many;
    for (int i = 0; i < runs; ++i) {
        for (int kind = 0; kind < 2; ++kind) {
            qputenv("TOVREL_API_BASE", bases.at(kind));
            const std::optional<Bench::Run> run =
                Bench::runOnce(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
            if (!run) {
                out << "run " << i + 1 << " did not finish\n";
                stop();
                return 1;
            }
            (kind == 0 ? sample : many)
                .add(*run, QStringLiteral("run %1, %2: ")
                               .arg(i + 1)
                               .arg(kind == 0 ? QStringLiteral("sample") : QString::number(sections)));
        }
    }
    stop();
    constexpr int kSampleSections = 12;
    out << sample.summary(QStringLiteral("home catalogue, %1 sections").arg(kSampleSections)) << "\n";
    out << many.summary(QStringLiteral("home catalogue, %1 sections").arg(sections)) << "\n";
    out << "ratio of the medians: "
        << QString::number(Bench::median(many.readyMs) / Bench::median(sample.readyMs), 'f', 2)
        << "; peak memory per further section card: "
        << QString::number(double(many.peakKb - sample.peakKb) / std::max(1, sections - kSampleSections), 'f', 1)
        << " KB\n";
    return 0;
}
