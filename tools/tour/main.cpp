// Renders the program's screens offscreen to PNG files:
//   OUT/<screen>-<language>-<theme>.png
// tovrel-tour [--out DIR] [--lang kurdish,english,arabic] [--theme light,dark] [--size WxH]
//             [--screens a,b,…] [--list] [--check] [--accessibility] [--tree]
// A screen fails when it is drawn with a QML warning or without one of the controls it must
// show; the tour then exits with status 1. --check draws and checks every screen without
// writing pictures. --accessibility also walks each screen's accessibility tree: a visible
// object that does something without a name, or a card that does not read its text, fails the
// screen. --tree prints each screen's tree.
#include "accessibility.h"
#include "app/my_app.h"
#include "app/providers.h"
#include "app/startup.h"
#include "core/registry/provider_registry.h"
#include "core/services/language.h"
#include "core/services/paths.h"
#include "core/services/preferences_store.h"
#include "core/services/theme_colors.h"
#include "screens.h"
#include "tour_service.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace {
// QML warnings printed while the screens were drawn: each is a screen drawn without something.
int g_qmlWarnings = 0;
QtMessageHandler g_previousHandler = nullptr;

void countQmlWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && Startup::qmlWarningPattern().match(text).hasMatch())
        ++g_qmlWarnings;
    g_previousHandler(type, context, text);
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs a screen's preparation, written in QML, against the root window.
bool prepare(QQmlEngine &engine, QObject *root, const TourScreen &screen)
{
    if (screen.script.isEmpty())
        return true;
    QQmlComponent component(&engine);
    component.setData(QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\nimport Tovrel\nQtObject {\n"
                                        "function run(root) {\n") +
                          screen.script.toUtf8() + QByteArrayLiteral("\n}\n}\n"),
                      QUrl(QStringLiteral("qrc:/Tovrel/tour/") + screen.name + QStringLiteral(".qml")));
    QObject *runner = component.create();
    if (!runner) {
        QTextStream(stderr) << screen.name << ": " << component.errorString() << '\n';
        return false;
    }
    runner->setParent(root);
    QMetaObject::invokeMethod(runner, "run", Q_ARG(QVariant, QVariant::fromValue(root)));
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The reader's PDF engine of this build, unless another is named.
    if (!qEnvironmentVariableIsSet("TOVREL_PDF_ENGINE"))
        qputenv("TOVREL_PDF_ENGINE", TOVREL_PDF_ENGINE_PATH);
    Startup::prepare();
    QGuiApplication app(argc, argv);
    g_previousHandler = qInstallMessageHandler(countQmlWarnings);
    Startup::initialize();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the program's screens to PNG files."));
    parser.addHelpOption();
    QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the pictures."),
                                 QStringLiteral("dir"), QStringLiteral("tour"));
    QCommandLineOption langOption(QStringLiteral("lang"), QStringLiteral("Languages, comma-separated."),
                                  QStringLiteral("codes"), QStringLiteral("kurdish,english"));
    QCommandLineOption themeOption(QStringLiteral("theme"), QStringLiteral("Themes, comma-separated."),
                                   QStringLiteral("themes"), QStringLiteral("light,dark"));
    QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Window size."), QStringLiteral("WxH"),
                                  QStringLiteral("1280x800"));
    QCommandLineOption screensOption(QStringLiteral("screens"), QStringLiteral("Screens, comma-separated."),
                                     QStringLiteral("names"));
    QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("List the screens and stop."));
    QCommandLineOption checkOption(QStringLiteral("check"),
                                   QStringLiteral("Check every screen's controls; write no pictures."));
    QCommandLineOption accessibilityOption(
        QStringLiteral("accessibility"),
        QStringLiteral("Check each screen's accessibility tree: names of what can be pressed, cards' texts."));
    QCommandLineOption treeOption(QStringLiteral("tree"), QStringLiteral("Print each screen's accessibility tree."));
    parser.addOptions({outOption, langOption, themeOption, sizeOption, screensOption, listOption, checkOption,
                       accessibilityOption, treeOption});
    parser.process(app);
    const bool checkAccessible = parser.isSet(accessibilityOption);
    const bool printTree = parser.isSet(treeOption);
    if (checkAccessible || printTree)
        activateAccessibility();

    const QList<TourScreen> all = tourScreens();
    if (parser.isSet(listOption)) {
        QTextStream out(stdout);
        for (const TourScreen &s : all)
            out << s.name << "  " << s.description << '\n';
        return 0;
    }

    const QStringList sizeParts = parser.value(sizeOption).split(QLatin1Char('x'));
    const QSize size = sizeParts.size() == 2 ? QSize(sizeParts[0].toInt(), sizeParts[1].toInt()) : QSize();
    if (size.width() < 200 || size.height() < 200) {
        QTextStream(stderr) << "--size wants WxH, e.g. 1280x800\n";
        return 2;
    }
    QList<TourScreen> chosen;
    if (parser.isSet(screensOption)) {
        for (const QString &name : parser.value(screensOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            auto it = std::find_if(all.begin(), all.end(), [&](const TourScreen &s) { return s.name == name; });
            if (it == all.end()) {
                QTextStream(stderr) << "no screen called " << name << " (see --list)\n";
                return 2;
            }
            chosen << *it;
        }
    } else {
        chosen = all;
    }

    // The tour keeps its settings and caches to itself.
    QTemporaryDir scratch;
    Paths::setRoot(scratch.path());
    const bool checkOnly = parser.isSet(checkOption);
    const QString outDir = QDir(parser.value(outOption)).absolutePath();
    if (!checkOnly)
        QDir().mkpath(outDir);

    // A service given from outside (./run) serves the screens that need no faults of their own.
    const QByteArray givenBase = qgetenv("TOVREL_API_BASE");
    const QByteArray givenSite = qgetenv("TOVREL_SITE_URL");
    TourService service;

    int failures = 0;
    for (const QString &lang : parser.value(langOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        for (const QString &theme : parser.value(themeOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            for (const TourScreen &screen : chosen) {
                const int warningsAtStart = g_qmlWarnings;
                QElapsedTimer took;
                took.start();
                // Every screen starts from fresh shared objects; stored settings and caches stay.
                ProviderRegistry::reset();
                qunsetenv("TOVREL_CONNECTIVITY");
                if (screen.serviceFlags.isEmpty() && !givenBase.isEmpty()) {
                    qputenv("TOVREL_API_BASE", givenBase);
                    qputenv("TOVREL_SITE_URL", givenSite);
                } else {
                    service.ensure(screen.serviceFlags);
                }
                languageProvider()->apply(lang);
                myAppProvider()->chooseThemeMode(theme);
                if (screen.before)
                    screen.before();
                if (screen.offline) {
                    // Nothing answers any more: what shows comes from the caches.
                    ProviderRegistry::reset();
                    service.stop();
                    qputenv("TOVREL_CONNECTIVITY", "offline");
                    languageProvider()->apply(lang);
                    myAppProvider()->chooseThemeMode(theme);
                }
                QQmlApplicationEngine engine;
                Startup::configureEngine(engine);
                engine.load(Startup::rootUrl());
                auto *window = engine.rootObjects().isEmpty()
                                   ? nullptr
                                   : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
                if (!window) {
                    ++failures;
                    continue;
                }
                window->resize(screen.size.isValid() ? screen.size : size);
                ThemeColors::create(nullptr, nullptr)->finishAnimation();
                wait(50);
                if (!prepare(engine, window, screen)) {
                    ++failures;
                    continue;
                }
                wait(screen.settleMs);
                const auto ready = screen.ready ? screen.ready : picturesSettled;
                QElapsedTimer waited;
                waited.start();
                // A check needs the controls, not every picture: it goes on once they show.
                const auto checked = [&] {
                    return checkOnly && waited.elapsed() > 1500 && missingControls(window, screen.controls).isEmpty();
                };
                while (!ready(window) && !checked() && waited.elapsed() < 10000)
                    wait(50);
                wait(100);
                const QString shot = QStringLiteral("%1-%2-%3").arg(screen.name, lang, theme);
                if (const QStringList missing = missingControls(window, screen.controls); !missing.isEmpty()) {
                    ++failures;
                    QTextStream(stderr) << shot << ": missing " << missing.join(QStringLiteral(", ")) << '\n';
                }
                if (printTree)
                    QTextStream(stdout) << accessibilityTree(window);
                if (checkAccessible) {
                    const AccessibilityReport report = checkAccessibility(window);
                    QTextStream(stdout) << shot << ": " << report.namedActions << " named objects that do something\n";
                    for (const QString &problem : report.problems)
                        QTextStream(stderr) << shot << ": " << problem << '\n';
                    for (const QString &text : report.unheard)
                        QTextStream(stdout) << shot << ": " << text << '\n';
                    if (!report.problems.isEmpty())
                        ++failures;
                }
                const QString file = QStringLiteral("%1/%2.png").arg(outDir, shot);
                if (checkOnly) {
                    QTextStream(stdout) << shot << "  " << took.elapsed() << " ms\n";
                } else if (!window->grabWindow().save(file)) {
                    ++failures;
                    QTextStream(stderr) << "could not write " << file << '\n';
                } else {
                    QTextStream(stdout) << file << '\n';
                }
                // The pages go first, while the window stands (their bindings are evaluated once
                // more as they go), then the window, while its engine still stands, so that
                // nothing it holds is evaluated against a half-destroyed engine.
                prepare(engine, window, TourScreen{QStringLiteral("close"), {}, QStringLiteral("Tool.stack.clear()")});
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                delete window;
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                if (g_qmlWarnings > warningsAtStart)
                    QTextStream(stderr) << shot << ": " << g_qmlWarnings - warningsAtStart << " QML warning(s)\n";
            }
        }
    }
    ProviderRegistry::reset();
    if (g_qmlWarnings > 0)
        QTextStream(stderr) << g_qmlWarnings << " QML warning(s) while drawing: the pictures miss what they name\n";
    return failures == 0 && g_qmlWarnings == 0 ? 0 : 1;
}
