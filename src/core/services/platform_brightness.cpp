/*
 * Keeps the last dark-or-light answer and emits changed() only when a new query differs from it.
 * The constructor takes the first answer without a signal and then watches the application object;
 * its palette and theme events and setOverride all lead to refresh().
 */
#include "core/services/platform_brightness.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#ifdef Q_OS_WIN
#include <QSettings>
#endif

PlatformBrightness::PlatformBrightness(QObject *parent) : QObject(parent)
{
    m_dark = query();
    if (qApp)
        qApp->installEventFilter(this);
}

bool PlatformBrightness::query() const
{
    if (m_override)
        return *m_override;
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (light.isValid())
        return light.toInt() == 0;
#endif
    // The palette needs a GUI application; without one the answer is light.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QPalette palette = QGuiApplication::palette();
    // Dark means a background darker than its text; equal lightness counts as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void PlatformBrightness::setOverride(std::optional<bool> dark)
{
    m_override = dark;
    refresh();
}

void PlatformBrightness::refresh()
{
    const bool dark = query();
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT changed();
}

bool PlatformBrightness::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange ||
                            event->type() == QEvent::PaletteChange)) {
        refresh();
    }
    // The event is passed on, so watching it does not keep it from the application.
    return QObject::eventFilter(watched, event);
}
