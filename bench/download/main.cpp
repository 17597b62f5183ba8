// A large volume from the stand-in service on loopback through the program's download client
// (as the queue fetches volumes: resumable), against `curl -o` of the same address in the same
// run (curl's file then synced to the disk, as the client does before it places a volume): both throughputs, their
// ratio, and the client's peak memory above its idle. Then the same volume from a service that cuts the connection 10
// times: the share of its bytes fetched twice.
//   bench-download [--size-mb N] [--runs N]

#include "core/network/api_client.h"
#include "features/downloads/download_client.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#include <unistd.h>

namespace {
// This process's resident memory in kB ("VmRSS"), 0 where it cannot be read.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("size-mb"), QStringLiteral("size of the volume"), QStringLiteral("N"), QStringLiteral("100")});
    parser.addOption(
        {QStringLiteral("runs"), QStringLiteral("downloads of each kind"), QStringLiteral("N"), QStringLiteral("3")});
    parser.process(app);
    const int sizeMb = parser.value(QStringLiteral("size-mb")).toInt();
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    QTextStream out(stdout);

    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (QStringLiteral(TOVREL_SERVICE_PATH).isEmpty() || curl.isEmpty()) {
        out << "bench-download: needs the stand-in service and curl\n";
        return 1;
    }
    QTemporaryDir dir;
    QProcess service;
    service.start(QStringLiteral(TOVREL_SERVICE_PATH), {QStringLiteral("--port"), QStringLiteral("0"),
                                                        QStringLiteral("--pdf-size-mb"), QString::number(sizeMb)});
    if (!service.waitForStarted() || !service.waitForReadyRead(10000))
        return 1;
    const QByteArray port = service.readLine().trimmed().mid(5);
    const QUrl base(QStringLiteral("http://127.0.0.1:%1/public/api/").arg(QString::fromLatin1(port)));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/files/books/1.pdf").arg(QString::fromLatin1(port)));

    // The volume is drawn in the background after start-up: wait until it is served whole.
    {
        ApiClient client(base);
        QCoro::waitFor(client.post(QStringLiteral("getSections")));
        QProcess head;
        head.start(curl, {QStringLiteral("-s"), QStringLiteral("-o"), dir.filePath(QStringLiteral("warm.pdf")),
                          url.toString()});
        head.waitForFinished(120000);
        QFile::remove(dir.filePath(QStringLiteral("warm.pdf")));
    }

    QList<double> ours, theirs, theirsUnsynced;
    long peakAbove = 0;
    qint64 bytes = 0;
    for (int run = 0; run < runs; ++run) {
        // curl first and ours second on odd runs, the other way round on even ones.
        for (int turn = 0; turn < 2; ++turn) {
            const bool mine = (turn == 0) == (run % 2 == 0);
            const QString target = dir.filePath(mine ? QStringLiteral("ours.pdf") : QStringLiteral("curl.pdf"));
            QFile::remove(target);
            QElapsedTimer clock;
            if (mine) {
                DownloadClient client;
                const long idle = residentKb();
                long peak = idle;
                QObject::connect(&client, &DownloadClient::progress, &client,
                                 [&peak] { peak = std::max(peak, residentKb()); });
                clock.start();
                const auto outcome = QCoro::waitFor(client.fetchResumable(url, target));
                const double seconds = clock.nsecsElapsed() / 1e9;
                if (outcome != DownloadClient::Outcome::Done) {
                    out << "bench-download: the client's download failed\n";
                    return 1;
                }
                ours << QFileInfo(target).size() / seconds;
                peakAbove = std::max(peakAbove, peak - idle);
                bytes = QFileInfo(target).size();
            } else {
                QProcess process;
                clock.start();
                process.start(curl, {QStringLiteral("-s"), QStringLiteral("-o"), target, url.toString()});
                process.waitForFinished(300000);
                theirsUnsynced << QFileInfo(target).size() / (clock.nsecsElapsed() / 1e9);
                // The client puts a volume in its place only once it is on the disk; curl leaves
                // that to the system. The fair pair is curl's file made as durable.
                QFile written(target);
                if (written.open(QIODevice::ReadWrite))
                    ::fsync(written.handle());
                const double seconds = clock.nsecsElapsed() / 1e9;
                theirs << QFileInfo(target).size() / seconds;
            }
        }
    }
    service.terminate();
    service.waitForFinished();

