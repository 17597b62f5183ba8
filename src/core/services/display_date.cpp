/*
 * Turns a moment into its local calendar day, converting before the date is taken.
 */
#include "core/services/display_date.h"

QString DisplayDate::dayText(const QDateTime &time)
{
    if (!time.isValid())
        return {};
    const QDate day = time.toLocalTime().date();
    return QStringLiteral("%1/%2/%3").arg(day.year()).arg(day.month()).arg(day.day());
}
