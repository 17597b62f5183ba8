/*
 * Turns Gregorian days into Hijri dates, first from a table of official month starts and, where
 * that gives nothing, from ICU's arithmetical calendar. The table is parsed once from a resource
 * into a sorted list of month starts; a lookup finds the last start on or before the day and
 * counts on from there. Days are compared as Julian day numbers throughout. A missing or damaged
 * file leaves an empty table, so each lookup then falls through to ICU.
 */
#include "core/services/hijri.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cstring>
#include <memory>

Q_LOGGING_CATEGORY(lcHijri, "tovrel.hijri")

namespace {
constexpr qint64 civilEpochJulianDay = 1948440; // 1 Muharram 1, arithmetical calendar
constexpr qint64 unixEpochJulianDay = 2440588;  // 1970-01-01
constexpr double millisPerDay = 86400000.0;

// A whole number of exactly `digits` ASCII digits, else -1.
int digitsValue(QByteArrayView text, qsizetype digits)
{
    // The callers pass at most four digits, so the sum below cannot overflow an int.
    if (text.size() != digits)
        return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A number of one to four ASCII digits, else -1.
int shortNumber(QByteArrayView text)
{
    return text.isEmpty() || text.size() > 4 ? -1 : digitsValue(text, text.size());
}

// "YYYY-MM-DD" exactly, as a valid Gregorian day.
QDate isoDay(QByteArrayView text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return {};
    const int y = digitsValue(text.sliced(0, 4), 4);
    const int m = digitsValue(text.sliced(5, 2), 2);
    const int d = digitsValue(text.sliced(8, 2), 2);
    // A month or day of 0, or one too large, passes this test and comes out as an invalid QDate.
    if (y < 1 || m < 0 || d < 0)
        return {};
    return QDate(y, m, d);
}

qint32 monthIndex(int year, int month)
{
    // Numbers the months without a break across years: month 7 of 1448 is 17382, month 12 is 17387
    // and month 1 of 1449 is 17388. Two months follow each other exactly when their numbers differ
    // by 1.
    return year * 12 + month - 1;
}
} // namespace

std::optional<UmmAlQuraTable> UmmAlQuraTable::parse(QByteArrayView text)
{
    static const QRegularExpression closing(QStringLiteral("^#\\s*last day of (\\d{1,4})-(\\d{1,2}):\\s*(\\S+)\\s*$"));
    UmmAlQuraTable table;
    std::optional<MonthStart> lastDay; // the closing line's day and month
    while (!text.isEmpty()) {
        qsizetype end = text.indexOf('\n');
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.first(end);
        // A last line without a newline ends at the text's size, where end + 1 would lie past it;
        // the min keeps the slice inside.
        text = text.sliced(std::min(end + 1, text.size()));
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith('#')) {
            const auto match = closing.match(QString::fromUtf8(line));
            if (match.hasMatch()) {
                const QDate day = isoDay(match.capturedView(3).toLatin1());
                const int month = match.capturedView(2).toInt();
                // A line shaped like the closing line but naming no real day or month fails the
                // whole parse; other lines with '#' are skipped.
                if (!day.isValid() || month < 1 || month > 12)
                    return std::nullopt;
                lastDay = MonthStart{qint32(day.toJulianDay()), monthIndex(match.capturedView(1).toInt(), month)};
            }
            continue;
        }
        const qsizetype tab1 = line.indexOf('\t');
        const qsizetype tab2 = tab1 < 0 ? -1 : line.indexOf('\t', tab1 + 1);
        if (tab2 < 0 || line.indexOf('\t', tab2 + 1) >= 0)
            return std::nullopt;
        const int year = shortNumber(line.first(tab1));
        const int month = shortNumber(line.sliced(tab1 + 1, tab2 - tab1 - 1));
        const QDate first = isoDay(line.sliced(tab2 + 1));
        if (year < 1 || month < 1 || month > 12 || !first.isValid())
            return std::nullopt;
        const MonthStart start{qint32(first.toJulianDay()), monthIndex(year, month)};
        // find() searches by halves and needs both fields rising. A skipped month is accepted
        // here; find() notices the gap.
        if (!table.m_starts.empty() &&
            (start.julianDay <= table.m_starts.back().julianDay || start.month <= table.m_starts.back().month))
            return std::nullopt;
        table.m_starts.push_back(start);
    }
    if (lastDay) {
        // Tested after the loop, so the closing line is compared with the last row wherever it
        // stands in the text.
        if (table.m_starts.empty() || lastDay->month != table.m_starts.back().month ||
            lastDay->julianDay < table.m_starts.back().julianDay)
            return std::nullopt;
        // The day after the last one is stored as the start of the following month, so find()
        // needs no special case for the last listed month.
        table.m_starts.push_back(MonthStart{lastDay->julianDay + 1, lastDay->month + 1});
    }
    table.m_starts.shrink_to_fit();
    return table;
}

