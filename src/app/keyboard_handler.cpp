#include "app/keyboard_handler.h"

#include <QCoreApplication>
#include <QKeyEvent>

KeyboardHandler::KeyboardHandler(QObject *parent) : QObject(parent)
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

KeyboardHandler::~KeyboardHandler()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyboardHandler::handleKeyEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape || event->isAutoRepeat())
        return false;
    // The shortcut check that comes before a key press counts as the same key-down: taking
    // it keeps shortcuts bound to Escape from firing.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return event->type() == QEvent::KeyPress;
}

bool KeyboardHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        return handleKeyEvent(static_cast<QKeyEvent *>(event));
    // A window passes its key events on to its items, and the filter sees them again there:
    // the release is told once, as the window receives it.
    if (event->type() == QEvent::KeyRelease && watched->isWindowType()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
            m_escapeTaken = false;
            Q_EMIT escapeReleased();
            return m_escapeTaken;
        }
    }
    return QObject::eventFilter(watched, event);
}
