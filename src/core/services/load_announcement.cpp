/*
 * Turns changes of the busy flag into spoken texts: a start is emitted at once, an end through a
 * zero timer carrying a number that sayDone checks.
 */
#include "core/services/load_announcement.h"

#include "core/services/language.h"

#include <QTimer>

namespace {
QString loadingText()
{
    return languageProvider()->t(QStringLiteral("بار دەکرێت"));
}
} // namespace

void LoadAnnouncement::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
    if (!m_complete)
        return;
    // Starts and ends both count: an end numbered 2 is stale once a new start makes it 3.
    const quint64 load = ++m_load;
    if (busy) {
        Q_EMIT spoken(loadingText());
        return;
    }
    QTimer::singleShot(0, this, [this, load] { sayDone(load); });
}

void LoadAnnouncement::setDoneText(const QString &text)
{
    if (text == m_doneText)
        return;
    m_doneText = text;
    Q_EMIT doneTextChanged();
}

void LoadAnnouncement::componentComplete()
{
    // Until here setBusy only records the flag, so a load already over by now is never spoken.
    m_complete = true;
    // A page made while its list loads says so as it arrives.
    if (m_busy) {
        ++m_load;
        Q_EMIT spoken(loadingText());
    }
}

void LoadAnnouncement::sayDone(quint64 load)
{
    if (load != m_load || m_busy)
        return;
    Q_EMIT spoken(m_doneText.isEmpty() ? languageProvider()->t(QStringLiteral("بارکرا")) : m_doneText);
}
