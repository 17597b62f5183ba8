#pragma once

#include <QUrl>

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
} // namespace Startup
