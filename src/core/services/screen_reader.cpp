#include "core/services/screen_reader.h"

#include <QTimer>

ScreenReader::ScreenReader(QObject *parent) : QObject(parent), m_active(QAccessible::isActive())
{
    QAccessible::installActivationObserver(this);
}

ScreenReader::~ScreenReader()
{
    QAccessible::removeActivationObserver(this);
}

void ScreenReader::accessibilityActiveChanged(bool active)
{
    // After every control has heard it too: theirs is the first word, the page's the last.
    QTimer::singleShot(0, this, [this, active] {
        m_active = active;
        Q_EMIT activeChanged();
    });
}