    // The same volume cut 10 times: each try goes on from what the .part file holds.
    const int cuts = 10;
    const qint64 cutEvery = bytes / (cuts + 1);
    QProcess cutting;
    cutting.start(QStringLiteral(TOVREL_SERVICE_PATH),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--pdf-size-mb"),
                   QString::number(sizeMb), QStringLiteral("--cut-after"),
                   QStringLiteral("books/1.pdf=%1x%2").arg(cutEvery).arg(cuts)});
    if (!cutting.waitForStarted() || !cutting.waitForReadyRead(10000))
        return 1;
    const QByteArray cutPort = cutting.readLine().trimmed().mid(5);
    const QUrl cutUrl(QStringLiteral("http://127.0.0.1:%1/files/books/1.pdf").arg(QString::fromLatin1(cutPort)));
    {
        // The volume is drawn on its first request; this one is cut as well.
        ApiClient client(QUrl(QStringLiteral("http://127.0.0.1:%1/public/api/").arg(QString::fromLatin1(cutPort))));
        QCoro::waitFor(client.post(QStringLiteral("getSections")));
    }
    const QString cutTarget = dir.filePath(QStringLiteral("cut.pdf"));
    DownloadClient cutClient;
    int tries = 0;
    DownloadClient::Outcome cutOutcome = DownloadClient::Outcome::Failed;
    while (cutOutcome != DownloadClient::Outcome::Done && tries < 3 * cuts) {
        ++tries;
        cutOutcome = QCoro::waitFor(cutClient.fetchResumable(cutUrl, cutTarget));
    }
    cutting.terminate();
    cutting.waitForFinished();
    if (cutOutcome != DownloadClient::Outcome::Done || QFileInfo(cutTarget).size() != bytes) {
        out << "bench-download: the cut download did not end whole\n";
        return 1;
    }
    const double twice = 100.0 * double(cutClient.fetchedBytes() - bytes) / double(bytes);

    const double mbOurs = median(ours) / (1024 * 1024);
    const double mbCurl = median(theirs) / (1024 * 1024);
    out << QStringLiteral("volume: %1 MB, %2 runs each (medians)\n")
               .arg(bytes / (1024.0 * 1024.0), 0, 'f', 1)
               .arg(runs);
    out << QStringLiteral("download client: %1 MB/s\n").arg(mbOurs, 0, 'f', 1);
    out << QStringLiteral("curl -o + fsync: %1 MB/s (curl -o alone: %2 MB/s)\n")
               .arg(mbCurl, 0, 'f', 1)
               .arg(median(theirsUnsynced) / (1024 * 1024), 0, 'f', 1);
    // Each run's pair ran back to back: the median of their ratios stands up best to a busy machine.
    QList<double> ratios;
    for (qsizetype i = 0; i < ours.size() && i < theirs.size(); ++i)
        ratios << ours.at(i) / theirs.at(i);
    out << QStringLiteral("ratio:           %1 of the medians, %2 the median of the runs' ratios (aim: at least 0.9)\n")
               .arg(mbOurs / mbCurl, 0, 'f', 2)
               .arg(median(ratios), 0, 'f', 2);
    out << QStringLiteral("peak memory above idle: %1 MB (aim: under 30)\n").arg(peakAbove / 1024.0, 0, 'f', 1);
    out << QStringLiteral("cut %1 times: %2 tries, %3 % of the volume fetched twice (aim: under 2 %)\n")
               .arg(cuts)
               .arg(tries)
               .arg(twice, 0, 'f', 2);
    return 0;
}
