#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// What the program's command line asks for. It is read before the application object exists,
// so that answering --help or --version needs no display.
//
//   tovrel [LINK]     opens the program (or hands LINK to the running one)
//   tovrel --help     prints the usage and leaves with status 0
//   tovrel --version  prints the name and version and leaves with status 0
//   anything else that looks like an option is a usage error: status 2
//
// Qt's own platform options (-platform, -reverse, -session, …) are let through for the
// application object to take.
struct CommandLine {
    enum class Action { Run, Help, Version, UsageError };
    static constexpr int kUsageErrorStatus = 2;

    Action action = Action::Run;
    QUrl link;           // Run: the first argument that is one of the program's links
    QStringList ignored; // Run: arguments that are neither options nor links
    QString text;        // Help, Version, UsageError: what to print, ending in a new line

    // `arguments` starts with the program's own name, as argv does.
    static CommandLine parse(const QStringList &arguments);
};
