/*
 * Checks the conversion of Gregorian days to Hijri dates, from the bare date and its Arabic text
 * up to QML and the command-line tool. Expected values come from fixed data rows, from the month
 * table read again by a small parser here, and from an arithmetical calendar worked out here for
 * days the table does not cover. Small tables given straight to UmmAlQuraTable::parse show which
 * days a table with gaps covers and which tables are refused.
 */
#include "core/services/hijri.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

namespace {
// Month and day are padded to two digits and the year is not, so {1448, 7, 6} becomes 1448-07-06
// and the calendar's first day 1-01-01. An empty optional becomes "none", which lets a data row
// expect the absence of a date.
QString format(const std::optional<HijriDate> &date)
{
    if (!date)
        return QStringLiteral("none");
    return QStringLiteral("%1-%2-%3")
        .arg(date->year)
        .arg(date->month, 2, 10, QLatin1Char('0'))
        .arg(date->day, 2, 10, QLatin1Char('0'));
}

// The arithmetical Islamic calendar worked out by hand: 30-year cycles of 10631 days,
// months alternately of 30 and 29 days, epoch Julian day 1948440.
qint64 civilJulianDay(int year, int month, int day)
{
    // Integer division does the work. (59 * (month - 1) + 1) / 2 is the number of days before the
    // month: 0, 30 and 59 for months 1 to 3, 325 for month 12. (3 + 11 * year) / 30 counts the
    // leap days of earlier years: 0 for year 2, 1 for year 3, 11 for year 31, which makes a cycle
    // of 30 * 354 + 11 = 10631 days.
    return day + (59 * (month - 1) + 1) / 2 + (year - 1) * qint64(354) + (3 + 11 * year) / 30 + 1948439;
}

// Inverts civilJulianDay by a guess and a correction, so both share the same year and month
// starts. Expects a day no earlier than the epoch.
HijriDate civilDate(qint64 julianDay)
{
    // Example: 31 July 1924 is Julian day 2423998, and (30 * 475558 + 10646) / 10631 gives year
    // 1342.
    int year = int((30 * (julianDay - 1948440) + 10646) / 10631);
    // The guess moves by one year at most, down or up, so that the day lies within the year.
    if (civilJulianDay(year, 1, 1) > julianDay)
        --year;
    if (civilJulianDay(year + 1, 1, 1) <= julianDay)
        ++year;
    int month = 12;
    // With the year right, month 1 starts on or before the day, so the search stops there at the
    // latest. For day 2423998, month 12 starts at 2423971, which makes it day 28.
    while (civilJulianDay(year, month, 1) > julianDay)
        --month;
    return {year, month, int(julianDay - civilJulianDay(year, month, 1)) + 1};
}

// One data line of the table: a Hijri year and month, and the Gregorian day on which that month
// starts.
struct Row {
    int year, month;
    QDate first;
};

// The shipped table read line by line, apart from the code under test.
QList<Row> shippedRows(QDate *lastDay)
{
    QFile file(QStringLiteral(":/assets/data/umm-al-qura-month-starts.tsv"));
    // An empty list fails the row count in everyMonthOfTheTable before that test asks for the
    // first row.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Row> rows;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // The closing line also begins with #, so it has to be read before comment lines are
        // skipped. Without it lastDay stays an invalid date.
        if (line.startsWith(QLatin1String("# last day of ")))
            *lastDay = QDate::fromString(line.section(QLatin1Char(' '), -1), Qt::ISODate);
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        rows.append({f.value(0).toInt(), f.value(1).toInt(), QDate::fromString(f.value(2), Qt::ISODate)});
    }
    return rows;
}

// In month order, so month m is at index m - 1.
const QStringList arabicMonths{"محرم", "صفر",   "ربيع الاول", "ربيع الثاني", "جمادى الأول", "جمادى الثاني",
                               "رجب",  "شعبان", "رمضان",      "شوال",        "ذو القعدة",   "ذو الحجة"};
} // namespace

