#pragma once

#include <QStringList>

// What the start-up needs from the operating system beyond Qt: every piece that only one
// platform compiles lives behind these functions.
namespace DesktopPlatform {
// The program's arguments as the system passed them, before the application object exists.
// On Windows they are read in full Unicode from the process's command line (argv holds them in
// the local code page there, which cannot spell every link).
QStringList arguments(int argc, char *argv[]);

// Writes `text` to the standard output, or to the standard error when `error` is set. On
// Windows the program has no console of its own: it writes to the console it was started
// from, if any.
void print(const QString &text, bool error = false);

// Unix: the termination signals (SIGTERM, SIGINT, SIGHUP) end the event loop as closing the
// window does, so that the program leaves through its usual path. Call once the application
// object exists. Windows has no such signals; its session end reaches Qt as a message.
void quitOnTerminationSignals();

// Registers the program as the handler of "tovrel:" links for the current user. On Windows
// this writes the per-user registry keys (the installer writes the same keys and removes them
// again); on Linux the installed .desktop file declares the scheme, so there is nothing to do.
void registerLinkScheme();
} // namespace DesktopPlatform
