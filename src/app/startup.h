#pragma once

#include <QRegularExpression>
#include <QUrl>

#include <memory>

class QQmlComponent;
class QQmlEngine;

// What the program, the screenshot tour and the benchmarks do alike before the root is shown.
namespace Startup {
// Before the application object exists: style and rendering choices.
void prepare();
// After it exists: the "kurdish" font family, the push-messaging layer.
void initialize();
// An engine that can load the root: import path, image cache, tinted icons, the language.
void configureEngine(QQmlEngine &engine);
// The root of the user interface.
QUrl rootUrl();
// Starts loading the root's QML (its compiled types and the modules they import) on the
// engine's loader thread, so that it runs alongside the rest of start-up on this thread (the
// fonts above all) instead of after it. The engine then loads the root as usual; keep the
// component until it has.
std::unique_ptr<QQmlComponent> preloadRoot(QQmlEngine &engine);
// The warnings the QML engine prints when a page could not be built whole: they name the file
// and line ("qrc:/…/Page.qml:12:5: …") or come from the engine's classes ("QQmlComponent:
// Component is not ready"). Qt goes on drawing without the failed item, so the tests and the
// tour treat each of them as a failure.
const QRegularExpression &qmlWarningPattern();
} // namespace Startup
