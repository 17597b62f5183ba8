/*
 * Takes a list through one bad answer for its second page, counting requests and rows after each
 * reader action. The slow case closes the page before the held answer goes and ends there. The
 * other faults wait, turn the wheel once while the service is still broken, then heal it and turn
 * the wheel again. The request count has to pass through 1, 2 and 3, so the steps depend on their
 * order.
 */
#include "support/paging_probe.h"

#include "support/http_test_server.h"
#include "support/qml_harness.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>
#include <QtTest>

namespace {
// A wheel turn towards the end over the list.
bool wheelDown(QmlHarness &ui, const QString &listName)
{
    QQuickItem *list = findVisible(ui, listName);
    if (!list)
        return false;
    // Aims 60 below the list's top, or at the middle of a list under 120 high: a height of 80
    // gives 40.
    const QPointF at = list->mapToScene(QPointF(list->width() / 2, qMin<qreal>(60, list->height() / 2)));
    QWheelEvent wheel(at, ui.window()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(ui.window(), &wheel);
    return true;
}
} // namespace

void checkBrokenSecondPage(const PagingProbe &probe, const QString &fault)
{
    QTRY_COMPARE(probe.asked(), 1);
    if (fault == QLatin1String("slow")) {
        QTRY_COMPARE(probe.server->heldCount(), 1);
        if (probe.close) {
            probe.close();
        } else {
            probe.ui->run(QStringLiteral("Tool.stack.pop(null, StackView.Immediate)"));
            QTRY_COMPARE(probe.ui->run(QStringLiteral("return Tool.stack.depth")).toInt(), 1);
        }
        if (probe.release)
            probe.release();
        probe.server->release();
        // Nothing signals a request that is not sent, so a fixed pause gives one time to show.
        QTest::qWait(300);
        QCOMPARE(probe.asked(), 1);
        return;
    }
    // The list's height moves as the loading row comes and goes; nothing asks again.
    QTest::qWait(600);
    QCOMPARE(probe.asked(), 1);
    QCOMPARE(probe.shown(), probe.firstPage);

    QVERIFY(wheelDown(*probe.ui, probe.listName));
    QTRY_COMPARE(probe.asked(), 2);
    QTest::qWait(600);
    QCOMPARE(probe.asked(), 2);
    QCOMPARE(probe.shown(), probe.firstPage);

    probe.heal();
    QVERIFY(wheelDown(*probe.ui, probe.listName));
    QTRY_VERIFY(probe.shown() > probe.firstPage);
    QCOMPARE(probe.asked(), 3);
}

QStringList secondPageFaults()
{
    return {QStringLiteral("status 500"), QStringLiteral("empty"), QStringLiteral("garbage"), QStringLiteral("slow")};
}

void addSecondPageFaultRows()
{
    QTest::addColumn<QString>("fault");
    for (const QString &fault : secondPageFaults())
        QTest::newRow(qPrintable(fault)) << fault;
}
