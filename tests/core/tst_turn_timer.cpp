/*
 * Blocks the event loop for known lengths of time and checks that TurnTimer measures and counts
 * those turns, and that restart() drops the earlier ones.
 */
#include "core/services/turn_timer.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

// The window thread's longest turn, as the benchmarks report it.
class TestTurnTimer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aTurnThatHoldsTheThreadIsTimedAndRestartForgetsIt()
    {
        TurnTimer turns;
        const auto holdFor = [](int ms) {
            QElapsedTimer held;
            held.start();
            while (held.elapsed() < ms) {
            }
        };
        // The hold has to happen inside a turn of the event loop, so a timer starts it while qWait
        // runs the loop.
        QTimer::singleShot(5, [&] { holdFor(40); });
        QTest::qWait(80);
        QVERIFY2(turns.longestMs() >= 38, qPrintable(QString::number(turns.longestMs())));
        QVERIFY(turns.turnsOver(30) >= 1);

        // Two turns after a restart: only they count.
        turns.restart();
        QCOMPARE(turns.turnsOver(30), 0);
        QTimer::singleShot(5, [&] { holdFor(20); });
        QTimer::singleShot(40, [&] { holdFor(20); });
        QTest::qWait(100);
        // Both bounds sit below the 20 ms held, leaving room for clock rounding.
        QVERIFY(turns.turnsOver(15) >= 2);
        QVERIFY2(turns.longestMs() >= 18, qPrintable(QString::number(turns.longestMs())));
    }
};

QTEST_GUILESS_MAIN(TestTurnTimer)
#include "tst_turn_timer.moc"