std::optional<HijriDate> UmmAlQuraTable::find(qint64 julianDay) const
{
    // One month needs two starts to bound it. These tests also keep the search below from ending
    // at begin() or end(), so both `next` and `next - 1` point to real entries.
    if (m_starts.size() < 2 || julianDay < m_starts.front().julianDay || julianDay >= m_starts.back().julianDay)
        return std::nullopt;
    const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), julianDay,
                                       [](qint64 day, const MonthStart &start) { return day < start.julianDay; });
    const auto month = next - 1;
    if (next->month != month->month + 1)
        return std::nullopt; // the month after is not listed, so this month's end is unknown
    // 17382 gives year 17382 / 12 = 1448 and month 17382 % 12 + 1 = 7. On the month's first day
    // the difference is 0, hence the + 1.
    return HijriDate{month->month / 12, month->month % 12 + 1, int(julianDay - month->julianDay) + 1};
}

const UmmAlQuraTable &ummAlQuraTable()
{
    // The initialiser runs once, even when several threads come first together, so a failed read
    // is neither tried again nor logged again.
    static const UmmAlQuraTable table = [] {
        QFile file(QStringLiteral(":/assets/data/umm-al-qura-month-starts.tsv"));
        if (file.open(QIODevice::ReadOnly)) {
            if (auto parsed = UmmAlQuraTable::parse(file.readAll()))
                return std::move(*parsed);
        }
        qCWarning(lcHijri) << "The Umm al-Qura table is missing or damaged; using the arithmetical calendar";
        return UmmAlQuraTable{};
    }();
    return table;
}

std::optional<HijriDate> islamicCivilDate(QDate date)
{
    // The year tested here is the Gregorian one.
    if (!date.isValid() || date.toJulianDay() < civilEpochJulianDay || date.year() > 9999)
        return std::nullopt;
    // ICU calendars are not thread-safe: one per thread.
    thread_local const std::unique_ptr<icu::Calendar> calendar = []() -> std::unique_ptr<icu::Calendar> {
        UErrorCode status = U_ZERO_ERROR;
        // createInstance() takes ownership of the cloned time zone. GMT matches the UTC time set
        // below; a local zone could move it to another day.
        std::unique_ptr<icu::Calendar> created(icu::Calendar::createInstance(
            icu::TimeZone::getGMT()->clone(), icu::Locale("en@calendar=islamic-civil"), status));
        // The type is compared as well, so that a calendar of another kind is never read as a
        // Hijri one. After a failure the null pointer stays for the thread, and later calls give
        // nothing without another try.
        if (U_FAILURE(status) || !created || std::strcmp(created->getType(), "islamic-civil") != 0) {
            qCWarning(lcHijri) << "ICU offers no islamic-civil calendar:" << u_errorName(status);
            return nullptr;
        }
        return created;
    }();
    if (!calendar)
        return std::nullopt;
    // One status goes through all the calls: ICU functions do nothing once it holds a failure, so
    // a single test at the end is enough. For 1970-01-01 the day difference is 0 and the time set
    // is 43,200,000 ms.
    UErrorCode status = U_ZERO_ERROR;
    // Noon UTC of the day, well inside it whatever the calendar does with day boundaries.
    calendar->setTime(double(date.toJulianDay() - unixEpochJulianDay) * millisPerDay + millisPerDay / 2, status);
    HijriDate result;
    result.year = calendar->get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0.
    result.month = calendar->get(UCAL_MONTH, status) + 1;
    result.day = calendar->get(UCAL_DATE, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return result;
}

std::optional<HijriDate> hijriDate(QDate date)
{
    if (!date.isValid())
        return std::nullopt;
    // A gap inside the table counts like a day outside it: the arithmetical calendar answers.
    if (auto official = ummAlQuraTable().find(date.toJulianDay()))
        return official;
    return islamicCivilDate(date);
}

QString hijriMonthName(int month)
{
    static constexpr const char16_t *names[] = {u"محرم",        u"صفر",          u"ربيع الاول", u"ربيع الثاني",
                                                u"جمادى الأول", u"جمادى الثاني", u"رجب",        u"شعبان",
                                                u"رمضان",       u"شوال",         u"ذو القعدة",  u"ذو الحجة"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(names[month - 1]);
}

QString hijriDateText(QDate date)
{
    const auto hijri = hijriDate(date);
    if (!hijri)
        return {};
    return QString::number(hijri->year) + QStringLiteral(" / ") + hijriMonthName(hijri->month) + QStringLiteral(" / ") +
           QString::number(hijri->day);
}

QString HijriCalendar::todayText()
{
    return hijriDateText(QDate::currentDate());
}
