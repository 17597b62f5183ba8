// The built-in reader on a long volume: the stand-in service draws a 300-page Kurdish volume,
// which is downloaded into the library. Measures, in the program's window (offscreen, 1280x800,
// software renderer):
//   - opening it from Tool.pages.openVolume to its first page drawn on screen (median of runs,
//     each a fresh reader);
//   - turning to the next page once it is drawn (the page key to the next frame), and the first
//     turn to a page not drawn yet;
//   - peak memory after scrolling through the whole volume.
//   bench-reader [--pages N] [--runs N]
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
    QCommandLineOption pagesOption(QStringLiteral("pages"), QStringLiteral("Pages of the volume."), QStringLiteral("n"),
                                   QStringLiteral("300"));
    QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Openings measured."), QStringLiteral("n"),
                                  QStringLiteral("9"));
    parser.addOptions({pagesOption, runsOption});
    parser.process(app);
    const int pages = std::clamp(parser.value(pagesOption).toInt(), 3, 2000);
    const int runs = std::clamp(parser.value(runsOption).toInt(), 1, 100);
    QTextStream out(stdout);

    QTemporaryDir scratch;
    Paths::setRoot(scratch.path());

    // The volume, drawn by the stand-in service and downloaded as the program downloads it.
    QProcess service;
    service.start(QStringLiteral(TOVREL_SERVICE_PATH), {QStringLiteral("--port"), QStringLiteral("0"),
                                                        QStringLiteral("--volume-pages"), QString::number(pages)});
    if (!service.waitForStarted() || !service.waitForReadyRead(5000)) {
        out << "the stand-in library service did not start\n";
        return 1;
    }
    const QByteArray port = service.readLine().trimmed().split(' ').value(1);
    const QString pdf = Paths::dataDir() + QStringLiteral("/books/1-0.pdf");
    {
        QNetworkAccessManager network;
        QNetworkReply *reply = network.get(QNetworkRequest(
            QUrl(QStringLiteral("http://127.0.0.1:%1/files/books/1.pdf").arg(QString::fromLatin1(port)))));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        QFile file(pdf);
        if (reply->error() != QNetworkReply::NoError || !file.open(QIODevice::WriteOnly) ||
            file.write(reply->readAll()) <= 0) {
            out << "the volume could not be downloaded\n";
            return 1;
        }
        reply->deleteLater();
    }
    service.terminate();
    service.waitForFinished(3000);
    out << "volume: " << pages << " pages, " << QFileInfo(pdf).size() / 1024 << " kB" << Qt::endl;

    auto record = std::make_shared<MyBookEntity>();
    record->bookId = 1;
    record->name = QStringLiteral("بەرگێکی درێژ");
    record->language = QStringLiteral("کوردی");
    record->pageNumber = pages;
    record->createdAt = QDateTime::currentDateTimeUtc();
    record->filePath = pdf;
    QCoro::waitFor(databaseProvider()->createBook(record));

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
    bridge.setData("import QtQuick\nimport Tovrel\nQtObject {\n"
                   "function openVolume(id, path) { return Tool.pages.openVolume(id, path) }\n"
                   "function close() { Tool.popGator() }\n}\n",
                   QUrl(QStringLiteral("qrc:/Tovrel/bench/reader.qml")));
    std::unique_ptr<QObject> opener(bridge.create());
    if (!opener) {
        out << bridge.errorString() << "\n";
        return 1;
    }

    // Opening: from the call to the first page on screen.
    QList<double> openTimes;
    QQuickItem *page = nullptr;
    for (int run = 0; run <= runs; ++run) {
        if (page) {
            QMetaObject::invokeMethod(opener.get(), "close");
            const QPointer<QQuickItem> closing(page);
            waitFor([&] { return !closing; });
        }
        QElapsedTimer clock;
        clock.start();
        QVariant opened;
        QMetaObject::invokeMethod(opener.get(), "openVolume", Q_RETURN_ARG(QVariant, opened),
                                  Q_ARG(QVariant, record->id), Q_ARG(QVariant, pdf));
        page = opened.value<QQuickItem *>();
        if (!page || !waitFor([&] { return drawnPage(window, 0) != nullptr; })) {
            out << "the volume did not open\n";
            return 1;
        }
        nextFrame(window);
        if (run > 0) // the first run warms the file cache and the QML caches
            openTimes << msSince(clock);
    }
    auto *vm = page->property("model").value<ReaderPageModel *>();
    const long afterOpening = Bench::peakMemoryKb();
    out << "open to the first page drawn (1280x800, software renderer): median "
        << QString::number(median(openTimes), 'f', 1) << " ms, slowest "
        << QString::number(*std::max_element(openTimes.cbegin(), openTimes.cend()), 'f', 1) << " ms over "
        << openTimes.size() << " runs; peak memory " << afterOpening / 1024 << " MB" << Qt::endl;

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
    out << "peak memory: " << Bench::peakMemoryKb() / 1024 << " MB" << Qt::endl;
    delete window;
    ProviderRegistry::reset();
    return 0;
}
