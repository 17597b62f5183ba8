// Start-up against its floor: the time from process start to the first frame of the program's
// window (offscreen), and its peak memory, each set against a bare Qt Quick window that shows one
// Kurdish text (bench-startup-floor). The two start in turn, round after round, so that the
// machine's drift falls on both alike; the ratios are of the medians, and of each round.
//   bench-startup [--runs N] [--against OTHER]
//   bench-startup --child [--at-frame]   (one start of the program; --at-frame quits at its first
//   frame, to profile what runs before it)
// --against measures OTHER's program too, in the same rounds (OTHER is another build's
// bench-startup, e.g. that of an earlier commit), so that two versions are compared in one run.
#include "bench_runner.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QQuickWindow>
#include <QTextStream>

#include <algorithm>

namespace {
struct Member {
    QString name;
    QString program;
    QStringList arguments;
    QList<double> times;
    QList<long> peaks;
};

QString ms(double value)
{
    return QString::number(value, 'f', 1);
}

QString mib(double kb)
{
    return QString::number(kb / 1024.0, 'f', 1);
}

double medianPeak(const Member &m)
{
    QList<double> peaks;
    for (long p : m.peaks)
        peaks << double(p);
    return Bench::median(peaks);
}
} // namespace

int main(int argc, char *argv[])
{
    if (Bench::isChild(argc, argv)) {
        // --at-frame: quit at the first frame, without the linger (to profile what comes before it).
        const bool atFrame =
            std::any_of(argv, argv + argc, [](const char *a) { return qstrcmp(a, "--at-frame") == 0; });
        return Bench::runChild(argc, argv, [atFrame](QQuickWindow *window) {
            QObject::connect(
                window, &QQuickWindow::frameSwapped, window,
                [atFrame] { Bench::reportReadyAndQuit(atFrame ? 0 : 300); }, Qt::SingleShotConnection);
        });
    }
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList arguments = app.arguments();
    const int rounds = arguments.contains(QStringLiteral("--runs")) ? Bench::runsAsked(arguments) : 10;
    const QStringList child{QStringLiteral("--child")};

    QList<Member> members{
        {QStringLiteral("floor"), QStringLiteral(TOVREL_STARTUP_FLOOR_PATH), {}, {}, {}},
        {QStringLiteral("program"), QCoreApplication::applicationFilePath(), child, {}, {}},
    };
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--against")); at > 0) {
        const QString other = arguments.value(at + 1);
        if (!QFileInfo(other).isExecutable()) {
            out << "bench-startup: --against needs another build's bench-startup\n";
            return 2;
        }
        members.append({QStringLiteral("against"), other, child, {}, {}});
    }

    // A start of each, not counted: the files they read are then in the page cache for all.
    for (const Member &m : std::as_const(members))
        Bench::runOnce(m.program, m.arguments);

    for (int round = 0; round < rounds; ++round) {
        out << "round " << round + 1 << ':';
        // Each round begins with the next member, so that none always follows the same one.
        for (qsizetype k = 0; k < members.size(); ++k) {
            Member &m = members[(round + k) % members.size()];
            const std::optional<Bench::Run> run = Bench::runOnce(m.program, m.arguments);
            if (!run) {
                out << "\n" << m.name << " did not reach its first frame\n";
                return 1;
            }
            m.times << run->readyMs;
            m.peaks << run->peakKb;
        }
        for (const Member &m : std::as_const(members))
            out << ' ' << m.name << ' ' << ms(m.times.last()) << " ms";
        out << '\n';
        out.flush();
    }

    const Member &floor = members[0];
    out << "first frame, " << rounds << " rounds (median, fastest-slowest; peak memory median):\n";
    for (const Member &m : std::as_const(members)) {
        const auto [lo, hi] = std::minmax_element(m.times.cbegin(), m.times.cend());
        out << "  " << m.name.leftJustified(8) << ms(Bench::median(m.times)) << " ms (" << ms(*lo) << '-' << ms(*hi)
            << "); " << mib(medianPeak(m)) << " MiB\n";
    }
    for (qsizetype k = 1; k < members.size(); ++k) {
        const Member &m = members[k];
        QList<double> perRound;
        for (int r = 0; r < rounds; ++r)
            perRound << m.times[r] / floor.times[r];
        const auto [lo, hi] = std::minmax_element(perRound.cbegin(), perRound.cend());
        out << "  " << m.name << " / floor: time "
            << QString::number(Bench::median(m.times) / Bench::median(floor.times), 'f', 2) << " (rounds "
            << QString::number(*lo, 'f', 2) << '-' << QString::number(*hi, 'f', 2) << "), memory "
            << QString::number(medianPeak(m) / medianPeak(floor), 'f', 2) << " (aim: at most 1.5 and 1.3)\n";
    }
    return 0;
}
