/*
 * Runs a benchmark as a parent that starts fresh copies of a program and a child that opens the
 * real window offscreen and reports on itself. The two talk through the child's standard output:
 * "ready", whose arrival the parent times, then an optional "turn" and last "hwm" with the peak
 * memory. In the child, the caller's `arm` function decides when the work is done and should end
 * in reportReadyAndQuit, which also leaves the event loop. The parent gathers the runs and prints
 * their median and extremes.
 */
#include "bench_runner.h"

#include "app/my_app.h"
#include "app/providers.h"
#include "app/startup.h"
#include "core/registry/provider_registry.h"
#include "core/services/first_frame.h"
#include "core/services/language.h"
#include "core/services/paths.h"
#include "core/services/preferences_store.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

// Reads the kernel's own high-water mark, so a peak that has passed still counts. A line such as
// "VmHWM:   81234 kB" gives 81234; -1 means it could not be read.
long Bench::peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// User and system time of the calling thread alone, so two readings can be compared only when both
// are taken on the same thread. 1 s and 250,000 µs make 1250 ms; -1 means the call failed.
double Bench::threadCpuMs()
{
    rusage usage{};
    if (getrusage(RUSAGE_THREAD, &usage) != 0)
        return -1;
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void Bench::reportReadyAndQuit(int lingerMs, std::function<double()> longestTurnMs)
{
    std::fputs("ready\n", stdout);
    // Flushed at once because output to a pipe is buffered: held back, "ready" would reach the
    // parent late and lengthen the measured time.
    std::fflush(stdout);
    if (longestTurnMs)
        std::fprintf(stdout, "turn %.1f\n", longestTurnMs());
    // Memory is read after the linger, so a peak reached in that time is included. This needs a
    // running event loop, which the exit then ends.
    QTimer::singleShot(lingerMs, [] {
        std::fprintf(stdout, "hwm %ld\n", peakMemoryKb());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}

std::optional<Bench::Run> Bench::runOnce(const QString &program, const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(program, arguments);
    double readyMs = -1;
    QByteArray output;
    // Goes on after the child has ended while there is still output to read. Output is joined
    // before the search, so a "ready" split over two reads is found.
    while (child.state() != QProcess::NotRunning || child.bytesAvailable() > 0) {
        // Returns as soon as output comes; the 100 ms is just the longest wait before the time
        // limit is looked at again.
        child.waitForReadyRead(100);
        output += child.readAll();
        if (readyMs < 0 && output.contains("ready\n"))
            readyMs = double(timer.nsecsElapsed()) / 1e6;
        if (timer.elapsed() > 60000) {
            child.kill();
            break;
        }
        if (child.state() == QProcess::NotRunning && child.bytesAvailable() == 0)
            break;
    }
    child.waitForFinished();
    const qsizetype hwmAt = output.indexOf("hwm ");
    // A child that crashed or was killed early lacks one of the two marks and gives no run, while
    // a missing "turn" is reported as -1.
    if (readyMs < 0 || hwmAt < 0)
        return std::nullopt;
    const qsizetype turnAt = output.indexOf("turn ");
    return Run{readyMs, output.mid(hwmAt + 4).trimmed().split('\n').value(0).toLong(),
               turnAt < 0 ? -1 : output.mid(turnAt + 5).trimmed().split('\n').value(0).toDouble()};
}

void Bench::Runs::add(const Run &run, const QString &label)
{
    readyMs << run.readyMs;
    peakKb = std::max(peakKb, run.peakKb);
    longestTurnMs = std::max(longestTurnMs, run.longestTurnMs);
    QTextStream(stdout) << label << QString::number(run.readyMs, 'f', 1) << " ms\n";
}

QString Bench::Runs::summary(const QString &title) const
{
    // A sorted copy, so that the runs keep the order they were made in.
    QList<double> times = readyMs;
    std::sort(times.begin(), times.end());
    if (times.isEmpty())
        return title + QStringLiteral(": no runs");
    QString text = title + QStringLiteral(": median %1 ms (fastest %2, slowest %3, %4 runs); peak memory %5 MB")
                               .arg(median(times), 0, 'f', 1)
                               .arg(times.first(), 0, 'f', 1)
                               .arg(times.last(), 0, 'f', 1)
                               .arg(times.size())
                               .arg(double(peakKb) / 1024.0, 0, 'f', 1);
    if (longestTurnMs >= 0)
        text += QStringLiteral("; window thread's longest turn %1 ms").arg(longestTurnMs, 0, 'f', 1);
    return text;
}

double Bench::median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Stops at the first run that fails, without a summary. `childArguments` must make the program
// take its child's path, as --child does where main asks isChild.
int Bench::runParent(const QString &title, int runs, const QStringList &childArguments)
{
    QTextStream out(stdout);
    Runs all;
    for (int i = 0; i < runs; ++i) {
        const std::optional<Run> run = runOnce(QCoreApplication::applicationFilePath(), childArguments);
        if (!run) {
            out << title << ": run " << i + 1 << " did not finish\n";
            return 1;
        }
        all.add(*run, QStringLiteral("run %1: ").arg(i + 1));
    }
    out << all.summary(title) << "\n";
    return 0;
}

// Reads the raw arguments, so it can be asked before any application object exists.
bool Bench::isChild(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--child") == 0)
            return true;
    }
    return false;
}

int Bench::runsAsked(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--runs"));
    // indexOf gives -1 when the option is absent, hence the default of 9; a missing or unreadable
    // number becomes 0 and is raised to 1.
    return std::max(1, at > 0 ? arguments.value(at + 1).toInt() : 9);
}

int Bench::runChild(int argc, char *argv[], const std::function<void(QQuickWindow *)> &arm)
{
    // Must come before the QGuiApplication, which picks its platform as it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Startup::prepare();
    QGuiApplication app(argc, argv);
    QTemporaryDir scratch; // a cold start: no settings, no caches
    // Set before Startup::initialize and the engine's load, so that they find the empty folder.
    // `scratch` outlives the engine, and its folder is removed on return.
    Paths::setRoot(scratch.path());
    int status = 0;
    {
        // In the program's order: the root's QML loads while the fonts are prepared.
        QQmlApplicationEngine engine;
        Startup::configureEngine(engine);
        const auto preloading = Startup::preloadRoot(engine);
        Startup::initialize();
        FirstFrame::instance()->hold();
        engine.load(Startup::rootUrl());
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        if (!window)
            return 1;
        QObject::connect(
            window, &QQuickWindow::frameSwapped, myAppProvider(),
            [] {
                FirstFrame::instance()->shown();
                myAppProvider()->init();
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        // Called before the loop runs, so that handlers connected by `arm` can still catch the
        // first frame.
        arm(window);
        status = app.exec();
    }
    // After the engine is gone, whose QML may use the shared objects, and before the application
    // object goes.
    ProviderRegistry::reset();
    return status;
}