// QtTest runs the private slots in the order they are declared; a slot ending in _data supplies
// the rows for the slot of the same name. A failed check returns from its slot, so the lines after
// it can rely on it.
class TestHijri : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("hijri");
        // The arithmetical 1342 would end on 1 August 1924 with 12-29, but the table starts 1343
        // on that day. So 1342-12-28 is followed directly by 1343-01-01.
        QTest::newRow("day before the table (arithmetical)") << QDate(1924, 7, 31) << "1342-12-28";
        QTest::newRow("table's first day") << QDate(1924, 8, 1) << "1343-01-01";
        QTest::newRow("last day of a 30-day month") << QDate(1924, 8, 30) << "1343-01-30";
        QTest::newRow("last day of a 29-day month") << QDate(1924, 9, 28) << "1343-02-29";
        QTest::newRow("day after it") << QDate(1924, 9, 29) << "1343-03-01";
        // Month lengths in the table are not held to 29 or 30 days; 28 and 31 have to come through
        // as they stand.
        QTest::newRow("28-day month as published") << QDate(1925, 4, 23) << "1343-09-28";
        QTest::newRow("31-day month as published") << QDate(1926, 12, 6) << "1345-05-31";
        // The arithmetical calendar starts 1360 a day later and would call this day 1359-12-29, so
        // the row fails if the table is passed over.
        QTest::newRow("table, a day after arithmetical") << QDate(1941, 1, 28) << "1360-01-01";
        QTest::newRow("Gregorian leap day") << QDate(2024, 2, 29) << "1445-08-19";
        QTest::newRow("first of Ramadan 1446") << QDate(2025, 3, 1) << "1446-09-01";
        QTest::newRow("mid-month") << QDate(2026, 12, 15) << "1448-07-06";
        QTest::newRow("table after 1450") << QDate(2047, 10, 20) << "1470-01-01";
        QTest::newRow("table's last month") << QDate(2077, 10, 18) << "1500-12-01";
        QTest::newRow("table's last day") << QDate(2077, 11, 16) << "1500-12-30";
        // At this end the two calendars meet: the arithmetical 1501 starts on Julian day 2479990,
        // which is 17 November 2077.
        QTest::newRow("day after the table (arithmetical)") << QDate(2077, 11, 17) << "1501-01-01";
        // QDate uses the Gregorian calendar for early years too, which puts Julian day 1948440 on
        // 19 July 622.
        QTest::newRow("Hijri epoch") << QDate(622, 7, 19) << "1-01-01";
        QTest::newRow("day before the epoch") << QDate(622, 7, 18) << "none";
        QTest::newRow("last day of year 9999") << QDate(9999, 12, 31) << "9666-04-02";
        QTest::newRow("year 10000") << QDate(10000, 1, 1) << "none";
        QTest::newRow("invalid date") << QDate() << "none";
    }
    void dates()
    {
        QFETCH(QDate, date);
        QTEST(format(hijriDate(date)), "hijri");
    }

    // Every month of the shipped table starts on day 1, and the day before it is the last day of
    // the month before; the closing line gives the end of the last month. Also times the lookup
    // over the whole table.
    void everyMonthOfTheTable()
    {
        QDate lastDay;
        const QList<Row> rows = shippedRows(&lastDay);
        // 158 years of 12 months make 1896 rows; the full size also makes first() and last() below
        // valid.
        QCOMPARE(rows.size(), (1500 - 1343 + 1) * 12);
        QCOMPARE(rows.first().first, QDate(1924, 8, 1));
        QCOMPARE(lastDay, QDate(2077, 11, 16));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Row &row = rows.at(i);
            const QString name = QString::number(row.year) + QLatin1Char('-') + QString::number(row.month);
            QVERIFY2(hijriDate(row.first) == (HijriDate{row.year, row.month, 1}), qPrintable(name));
            QCOMPARE(hijriDateText(row.first),
                     QStringLiteral("%1 / %2 / 1").arg(QString::number(row.year), arabicMonths.at(row.month - 1)));
            if (i > 0) {
                const Row &previous = rows.at(i - 1);
                // Taken from the two starts, so months of 28 and 31 days are checked like the
                // others.
                const int length = int(previous.first.daysTo(row.first));
                QVERIFY2(hijriDate(row.first.addDays(-1)) == (HijriDate{previous.year, previous.month, length}),
                         qPrintable(name));
            }
        }
        // No row follows the last month, so its length comes from the closing line: 18 October to
        // 16 November 2077 ends on day 30.
        QVERIFY(hijriDate(lastDay) ==
                (HijriDate{rows.last().year, rows.last().month, int(rows.last().first.daysTo(lastDay)) + 1}));

        QFile file(QStringLiteral(":/assets/data/umm-al-qura-month-starts.tsv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QElapsedTimer parseTimer;
        parseTimer.start();
        QVERIFY(UmmAlQuraTable::parse(text));
        qInfo("parsed the table in %.2f ms", parseTimer.nsecsElapsed() / 1e6);

        const qint64 from = rows.first().first.toJulianDay();
        const qint64 to = lastDay.toJulianDay();
        QElapsedTimer timer;
        timer.start();
        // Counting the days numbered 1 gives the timed loop a result to check: the 55991 days must
        // hold exactly 1896 of them, one for each row.
        qint64 firstDays = 0;
        for (qint64 day = from; day <= to; ++day)
            firstDays += hijriDate(QDate::fromJulianDay(day))->day == 1;
        const qint64 elapsed = timer.nsecsElapsed();
        QCOMPARE(firstDays, rows.size());
        qInfo("converted %lld days (%s to %s) in %.2f ms, %.0f ns a day", to - from + 1,
              qPrintable(rows.first().first.toString(Qt::ISODate)), qPrintable(lastDay.toString(Qt::ISODate)),
              elapsed / 1e6, double(elapsed) / double(to - from + 1));
    }

    // Outside the table the days follow the arithmetical calendar, checked against the
    // calculation above: all days of the two years next to each end of the table, and a spread
    // of days from the epoch to year 9999.
    void outsideTheTableIsArithmetical()
    {
        QList<qint64> days;
        for (qint64 day = QDate(1922, 8, 1).toJulianDay(); day < QDate(1924, 8, 1).toJulianDay(); ++day)
            days.append(day);
        for (qint64 day = QDate(2077, 11, 17).toJulianDay(); day < QDate(2079, 11, 17).toJulianDay(); ++day)
            days.append(day);
        // 997 has no common factor with the cycle of 10631 days, so the samples land on different
        // places in the cycle. Days the table covers are skipped, since its dates can differ from
        // the arithmetical ones.
        for (qint64 day = 1948440; day <= QDate(9999, 12, 31).toJulianDay(); day += 997) {
            if (!QDate::fromJulianDay(day).isValid() || ummAlQuraTable().find(day))
                continue;
            days.append(day);
        }
        // The last step stops 349 days short of the end, so the final day is added on its own.
        days.append(QDate(9999, 12, 31).toJulianDay());
        for (qint64 day : days) {
            const QDate date = QDate::fromJulianDay(day);
            QVERIFY2(hijriDate(date) == civilDate(day), qPrintable(date.toString(Qt::ISODate)));
        }
    }

    // A month is covered only when its start and its end are known: by the next month's row,
    // or, for the last month, by the closing line.
    void partialTables_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("cases"); // "gregorian=hijri" separated by spaces; "none" for no date
        // Month 3 is missing. Month 1 ends the day before month 2 starts, on 4 August, its 29th
        // day. Month 2 has a start but no known end, so even its first day gives no date.
        const QByteArray gap = "# a month is missing\n"
                               "1446\t1\t2024-07-07\n"
                               "1446\t2\t2024-08-05\n"
                               "1446\t4\t2024-10-04\n"
                               "1446\t5\t2024-11-03\n";
        // Ends in a space because more cases are appended. A row that ended so would yield an
        // empty case and fail the date check in partialTables.
        const QString gapCases = "2024-07-06=none 2024-07-07=1446-01-01 2024-08-04=1446-01-29 2024-08-05=none "
                                 "2024-10-03=none 2024-10-04=1446-04-01 2024-11-02=1446-04-30 ";
        QTest::newRow("gap, closing line") << gap + "# last day of 1446-05: 2024-12-01\n"
                                           << gapCases + "2024-11-03=1446-05-01 2024-12-01=1446-05-29 2024-12-02=none";
        QTest::newRow("gap, no closing line") << gap << gapCases + "2024-11-03=none";
        QTest::newRow("CRLF lines, no final newline")
            << QByteArray("1446\t1\t2024-07-07\r\n1446\t2\t2024-08-05\r\n# last day of 1446-02: 2024-09-02")
            << "2024-08-05=1446-02-01 2024-09-02=1446-02-29 2024-09-03=none";
        // A closing line may fall on the start itself, which leaves a month of one day; one day
        // earlier is refused in damagedTables.
        QTest::newRow("one month, closing line on the same day")
            << QByteArray("1446\t1\t2024-07-07\n# last day of 1446-01: 2024-07-07\n")
            << "2024-07-06=none 2024-07-07=1446-01-01 2024-07-08=none";
        // A table without rows still parses; it simply covers no day.
        QTest::newRow("comments only") << QByteArray("# nothing here\n\n") << "2024-07-07=none";
    }
    void partialTables()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, cases);
        const auto parsed = UmmAlQuraTable::parse(table);
        QVERIFY(parsed);
        for (const QString &c : cases.split(QLatin1Char(' '))) {
            const QDate date = QDate::fromString(c.section(QLatin1Char('='), 0, 0), Qt::ISODate);
            // A mistyped date would otherwise be looked up as an invalid day and could pass for an
            // expected "none".
            QVERIFY(date.isValid());
            QCOMPARE(format(parsed->find(date.toJulianDay())), c.section(QLatin1Char('='), 1));
        }
    }

    // Unlike a missing month, which leaves some days uncovered, these faults make parse refuse the
    // whole table, the good first row included.
    void damagedTables_data()
    {
        QTest::addColumn<QByteArray>("table");
        const QByteArray first = "1446\t1\t2024-07-07\n";
        QTest::newRow("day goes back") << first + "1446\t2\t2024-07-01\n";
        QTest::newRow("month repeated") << first + "1446\t1\t2024-08-05\n";
        QTest::newRow("month goes back") << first + "1445\t12\t2024-08-05\n";
        QTest::newRow("month 13") << first + "1446\t13\t2024-08-05\n";
        QTest::newRow("year 0") << QByteArray("0\t1\t2024-07-07\n");
        QTest::newRow("no such day") << first + "1446\t2\t2024-02-30\n";
        QTest::newRow("date not ISO") << first + "1446\t2\t5.8.2024\n";
        QTest::newRow("two fields") << first + "1446\t2024-08-05\n";
        QTest::newRow("four fields") << first + "1446\t2\t2024-08-05\tx\n";
        QTest::newRow("spaces for tabs") << first + "1446 2 2024-08-05\n";
        QTest::newRow("closing line names another month") << first + "# last day of 1446-02: 2024-08-05\n";
        QTest::newRow("closing line before the last start") << first + "# last day of 1446-01: 2024-07-06\n";
        QTest::newRow("closing line with a bad day") << first + "# last day of 1446-01: 2024-08-32\n";
    }
    void damagedTables()
    {
        QFETCH(QByteArray, table);
        QVERIFY(!UmmAlQuraTable::parse(table));
    }

    void text_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("first day of a month") << QDate(2026, 12, 10) << "1448 / رجب / 1";
        QTest::newRow("mid-month") << QDate(2026, 12, 15) << "1448 / رجب / 6";
        QTest::newRow("day after a 29-day Ramadan") << QDate(2025, 3, 30) << "1446 / شوال / 1";
        QTest::newRow("last day of a year") << QDate(2025, 6, 25) << "1446 / ذو الحجة / 29";
        QTest::newRow("first month") << QDate(2025, 7, 20) << "1447 / محرم / 25";
        QTest::newRow("arithmetical") << QDate(2077, 11, 17) << "1501 / محرم / 1";
        QTest::newRow("no Hijri date") << QDate(600, 1, 1) << "";
    }
    void text()
    {
        QFETCH(QDate, date);
        // Western digits whatever the locale.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
        const QString text = hijriDateText(date);
        // Restored before the comparison, because a failed QTEST returns from the slot and would
        // leave the Arabic locale to later tests.
        QLocale::setDefault(previous);
        QTEST(text, "text");
    }

    void monthNames()
    {
        for (int month = 1; month <= 12; ++month)
            QCOMPARE(hijriMonthName(month), arabicMonths.at(month - 1));
        // Numbers outside 1 to 12 give an empty name.
        QCOMPARE(hijriMonthName(0), QString());
        QCOMPARE(hijriMonthName(13), QString());
    }

    void todayFromQml()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(
            "import QtQml\nimport Tovrel.Core\nQtObject { property string text: HijriCalendar.todayText() }",
            QUrl(QStringLiteral("qrc:/Tovrel/tests/hijri.qml")));
        const QString before = hijriDateText(QDate::currentDate());
        // Declared after the engine and the component, so the object is destroyed before them.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        const QString text = object->property("text").toString();
        // Two empty texts would be equal, so emptiness is ruled out first.
        QVERIFY(!text.isEmpty());
        // Midnight may pass in between.
        QVERIFY2(text == before || text == hijriDateText(QDate::currentDate()), qPrintable(text));
    }

    void tool()
    {
        QProcess tool;
        tool.start(QStringLiteral(TOVREL_HIJRI_TOOL), QStringList());
        QVERIFY(tool.waitForStarted());
        tool.write("2026-12-15\n1924-07-31\n1924-08-01\n2077-11-16\n2077-11-17\nnot a date\n2023-02-29\n"
                   "2026-1-15\n\n2026-12-10\r\n0600-01-01\n2025-03-01");
        // The last input line has no newline, so the end of input has to mark where it stops.
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(tool.readAllStandardError(), QByteArray());
        // One output line answers each input line, in order, with the input repeated before the
        // tab and a carriage return dropped. Text that is not a real date written as yyyy-MM-dd is
        // "invalid", such as 2026-1-15; a real date before the epoch is "out of range". Neither
        // changes the exit code or writes to the error output.
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), QStringLiteral("2026-12-15\t1448-07-06\n"
                                                                                 "1924-07-31\t1342-12-28\n"
                                                                                 "1924-08-01\t1343-01-01\n"
                                                                                 "2077-11-16\t1500-12-30\n"
                                                                                 "2077-11-17\t1501-01-01\n"
                                                                                 "not a date\tinvalid\n"
                                                                                 "2023-02-29\tinvalid\n"
                                                                                 "2026-1-15\tinvalid\n"
                                                                                 "\tinvalid\n"
                                                                                 "2026-12-10\t1448-07-01\n"
                                                                                 "0600-01-01\tout of range\n"
                                                                                 "2025-03-01\t1446-09-01\n"));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestHijri)
#include "tst_hijri.moc"
