/*
 * Checks the home page at three depths: the layout numbers for a given width, the grouping of
 * sections by language, and the page itself running in a QML harness. The page tests share one
 * sequence: a local HTTP server gets its canned reply for getSections, TOVREL_API_BASE is pointed
 * at it, and then the harness is built, so that the page's request lands there. What follows is
 * asynchronous, so the tests poll for named QML objects before looking at the view model.
 * FirstFrame and the page index are reached through global accessors and are set from the tests to
 * hold the request back or to leave and reopen the page.
 */
#include "core/network/network_providers.h"
#include "core/services/first_frame.h"
#include "core/services/stored_switch.h"
#include "features/home/home_view_model.h"
#include "support/http_test_server.h"
#include "support/qml_harness.h"
#include "support/testenv.h"

#include <QQuickItem>
#include <QtTest>

namespace {
// Apart from the language the values follow from the id, so a section can be recognised by its id
// alone: section(2, …) is named "s2" and carries 2 and 6 at its end.
SectionEntity section(int id, const QString &language)
{
    return SectionEntity{id, QStringLiteral("s%1").arg(id), language, false, id, id * 3};
}
} // namespace

class TestHome : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows sit in pairs on either side of a width where a rule may change, so moving a limit
    // by one pixel fails a row.
    void widthRules_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("slider");
        QTest::addColumn<qreal>("placeholderSlider");
        QTest::addColumn<qreal>("searchBox");
        QTest::addColumn<bool>("flow");
        QTest::addColumn<qreal>("card");
        QTest::addColumn<qreal>("indent");
        // width, slider fraction, placeholder fraction, search box, cards flow, card width (0 = full), indent
        QTest::newRow("399") << 399.0 << 0.9 << 0.9 << 399.0 << false << 0.0 << 23.0;
        // Same fractions as 399: no step is expected at 400.
        QTest::newRow("400") << 400.0 << 0.9 << 0.9 << 400.0 << false << 0.0 << 23.0;
        QTest::newRow("499") << 499.0 << 0.9 << 0.9 << 499.0 << false << 0.0 << 23.0;
        // The slider narrows here while the placeholder keeps 0.9 until 510; the two have separate
        // limits.
        QTest::newRow("500") << 500.0 << 0.5 << 0.9 << 500.0 << false << 0.0 << 23.0;
        QTest::newRow("509") << 509.0 << 0.5 << 0.9 << 509.0 << false << 0.0 << 23.0;
        // From here on the search box is half the width, a card 0.42 of it and the indent 0.06:
        // 510 gives 255, 214.2 and 30.6.
        QTest::newRow("510") << 510.0 << 0.5 << 0.5 << 255.0 << true << 214.2 << 30.6;
        QTest::newRow("800") << 800.0 << 0.5 << 0.5 << 400.0 << true << 336.0 << 48.0;
        QTest::newRow("899") << 899.0 << 0.5 << 0.5 << 449.5 << true << 377.58 << 53.94;
        QTest::newRow("900") << 900.0 << 0.3 << 0.5 << 450.0 << true << 378.0 << 54.0;
        QTest::newRow("1280") << 1280.0 << 0.3 << 0.5 << 640.0 << true << 537.6 << 76.8;
    }
    // Runs once per row. QTEST compares with the named column of that row, and doubles are
    // compared with a tolerance, so products such as 899 × 0.42 need not match to the last bit.
    void widthRules()
    {
        QFETCH(qreal, width);
        QTEST(HomeViewModel::sliderFractionFor(width), "slider");
        QTEST(HomeViewModel::placeholderSliderFractionFor(width), "placeholderSlider");
        QTEST(HomeViewModel::searchBoxWidthFor(width), "searchBox");
        QTEST(HomeViewModel::cardsFlowFor(width), "flow");
        QTEST(HomeViewModel::cardWidthFor(width), "card");
        QTEST(HomeViewModel::groupIndentFor(width), "indent");
    }

    // Groups come in the order their language first appears, and sections keep their order within
    // a group: 1, 2, 3 become Kurdish {1, 3} and Arabic {2}. Sorting the languages by code point
    // would put Arabic first and fail here.
    void groupsKeepTheServiceOrder()
    {
        const QString kurdish = QStringLiteral("کوردی");
        const QString arabic = QStringLiteral("عەرەبی");
        const auto groups =
            HomeViewModel::groupSectionsByLanguage({section(1, kurdish), section(2, arabic), section(3, kurdish)});
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].first, kurdish);
        QCOMPARE(groups[0].second.size(), 2);
        QCOMPARE(groups[0].second[0].id, 1);
        QCOMPARE(groups[0].second[1].id, 3);
        QCOMPARE(groups[1].first, arabic);
        QCOMPARE(groups[1].second.size(), 1);
        QCOMPARE(groups[1].second[0].id, 2);
        // No sections give no groups, not one empty group.
        QVERIFY(HomeViewModel::groupSectionsByLanguage({}).isEmpty());
    }

    // The whole road: the service's answer drawn as grouped cards on the home tab.
    void homeTabShowsTheCatalogue()
    {
        TestEnv env;
        HttpTestServer server;
        // Sections 1 and 3 share a language with section 2 between them, so two groups are
        // expected. The first count is written 12.0, to check that a number with a decimal part
        // still arrives as the integer 12.
        server.setReply(QByteArrayLiteral("/public/api/getSections"), HttpTestServer::Reply::json(QByteArrayLiteral(
                                                                          R"({"sections":[
                            {"id":1,"name":"بیروباوەڕ","language":"کوردی","locked":0,"orderSection":1,"books_count":12.0},
                            {"id":2,"name":"الفقه","language":"عەرەبی","locked":0,"orderSection":2,"books_count":4},
                            {"id":3,"name":"سیرە","language":"کوردی","locked":1,"orderSection":3,"books_count":7}],
                            "sliders":[]})")));
        qputenv("TOVREL_API_BASE", server.url(QStringLiteral("/public/api/")).toString().toUtf8());
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QTRY_VERIFY(ui.find(QStringLiteral("homeCatalogue")));
        QObject *page = ui.find(QStringLiteral("homePage"));
        QVERIFY(page);
        auto *vm = page->findChild<HomeViewModel *>();
        QVERIFY(vm);
        const QVariantList groups = vm->groups();
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].toMap().value(QStringLiteral("sections")).toList().size(), 2);
        QCOMPARE(groups[0]
                     .toMap()
                     .value(QStringLiteral("sections"))
                     .toList()[0]
                     .toMap()
                     .value(QStringLiteral("booksCount"))
                     .toInt(),
                 12);
        // The variable belongs to the whole process and would outlive this test's server.
        qunsetenv("TOVREL_API_BASE");
    }

    // The service down at start: the home page says there is no data; shown again once the
    // service is back, it asks again and shows the catalogue.
    void aCatalogueThatFailedIsAskedAgainWhenHomeIsShownAgain()
    {
        TestEnv env;
        HttpTestServer server;
        server.setReply(QByteArrayLiteral("/public/api/getSections"),
                        HttpTestServer::Reply::json(QByteArrayLiteral(R"({"message":"down"})"), 503));
        qputenv("TOVREL_API_BASE", server.url(QStringLiteral("/public/api/")).toString().toUtf8());
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QTRY_VERIFY(findVisible(ui, QStringLiteral("homeNoData")));
        // Swapping the reply sends nothing by itself; the page has to be shown again to ask for
        // it.
        server.setReply(QByteArrayLiteral("/public/api/getSections"),
                        HttpTestServer::Reply::json(QByteArrayLiteral(
                            R"({"sections":[{"id":1,"name":"بیروباوەڕ","language":"کوردی","locked":0,)"
                            R"("orderSection":1,"books_count":3}],"sliders":[]})")));
        pageIndexProvider()->setValue(3);
        // Wait until the page is really gone: going back to index 0 sooner could leave the old
        // page standing, and nothing would show that reopening asks again.
        QTRY_VERIFY(!ui.find(QStringLiteral("homePage")));
        pageIndexProvider()->setValue(0);
        QTRY_VERIFY(findVisible(ui, QStringLiteral("sectionCard")));
        QVERIFY(!findVisible(ui, QStringLiteral("homeNoData")));
        qunsetenv("TOVREL_API_BASE");
    }

    // Held at start-up, the home page is built with its title alone (not even the loading
    // placeholders, which would slow the first frame) and sends nothing; the catalogue is asked
    // for once the first frame is shown, and only then.
    void theCatalogueWaitsForTheFirstFrame()
    {
        TestEnv env;
        HttpTestServer server;
        server.setReply(QByteArrayLiteral("/public/api/getSections"),
                        HttpTestServer::Reply::json(QByteArrayLiteral(
                            R"({"sections":[{"id":1,"name":"سیرە","language":"کوردی","locked":0,"orderSection":1,)"
                            R"("books_count":7}],"sliders":[]})")));
        qputenv("TOVREL_API_BASE", server.url(QStringLiteral("/public/api/")).toString().toUtf8());
        // Must come before the harness, since building the page is what would otherwise send the
        // request.
        FirstFrame::instance()->hold();
        QmlHarness ui;
        QVERIFY(ui.loaded());
        auto *vm = ui.find(QStringLiteral("homePage"))->findChild<HomeViewModel *>();
        QVERIFY(vm);
        // That nothing was sent can't be polled for, so the event loop gets a fixed time in which
        // a premature request would show up.
        QTest::qWait(200);
        QCOMPARE(server.requests().size(), 0);
        QCOMPARE(vm->view(), HomeViewModel::View::Placeholder);
        QVERIFY(!vm->started());
        QVERIFY(!ui.find(QStringLiteral("homePlaceholder")));
        QVERIFY(ui.find(QStringLiteral("themeButton")));
        QCOMPARE(vm->pieceCount(), 0);

        FirstFrame::instance()->shown();
        QTRY_VERIFY(ui.find(QStringLiteral("homeCatalogue")));
        // Exactly one: releasing the hold must not make the page ask twice.
        QCOMPARE(server.requests().size(), 1);
        // Open now: a page built later asks at once.
        QVERIFY(!FirstFrame::instance()->waiting());
        qunsetenv("TOVREL_API_BASE");
    }

    // A catalogue of a thousand sections: every card is drawn, and the cards stay light.
    void aThousandSectionsStayLight()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("memory figures mean nothing under AddressSanitizer");
