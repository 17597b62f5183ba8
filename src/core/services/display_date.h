#pragma once

#include <QDateTime>
#include <QString>

// Dates as every page shows them: the day in the reader's own time zone, written year/month/day
// without leading zeros ("2024/1/5"). A time the service or the library gives in UTC may fall on
// another day here; every page shows the same day for the same time.
namespace DisplayDate {
// The day of `time` in local time; empty for an invalid time.
QString dayText(const QDateTime &time);
} // namespace DisplayDate
