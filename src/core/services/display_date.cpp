/*
 * Writes a time's day as text, in one zone that the whole process shares.
 */
#include "core/services/display_date.h"

namespace {
QTimeZone &chosenZone()
{
    static QTimeZone zone;
    return zone;
}
} // namespace

QTimeZone DisplayDate::zone()
{
    return chosenZone().isValid() ? chosenZone() : QTimeZone::systemTimeZone();
}

void DisplayDate::setZone(const QTimeZone &zone)
{
    chosenZone() = zone;
}

QString DisplayDate::dayText(const QDateTime &time)
{
    if (!time.isValid())
        return {};
    // With a zone at +3, 22:00 UTC on 4 January gives 5 January.
    const QDate day = time.timeSpec() == Qt::LocalTime ? time.date() : time.toTimeZone(zone()).date();
    return QStringLiteral("%1/%2/%3").arg(day.year()).arg(day.month()).arg(day.day());
}
