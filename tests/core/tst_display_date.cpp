#include "core/services/display_date.h"
#include "features/my_books/my_book_page_model.h"
#include "features/posts/new_books_page_model.h"

#include <QTest>

// The same moment is shown as the same day on every page, in the reader's own zone.
class TestDisplayDate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Three hours east of UTC, as a fixed offset: no zone database is needed.
        DisplayDate::setZone(QTimeZone(3 * 3600));
    }

    void everyPageShowsTheLocalDay_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("day");
        QTest::newRow("late in the UTC day") << QDateTime(QDate(2024, 1, 5), QTime(22, 30), Qt::UTC) << "2024/1/6";
        QTest::newRow("early in the UTC day") << QDateTime(QDate(2024, 1, 5), QTime(8, 5), Qt::UTC) << "2024/1/5";
        QTest::newRow("end of the year") << QDateTime(QDate(2023, 12, 31), QTime(21, 0), Qt::UTC) << "2024/1/1";
        QTest::newRow("with an offset") << QDateTime::fromString("2024-03-09T23:59:00-05:00", Qt::ISODate)
                                        << "2024/3/10";
        QTest::newRow("local already") << QDateTime(QDate(2024, 10, 2), QTime(0, 10), Qt::LocalTime) << "2024/10/2";
        QTest::newRow("invalid") << QDateTime() << "";
    }
    void everyPageShowsTheLocalDay()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, day);
        QCOMPARE(DisplayDate::dayText(time), day);
        QCOMPARE(NewBookListModel::dateText(time), day);
        QCOMPARE(MyBookPageModel::publishDate(time), day);
    }
};

QTEST_GUILESS_MAIN(TestDisplayDate)
#include "tst_display_date.moc"
