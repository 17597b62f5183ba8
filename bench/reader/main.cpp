// The built-in reader on long volumes: the stand-in service draws a 300-page and a 2,000-page
// Kurdish volume, which are downloaded into the library. Measures, in the program's window
// (offscreen, 1280x800, software renderer):
//   - opening each from Tool.pages.openVolume to its first page drawn on screen (median of runs,
//     each a fresh reader), against `mutool draw` of the same page at the same size, the whole
//     process (MuPDF's tools, when installed), in alternating rounds; and how many times the
//     first page was drawn on each opening;
//   - turning to the next page once it is drawn (the page key to the next frame), and the first
//     turn to a page not drawn yet;
//   - peak memory after scrolling through the whole (last) volume, and the most times one page
//     was drawn meanwhile.
//   bench-reader [--pages N[,N...]] [--runs N]
#include "app/providers.h"
#include "app/startup.h"
#include "bench_runner.h"
#include "core/registry/provider_registry.h"
#include "core/services/paths.h"
#include "features/my_books/my_book_database.h"
#include "features/my_books/my_book_providers.h"
#include "features/reader/reader_page_image.h"
#include "features/reader/reader_page_model.h"

#include <QCommandLineParser>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {
// Every page picture below `item`, through the visual tree (the view's rows are not its
// QObject children).
void collectPageImages(QQuickItem *item, QList<ReaderPageImage *> &found)
{
    if (auto *image = qobject_cast<ReaderPageImage *>(item))
        found.append(image);
    for (QQuickItem *child : item->childItems())
        collectPageImages(child, found);
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Runs an event loop until `done` holds (checked every millisecond), at most `limitMs`. It is a
// loop of its own, as the program's is: items the views let go of are deleted in it.
bool waitFor(const std::function<bool()> &done, int limitMs = 20000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The page of `page` on screen, drawn; null until then.
ReaderPageImage *drawnPage(QQuickWindow *window, int page)
{
    QList<ReaderPageImage *> images;
    collectPageImages(window->contentItem(), images);
    for (ReaderPageImage *image : images) {
        if (image->page() == page && image->drawn() && image->isVisible())
            return image;
    }
    return nullptr;
}

int pageItemCount(QQuickWindow *window)
{
    QList<ReaderPageImage *> images;
    collectPageImages(window->contentItem(), images);
    return int(images.size());
}

// Downloads the stand-in service's volume of `pages` pages to `path`, as the program would.
bool downloadVolume(int pages, const QString &path)
{
    QProcess service;
    service.start(QStringLiteral(TOVREL_SERVICE_PATH), {QStringLiteral("--port"), QStringLiteral("0"),
                                                        QStringLiteral("--volume-pages"), QString::number(pages)});
    if (!service.waitForStarted() || !service.waitForReadyRead(5000))
        return false;
    const QByteArray port = service.readLine().trimmed().split(' ').value(1);
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(
        QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/files/books/1.pdf").arg(QString::fromLatin1(port)))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    const bool ok =
        reply->error() == QNetworkReply::NoError && file.open(QIODevice::WriteOnly) && file.write(reply->readAll()) > 0;
    reply->deleteLater();
    service.terminate();
    service.waitForFinished(3000);
    return ok;
}

// Waits for the next frame the window draws.
void nextFrame(QQuickWindow *window)
{
    QEventLoop frame;
    QObject::connect(window, &QQuickWindow::frameSwapped, &frame, &QEventLoop::quit, Qt::SingleShotConnection);
    QTimer::singleShot(2000, &frame, &QEventLoop::quit);
    window->update();
    frame.exec();
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    if (!qEnvironmentVariableIsSet("TOVREL_PDF_ENGINE"))
        qputenv("TOVREL_PDF_ENGINE", TOVREL_PDF_ENGINE_PATH);
    Startup::prepare();
    QGuiApplication app(argc, argv);
    Startup::initialize();

    QCommandLineParser parser;
    QCommandLineOption pagesOption(QStringLiteral("pages"),
                                   QStringLiteral("Pages of the volumes (3 to 2000, by commas)."),
                                   QStringLiteral("n,..."), QStringLiteral("300,2000"));
    QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Openings measured."), QStringLiteral("n"),
                                  QStringLiteral("9"));
    parser.addOptions({pagesOption, runsOption});
    parser.process(app);
    QList<int> sizes;
    for (const QString &count : parser.value(pagesOption).split(QLatin1Char(',')))
        sizes << std::clamp(count.toInt(), 3, 2000);
    const int runs = std::clamp(parser.value(runsOption).toInt(), 1, 100);
    QTextStream out(stdout);

    QTemporaryDir scratch;
    Paths::setRoot(scratch.path());

    QQmlApplicationEngine engine;
    Startup::configureEngine(engine);
    engine.load(Startup::rootUrl());
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    window->resize(1280, 800);
    wait(500);

    // The program's own way in: Tool.pages.openVolume, as a tap on a card calls it.
    QQmlComponent bridge(&engine);
    bridge.setData(
        "import QtQuick\nimport Tovrel\nQtObject {\n"
        "function openVolume(id, path) { Providers.secPdf.value = true; return Tool.pages.openVolume(id, path) }\n"
        "function close() { Tool.popGator() }\n}\n",
        QUrl(QStringLiteral("qrc:/Tovrel/bench/reader.qml")));
    std::unique_ptr<QObject> opener(bridge.create());
    if (!opener) {
        out << bridge.errorString() << "\n";
        return 1;
    }
    const QString mutool = QStandardPaths::findExecutable(QStringLiteral("mutool"));
    if (mutool.isEmpty())
        out << "mutool (Debian's mupdf-tools, scripts/install-deps --bench) is not installed: no comparison with MuPDF"
            << Qt::endl;

    QQuickItem *page = nullptr;
    int pages = 0;
    const auto closePage = [&] {
        if (!page)
            return;
        QMetaObject::invokeMethod(opener.get(), "close");
        const QPointer<QQuickItem> closing(page);
        waitFor([&] { return !closing; });
        page = nullptr;
    };
    for (const int volumePages : sizes) {
        closePage();
        pages = volumePages;
        const QString pdf = Paths::dataDir() + QStringLiteral("/books/1-%1.pdf").arg(pages);
        if (!downloadVolume(pages, pdf)) {
            out << "the volume could not be downloaded\n";
            return 1;
        }
        auto record = std::make_shared<MyBookEntity>();
        record->bookId = 1;
        record->name = QStringLiteral("بەرگێکی درێژ");
        record->language = QStringLiteral("کوردی");
        record->pageNumber = pages;
        record->createdAt = QDateTime::currentDateTimeUtc();
        record->filePath = pdf;
        QCoro::waitFor(databaseProvider()->createBook(record));

        // Opening: from the call to the first page on screen; mutool's whole process between
        // two openings, drawing that page at the size the reader drew it.
        QList<double> openTimes;
        QList<double> mutoolTimes;
        QList<int> firstPageDraws;
        qint64 longestTurn = 0; // of the window's thread while a volume opens, in microseconds
        for (int run = 0; run <= runs; ++run) {
            closePage();
            // A timer every millisecond: the longest time between two of its turns is the
            // longest the window's thread was held by anything (a frame drawn included).
            QElapsedTimer turn;
            QTimer ticks;
            ticks.setTimerType(Qt::PreciseTimer);
            ticks.setInterval(1);
            QObject::connect(&ticks, &QTimer::timeout, [&] {
                if (run > 0)
                    longestTurn = std::max(longestTurn, turn.nsecsElapsed() / 1000);
                turn.restart();
            });
            turn.start();
            ticks.start();
            QElapsedTimer clock;
            clock.start();
            QVariant opened;
            QMetaObject::invokeMethod(opener.get(), "openVolume", Q_RETURN_ARG(QVariant, opened),
                                      Q_ARG(QVariant, record->id), Q_ARG(QVariant, pdf));
            page = opened.value<QQuickItem *>();
            ReaderPageImage *first = nullptr;
            if (!page || !waitFor([&] { return (first = drawnPage(window, 0)) != nullptr; })) {
                out << "the volume did not open\n";
                return 1;
            }
            nextFrame(window);
            const double openMs = msSince(clock);
            ticks.stop();
            const QSize drawn(qRound(first->width()), qRound(first->height()));
            wait(300); // whatever the opening still does (the pages' sizes) is over
            auto *model = page->property("model").value<ReaderPageModel *>();
            firstPageDraws << (model ? model->renderer()->drawCounts().value(0) : 0);
            if (run == 0)
                continue; // the first run warms the file cache and the QML caches
            openTimes << openMs;
            if (!mutool.isEmpty()) {
                QElapsedTimer tool;
                tool.start();
                QProcess draw;
                draw.start(mutool, {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"),
                                    QStringLiteral("pam"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                    QStringLiteral("-w"), QString::number(drawn.width()), QStringLiteral("-h"),
                                    QString::number(drawn.height()), pdf, QStringLiteral("1")});
                if (draw.waitForFinished(10000) && draw.exitCode() == 0)
                    mutoolTimes << msSince(tool);
            }
        }
        const double openMedian = median(openTimes);
        out << pages << " pages: open to the first page drawn (1280x800, software renderer): median "
            << QString::number(openMedian, 'f', 1) << " ms, slowest "
            << QString::number(*std::max_element(openTimes.cbegin(), openTimes.cend()), 'f', 1) << " ms over "
            << openTimes.size() << " runs";
        if (!mutoolTimes.isEmpty()) {
            out << "; mutool draw of that page, whole process: median " << QString::number(median(mutoolTimes), 'f', 1)
                << " ms; ratio " << QString::number(openMedian / median(mutoolTimes), 'f', 2);
        }
        out << "; first page drawn " << *std::max_element(firstPageDraws.cbegin(), firstPageDraws.cend())
            << " time(s) at most per opening; the window's longest turn while opening "
            << QString::number(longestTurn / 1000.0, 'f', 1) << " ms; peak memory " << Bench::peakMemoryKb() / 1024
            << " MB" << Qt::endl;
    }
    auto *vm = page->property("model").value<ReaderPageModel *>();

    // Turning pages: the first turn to each page draws it; turning back and forth between
    // drawn pages measures the turn itself.
    QList<double> firstTurns;
    QList<double> drawnTurns;
    const int turnPages = std::min(pages - 1, 40);
    for (int p = 1; p <= turnPages; ++p) {
        QElapsedTimer clock;
        clock.start();
        QMetaObject::invokeMethod(page, "goToPage", Q_ARG(QVariant, p));
        if (!waitFor([&] { return drawnPage(window, p) != nullptr; }, 5000))
            break;
        nextFrame(window);
        firstTurns << msSince(clock);
    }
    // Back and forth over the first few pages, whose pictures the cache holds.
    for (int round = 0; round < 5; ++round) {
        for (int p = 1; p <= std::min(turnPages, 4); ++p) {
            QMetaObject::invokeMethod(page, "goToPage", Q_ARG(QVariant, p - 1));
            nextFrame(window);
            QElapsedTimer clock;
            clock.start();
            QMetaObject::invokeMethod(page, "goToPage", Q_ARG(QVariant, p));
            nextFrame(window);
            if (drawnPage(window, p))
                drawnTurns << msSince(clock);
        }
    }
    out << "turn to a page not drawn yet (to its frame): median " << QString::number(median(firstTurns), 'f', 1)
        << " ms over " << firstTurns.size() << " pages" << Qt::endl;
    out << "turn to a drawn page (to the next frame): median " << QString::number(median(drawnTurns), 'f', 1)
        << " ms, slowest "
        << QString::number(drawnTurns.isEmpty() ? 0 : *std::max_element(drawnTurns.cbegin(), drawnTurns.cend()), 'f', 1)
        << " ms over " << drawnTurns.size() << " turns; peak memory " << Bench::peakMemoryKb() / 1024 << " MB"
        << Qt::endl;

    // The whole volume read through, page by page, each page drawn before the next (within a
    // time budget, so that a slow machine still gets its figures).
    QElapsedTimer reading;
    reading.start();
    int read = 0;
    for (int p = 0; p < pages && reading.elapsed() < 45000; ++p) {
        QMetaObject::invokeMethod(page, "goToPage", Q_ARG(QVariant, p));
        if (waitFor([&] { return drawnPage(window, p) != nullptr; }, 5000))
            ++read;
    }
    wait(200);
    out << "read through " << read << " of " << pages << " pages drawn in " << reading.elapsed() / 1000
        << " s; pictures cached: " << (vm ? vm->renderer()->cachedBytes() / (1024 * 1024) : 0)
        << " MB; page items alive: " << pageItemCount(window) << Qt::endl;
    if (vm) {
        int most = 0;
        for (const int count : vm->renderer()->drawCounts())
            most = std::max(most, count);
        out << "renders per page while reading through: at most " << most << "; the first page "
            << vm->renderer()->drawCounts().value(0) << Qt::endl;
    }
    out << "peak memory: " << Bench::peakMemoryKb() / 1024 << " MB" << Qt::endl;
    delete window;
    ProviderRegistry::reset();
    return 0;
}
