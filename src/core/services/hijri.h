#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

// A date of the Hijri calendar: month 1-12, day 1-30 (1-31 in a few early Umm al-Qura months).
struct HijriDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const HijriDate &, const HijriDate &) = default;
};

// The official first days of the Umm al-Qura months, searched by Julian day number.
//
// A day belongs to a month only when the table knows where that month starts and where it
// ends: the month's own row and the next month's row, or, for the last month, the closing
// line "# last day of YYYY-MM: YYYY-MM-DD". A month that is not listed has no official start,
// so neither it nor the month before it is covered; lookups there give nothing.
class UmmAlQuraTable
{
public:
    // Reads rows "year<TAB>month<TAB>YYYY-MM-DD" in ascending order; lines starting with '#' are
    // comments. Nothing for a malformed row, rows out of order, or a closing line that does not
    // fit the last row.
    static std::optional<UmmAlQuraTable> parse(QByteArrayView text);

    // The Hijri date of the day with this Julian day number, or nothing outside the table.
    std::optional<HijriDate> find(qint64 julianDay) const;

    // The first and the last day the table covers (invalid when it covers none).
    QDate firstDay() const;
    QDate lastDay() const;

private:
    struct MonthStart {
        qint32 julianDay;
        qint32 month; // year * 12 + month - 1
    };
    // Strictly ascending in both fields. With a closing line the last entry is the day after the
    // table, carrying the month after the last listed one.
    std::vector<MonthStart> m_starts;
};

// The official table shipped with the program, read on first use.
const UmmAlQuraTable &ummAlQuraTable();

// The arithmetical Islamic calendar (ICU's "islamic-civil"), for days from its epoch
// (1 Muharram 1 = 622-07-19 Gregorian) to the end of year 9999.
std::optional<HijriDate> islamicCivilDate(QDate date);

// The Umm al-Qura date of a Gregorian day: the official table inside its range
// (1343-1500 AH, 1924-08-01 to 2077-11-16), the arithmetical calendar outside it.
std::optional<HijriDate> hijriDate(QDate date);

// The Arabic name of a Hijri month (1-12); empty for any other number.
QString hijriMonthName(int month);

// "year / month name / day", Western digits without leading zeros, e.g. "1448 / رجب / 6";
// empty when the day has no Hijri date.
QString hijriDateText(QDate date);

// Today's Hijri date for the pages (QML `HijriCalendar`).
class HijriCalendar : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Today's local date as hijriDateText gives it.
    Q_INVOKABLE static QString todayText();
};
