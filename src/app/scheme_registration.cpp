/*
 * Records the running executable as the current user's handler of "tovrel:" links in the Windows
 * registry, unless the same command is stored already. Elsewhere the function is empty.
 */
#include "app/scheme_registration.h"

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#endif

void SchemeRegistration::ensureRegistered()
{
#ifdef Q_OS_WIN
    const QString exe = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes\\tovrel"), QSettings::NativeFormat);
    const QString command = QStringLiteral("\"%1\" \"%2\"").arg(exe, QStringLiteral("%1"));
    // A program moved to another folder yields a different command and so rewrites its keys.
    if (classes.value(QStringLiteral("shell/open/command/Default")).toString() == command)
        return;
    classes.setValue(QStringLiteral("Default"), QStringLiteral("URL:Tovrel Library"));
    // Windows recognises a link scheme by the presence of this value.
    classes.setValue(QStringLiteral("URL Protocol"), QString());
    classes.setValue(QStringLiteral("shell/open/command/Default"), command);
#endif
}