#endif
        TestEnv env;
        HttpTestServer server;
        QByteArray sections;
        // Ids divisible by 3 go to the second language, giving groups of 667 and 333 cards. The
        // counts wrap at 300, so id 43 gets 301 % 300 = 1.
        for (int id = 1; id <= 1000; ++id) {
            sections += (id > 1 ? "," : "") + QStringLiteral(R"({"id":%1,"name":"بەشی ژمارە %1","language":"%2",)"
                                                             R"("locked":0,"orderSection":%1,"books_count":%3})")
                                                  .arg(id)
                                                  .arg(id % 3 ? QStringLiteral("کوردی") : QStringLiteral("عەرەبی"))
                                                  .arg(id * 7 % 300)
                                                  .toUtf8();
        }
        HttpTestServer::Reply catalogue =
            HttpTestServer::Reply::json(R"({"sections":[)" + sections + R"(],"sliders":[]})");
        // The server keeps this answer back until release(), so memory can be measured with the
        // page already built but without its cards.
        catalogue.hold = true;
        server.setReply(QByteArrayLiteral("/public/api/getSections"), catalogue);
        qputenv("TOVREL_API_BASE", server.url(QStringLiteral("/public/api/")).toString().toUtf8());
        QmlHarness ui;
        QVERIFY(ui.loaded());
        // Shown as the program shows it: every card is drawn for real.
        ui.window()->show();
        // Qt Quick draws a window once it is exposed; before that the cards' drawing memory would
        // not be counted.
        QVERIFY(QTest::qWaitForWindowExposed(ui.window()));
        // A held request proves that the page has asked and is now waiting; the pause after it
        // lets start-up allocations settle before the baseline is read.
        QTRY_COMPARE(server.heldCount(), 1);
        QTest::qWait(200);
        const qint64 before = memoryKb("VmRSS:");
        server.release();
        QTRY_VERIFY(ui.find(QStringLiteral("homeCatalogue")));
        // The catalogue object can exist before its cards are painted, so painting gets time to
        // finish before the second reading.
        QTest::qWait(500);
        const qint64 grown = memoryKb("VmRSS:") - before;
        // The peak covers the whole process, earlier tests included, so it is printed but not
        // checked.
        const qint64 peak = memoryKb("VmHWM:");
        qInfo() << "1000 sections: the page grew by" << grown / 1024 << "MB; the process peaked at" << peak / 1024
                << "MB";
        // Cards drawn each on a canvas of its own grew the page by about 190 MB here.
        QVERIFY2(grown < 80 * 1024, qPrintable(QStringLiteral("%1 KB").arg(grown)));
        qunsetenv("TOVREL_API_BASE");
    }

private:
    // A size line of /proc/self/status ("VmRSS:", "VmHWM:"), in KB.
    static qint64 memoryKb(const QByteArray &field)
    {
        // Gives 0 when the file can't be opened or has no such line.
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        // Files under /proc report a size of 0, so a loop on atEnd() could stop at once; readAll()
        // reads until there is no more data.
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
        }
        return 0;
    }
};

// The page tests open a Qt Quick window, so they need a GUI application object, which the guiless
// variant would not create.
QTEST_MAIN(TestHome)
#include "tst_home.moc"
