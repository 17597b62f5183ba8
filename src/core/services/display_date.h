#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// Dates as every page shows them: the day in the reader's own time zone, written year/month/day
// without leading zeros ("2024/1/5"). A time the service or the library gives in UTC may fall on
// another day here; every page shows the same day for the same time.
namespace DisplayDate {
// The day of `time` in the reader's zone; empty for an invalid time. A time without a zone of
// its own is the reader's local time, and its day is its own.
QString dayText(const QDateTime &time);

// The zone days are shown in: the system's, unless set (tests set one, on every platform alike:
// Windows reads no zone rule from the environment). An invalid zone goes back to the system's.
QTimeZone zone();
void setZone(const QTimeZone &zone);
} // namespace DisplayDate
