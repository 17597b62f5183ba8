/*
 * Reads arguments, writes text to the terminal, turns termination signals into a normal quit and
 * registers the link scheme, with a Windows and a Unix branch where the two differ. Arguments and
 * printing work without an application object; the signal and registry code relies on one. A
 * signal travels from the handler through a pipe to a notifier on the event loop, which then asks
 * the application to quit.
 */
#include "app/desktop_platform.h"

#include <QCoreApplication>

#include <cstdio>

#ifdef Q_OS_WIN
#include <QDir>
#include <QSettings>

#include <io.h>
#include <windows.h>

#include <shellapi.h>
#else
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

QStringList DesktopPlatform::arguments(int argc, char *argv[])
{
    QStringList list;
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            list << QString::fromWCharArray(wide[i]);
        // One block holds the array and its strings, so a single call frees it, after the loop has
        // copied every string.
        LocalFree(wide);
    }
#else
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
#endif
    return list;
}

void DesktopPlatform::print(const QString &text, bool error)
{
#ifdef Q_OS_WIN
    // A program of the Windows subsystem starts without standard handles; borrow the console
    // of the command prompt that started it.
    static const bool attached = [] {
        // Output already sent to a file or pipe has a valid handle and must stay there, so no
        // console is attached.
        if (_fileno(stdout) >= 0 && _get_osfhandle(_fileno(stdout)) >= 0)
            return true;
        if (!AttachConsole(ATTACH_PARENT_PROCESS))
            return false;
        FILE *unused = nullptr;
        freopen_s(&unused, "CONOUT$", "w", stdout);
        freopen_s(&unused, "CONOUT$", "w", stderr);
        return true;
    }();
    if (!attached)
        return;
#endif
    FILE *stream = error ? stderr : stdout;
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

#ifndef Q_OS_WIN
namespace {
// Written to by the signal handler, read on the event loop's thread.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where little may be called; write() is allowed, Qt is not. The pipe's
// write end does not block, so a full pipe cannot hang the handler.
void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}
} // namespace
#endif

void DesktopPlatform::quitOnTerminationSignals()
{
#ifndef Q_OS_WIN
    // A second call finds the pipe open and returns. If no pipe can be made, the signals keep
    // their previous action.
    if (signalPipe[0] >= 0 || ::pipe(signalPipe) != 0)
        return;
    for (const int fd : signalPipe)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        // Takes the byte out; left in the pipe, it would make the notifier fire again and again.
        [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    // Installed last, once the pipe and its reader are ready for the handler.
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
#endif
}

void DesktopPlatform::registerLinkScheme()
{
#ifdef Q_OS_WIN
    const QString exe = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes\\tovrel"), QSettings::NativeFormat);
    // Both places are filled in one pass, so the inserted "%1" survives as text for Windows to
    // replace with the link.
    const QString command = QStringLiteral("\"%1\" \"%2\"").arg(exe, QStringLiteral("%1"));
    const QString icon = exe + QStringLiteral(",0");
    if (classes.value(QStringLiteral("shell/open/command/Default")).toString() == command &&
        classes.value(QStringLiteral("DefaultIcon/Default")).toString() == icon)
        return;
    // The same values as the installer's, the icon included (a copy of the program elsewhere
    // would otherwise leave links showing the old one's icon).
    classes.setValue(QStringLiteral("Default"), QStringLiteral("URL:Tovrel Library"));
    classes.setValue(QStringLiteral("URL Protocol"), QString());
    classes.setValue(QStringLiteral("DefaultIcon/Default"), icon);
    classes.setValue(QStringLiteral("shell/open/command/Default"), command);
#endif
}
