#include "core/services/tool.h"
#include "support/qml_harness.h"
#include "support/testenv.h"

#include <QQuickItem>
#include <QtTest>

class TestTool : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dialogPicture_data()
    {
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("picture");
        QTest::newRow("none") << false << false << false << "";
        QTest::newRow("error wins over success") << true << true << false << "cross";
        QTest::newRow("error wins over all") << true << true << true << "cross";
        QTest::newRow("success wins over warning") << false << true << true << "check";
        QTest::newRow("warning") << false << false << true << "warning";
    }
    void dialogPicture()
    {
        QFETCH(bool, error);
        QFETCH(bool, success);
        QFETCH(bool, warning);
        QTEST(ToolCore::dialogPicture(error, success, warning), "picture");
    }

    void galleryOrder_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("order");
        QTest::newRow("third of five") << 2 << "c a b d e";
        QTest::newRow("first") << 0 << "a b c d e";
        QTest::newRow("last") << 4 << "e a b c d";
        QTest::newRow("out of range keeps the order") << 9 << "a b c d e";
    }
    void galleryOrder()
    {
        QFETCH(int, start);
        const QStringList links{"a", "b", "c", "d", "e"};
        QTEST(ToolCore::galleryOrder(links, start).join(QLatin1Char(' ')), "order");
    }

    void linkRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("runs"); // plain runs as "p:…", links as "l:…", joined with |
        QTest::newRow("no link") << "هیچ لینکێک نییە"
                                 << "p:هیچ لینکێک نییە";
        QTest::newRow("capitals") << "سەردان HTTPS://Example.org/A بکە"
                                  << "p:سەردان |l:HTTPS://Example.org/A|p: بکە";
        QTest::newRow("two links, nothing after") << "http://a.b/x https://c.d"
                                                  << "l:http://a.b/x|p: |l:https://c.d";
        QTest::newRow("not a link") << "ftp://x.y and httpx://z"
                                    << "p:ftp://x.y and httpx://z";
    }
    void linkRuns()
    {
        QFETCH(QString, text);
        QStringList runs;
        for (const QVariant &run : ToolCore::linkRuns(text)) {
            const QVariantMap m = run.toMap();
            runs << (m.value(QStringLiteral("link")).toBool() ? QStringLiteral("l:") : QStringLiteral("p:")) +
                        m.value(QStringLiteral("text")).toString();
        }
        QTEST(runs.join(QLatin1Char('|')), "runs");
    }

    void linkRichText()
    {
        const QString html = ToolCore::linkRichText(QStringLiteral("a <b> HTTP://X.Y/z tail"), 0, true);
        QCOMPARE(html, QStringLiteral("<font color=\"white\" style=\"font-size:16px\">a &lt;b&gt; </font>"
                                      "<a href=\"HTTP://X.Y/z\"><span style=\"font-size:16px\">HTTP://X.Y/z</span></a>"
                                      "<font color=\"white\"> tail</font>"));
        QCOMPARE(ToolCore::linkRichText(QStringLiteral("no link"), 2, false),
                 QStringLiteral("<font color=\"#F5F5F5\">no link</font>"));
        QCOMPARE(ToolCore::linkRichText(QStringLiteral("x"), 0, false),
                 QStringLiteral("<font color=\"black\">x</font>"));
    }

    // The helpers as pages call them, in the real root window.
    void dialogsInTheWindow()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());

        ui.run(QStringLiteral("Tool.quickDialog('x', { error: true, success: true })"));
        QObject *picture = ui.find(QStringLiteral("dialogPicture"));
        QVERIFY(picture);
        QVERIFY(picture->property("source").toString().endsWith(QStringLiteral("/cross.png")));

        // popLoading with no loading dialog open closes nothing, not the message dialog, not a page.
        ui.run(QStringLiteral("Tool.navigate(Qt.createQmlObject('import QtQuick; Item {}', root))"));
        QCOMPARE(ui.run(QStringLiteral("return Tool.stack.depth")).toInt(), 2);
        ui.run(QStringLiteral("Tool.popLoading()"));
        QCOMPARE(ui.run(QStringLiteral("return Tool._dialogs.length")).toInt(), 1);
        QCOMPARE(ui.run(QStringLiteral("return Tool.stack.depth")).toInt(), 2);

        // With a loading dialog open, popLoading closes it and only it.
        ui.run(QStringLiteral("Tool.loadingDialog()"));
        QCOMPARE(ui.run(QStringLiteral("return Tool._dialogs.length")).toInt(), 2);
        ui.run(QStringLiteral("Tool.popLoading()"));
        QTRY_COMPARE(ui.run(QStringLiteral("return Tool._dialogs.length")).toInt(), 1);
        QVERIFY(ui.run(QStringLiteral("return Tool.alertKey === null")).toBool());
        ui.run(QStringLiteral("Tool.popLoading()"));
        QCOMPARE(ui.run(QStringLiteral("return Tool._dialogs.length")).toInt(), 1);
        QCOMPARE(ui.run(QStringLiteral("return Tool.stack.depth")).toInt(), 2);
    }

    void galleryStartsAtTheChosenPicture()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.run(QStringLiteral("Tool.showImageDialogList(['qrc:/a', 'qrc:/b', 'qrc:/c', 'qrc:/d', 'qrc:/e'], 2)"));
        QObject *counter = ui.find(QStringLiteral("galleryCounter"));
        QVERIFY(counter);
        QCOMPARE(counter->property("text").toString(), QStringLiteral("1/5"));
        QObject *pager = ui.find(QStringLiteral("galleryPager"));
        QVERIFY(pager);
        QCOMPARE(pager->property("model").toStringList(),
                 QStringList({"qrc:/c", "qrc:/a", "qrc:/b", "qrc:/d", "qrc:/e"}));
        ui.run(QStringLiteral("Tool._dialogs[0].turnTo(3)"));
        QTRY_COMPARE(counter->property("text").toString(), QStringLiteral("4/5"));
    }
};

QTEST_MAIN(TestTool)
#include "tst_tool.moc"
