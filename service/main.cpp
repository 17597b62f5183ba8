// tovrel-library-service: a stand-in for the library's web service, for development and tests.
// See README.md next to this file.

#include "artwork.h"
#include "catalog.h"
#include "files.h"
#include "library.h"
#include "options.h"
#include "server.h"

#include <QGuiApplication>

#include <cstdio>
#include <thread>

#ifndef TOVREL_SERVICE_FONT_DIR
// An empty default keeps the build working when no font directory is defined; chooseFont() is
// handed it together with --font.
#define TOVREL_SERVICE_FONT_DIR ""
#endif

int main(int argc, char *argv[])
{
    // The service draws pictures but never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString message;
    bool helpWanted = false;
    const auto parsed = parseOptions(app.arguments(), message, helpWanted);
    if (!parsed) {
        std::fprintf(helpWanted ? stdout : stderr, "%s\n", qPrintable(message));
        if (!helpWanted)
            std::fprintf(stderr, "Try --help.\n");
        return helpWanted ? 0 : 2;
    }
    const Options options = *parsed;

    Library::Settings settings;
    settings.pageSize = options.pageSize;
    settings.supportDelayMs = options.supportDelayMs;
    settings.staffChatterMs = options.staffChatterMs;
    Library library(buildCatalog(options.sections), settings);
    const Artwork artwork(chooseFont(options.fontFile, QStringLiteral(TOVREL_SERVICE_FONT_DIR)));
    FileStore files(library, artwork, options.pdfSizeMb, options.volumePages);
    // Holds references to the options, library and files, not copies, so all three are declared
    // before it and destroyed after it.
    Server server(options, library, files);

    // Binding comes before the base URL is built: with --port 0 the real port is known only now.
    const int port = server.bind();
    if (port <= 0) {
        std::fprintf(stderr, "cannot listen on %s port %d\n", qPrintable(options.host), options.port);
        return 1;
    }
    // Every file link in the answers points back at this address.
    const QString host =
        options.host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(options.host) : options.host;
    const QString base = QStringLiteral("http://%1:%2").arg(host).arg(port);
    library.setBaseUrl(base.toStdString());

    std::printf("port %d\napi %s/public/api/\n", port, qPrintable(base));
    // Stdout is buffered when it is a pipe; without the flush a program waiting for the port line
    // could hang.
    std::fflush(stdout);

    // run() blocks, so it gets its own thread. If it returns while the event loop runs, the queued
    // call ends that loop on the main thread with status 1.
    std::thread http([&] {
        server.run();
        QMetaObject::invokeMethod(
            &app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    });
    files.prepareBigVolume();
    const int rc = app.exec();
    // stop() makes run() return; without it join() would wait forever.
    server.stop();
    http.join();
    return rc;
}
