/*
 * Sorts a list of arguments into one CommandLine value without printing or ending anything itself.
 * A parser is told the program's options, Qt's options and one positional link, and the outcome is
 * tested in the order usage error, help, version, plain run. The first three return early with the
 * text to print. A plain run splits the positional arguments into at most one link and a list of
 * ignored ones.
 */
#include "app/command_line.h"

#include "app/link_router.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {
// Options that QGuiApplication takes from the command line itself, with whether each has a
// value. They are accepted here and left in argv for it.
struct QtOption {
    const char *name;
    bool hasValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},     {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},       {"qwindowgeometry", true},    {"qwindowicon", true},
    {"qwindowtitle", true}, {"reverse", false},           {"session", true},
    {"display", true},      {"geometry", true},           {"qmljsdebugger", true},
};
} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    // This name and the version used further down are static values, so no application object is
    // needed to read them; they have to be set before this call for the texts to show them.
    const QString program = QCoreApplication::applicationName();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tovrel Library: a reader for the online library of Islamic books in Kurdish and Arabic."));
    // Qt's options are written with one dash ("-platform offscreen"); so may ours be.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and leaves."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the program's version and leaves."));
    parser.addOption(help);
    parser.addOption(version);
    for (const QtOption &qt : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        // With a value name set, the parser takes the next argument as the option's value: in
        // "-platform offscreen" the word "offscreen" does not end up among the positional
        // arguments.
        if (qt.hasValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(
        QStringLiteral("link"),
        QStringLiteral("A tovrel:/// link or a link to the library's web site, opened in the program "
                       "(handed to the running one when it is open already)."),
        QStringLiteral("[link]"));

    CommandLine result;
    // parse() just reports a failure, whereas process() would print a message and exit on its own.
    if (!parser.parse(arguments)) {
        result.action = Action::UsageError;
        result.text =
            QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program, parser.errorText());
        return result;
    }
    // Tested before the version, so "--version --help" shows the help.
    if (parser.isSet(help)) {
        result.action = Action::Help;
        // The usage line names the program as it is installed, not as it was started.
        const QString help = parser.helpText();
        // helpText() begins with its own usage line. Everything before its first line break is
        // replaced, and mid() keeps the break itself, which ends the new line.
        result.text = QStringLiteral("Usage: %1 [options] [link]").arg(program) + help.mid(help.indexOf(u'\n'));
        return result;
    }
    if (parser.isSet(version)) {
        result.action = Action::Version;
        result.text = QStringLiteral("%1 %2\n").arg(program, QCoreApplication::applicationVersion());
        return result;
    }
    // An accepted link has a scheme and so is not empty, which closes the first branch for the
    // rest: a second link goes to `ignored` along with the other words, in the order given.
    for (const QString &argument : parser.positionalArguments()) {
        if (result.link.isEmpty() && LinkRouter::isLink(argument))
            result.link = QUrl(argument);
        else
            result.ignored << argument;
    }
    return result;
}
