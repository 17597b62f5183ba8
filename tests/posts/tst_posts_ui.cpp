/*
 * Runs the posts pages in a QML window against a scripted feed server and checks both what is on
 * screen and which requests were made. Each test sets up a FeedFixture first and the QmlHarness
 * after it, so the answers are in place before the window can ask for anything. It then steers the
 * program through the link router, the page index or item clicks. Results arrive through the event
 * loop, so they are polled with QTRY macros before plain checks read the settled state.
 */
#include "app/link_router.h"
#include "app/providers.h"
#include "core/services/preferences_store.h"
#include "features/posts/post_notifier.h"
#include "features/posts/post_providers.h"
#include "features/sections/section_providers.h"
#include "feed_fixture.h"
#include "support/paging_probe.h"
#include "support/qml_harness.h"
#include "support/testenv.h"

#include <QQuickItem>
#include <QtTest>

#include <algorithm>

#include <optional>

using Reply = HttpTestServer::Reply;
using Request = HttpTestServer::Request;

namespace {
// An object of the tab page shown now (pages of tabs left earlier may linger until deleted).
QObject *inTab(QmlHarness &ui, const char *name)
{
    // Searching below the tab page's current item avoids a namesake in a page that is still being
    // deleted. The result is null while no page is loaded.
    QObject *page = ui.find(QStringLiteral("tabPage"));
    QObject *item = page ? page->property("item").value<QObject *>() : nullptr;
    return item ? item->findChild<QObject *>(QString::fromLatin1(name)) : nullptr;
}

bool shown(QmlHarness &ui, const char *name)
{
    // A missing item counts as not shown, so a negated check also passes when the item does not
    // exist. isVisible also takes hidden parents into account.
    auto *item = qobject_cast<QQuickItem *>(inTab(ui, name));
    return item && item->isVisible();
}

int depth(QmlHarness &ui)
{
    return ui.run(QStringLiteral("return Tool.stack.depth")).toInt();
}
} // namespace

// The posts pages in the program's window.
class TestPostsUi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The environment is rebuilt for each test function and each data row, so preferences and
    // provider state do not carry over.
    void init() { m_env.emplace(); }
    void cleanup() { m_env.reset(); }

    void aPostLinkAtStartUpOpensThePostWhichCanBeReactedTo()
    {
        FeedFixture feed;
        // Two pictures for post 7 give the card an imageCount of 2 and a next button; other posts
        // have none.
        feed.pictures = [](int id) { return id == 7 ? 2 : 0; };
        // The link arrives before the window exists, as a link on the command line does.
        linkRouterProvider()->receive(QUrl(QStringLiteral("tovrel:///posts/7")));
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QTRY_VERIFY(ui.find(QStringLiteral("onePostPage")));
        QCOMPARE(depth(ui), 2); // the loading page was replaced
        QCOMPARE(feed.requestsTo("findPostById").size(), 1);
        QCOMPARE(FeedFixture::field(feed.requestsTo("findPostById").first(), "id"), QStringLiteral("7"));

        QObject *card = ui.find(QStringLiteral("postCard"));
        QVERIFY(card);
        QObject *model = card->property("cardModel").value<QObject *>();
        QVERIFY(model);
        QCOMPARE(model->property("postId").toInt(), 7);
        QCOMPARE(model->property("imageCount").toInt(), 2);
        QVERIFY(ui.find(QStringLiteral("postNext")));
        QMetaObject::invokeMethod(model, "heartTapped");
        QTRY_VERIFY(model->property("reacted").toBool());
        QCOMPARE(model->property("react").toInt(), 18);
        // The reaction is also stored on the device, as a JSON list of post ids.
        QCOMPARE(preferencesProvider()->getString(QStringLiteral("reacts")), QStringLiteral("[7]"));
        // Only the feed reports views.
        QVERIFY(feed.requestsTo("addViews").isEmpty());
        QVERIFY(feed.requestsTo("getPosts").isEmpty());
    }

    void aLinkToAMissingPostClosesItsPageAndSaysSo()
    {
        FeedFixture feed;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        linkRouterProvider()->receive(QUrl(QStringLiteral("tovrel:///posts/999")));
        // The request is awaited first because a depth of 1 could also be read before the link had
        // opened its page.
        QTRY_COMPARE(feed.requestsTo("findPostById").size(), 1);
        QTRY_COMPARE(depth(ui), 1);
        // The script yields the text only while the bar is visible, and otherwise false, so one
        // comparison checks both.
        QCOMPARE(ui.run(QStringLiteral("return Tool.snackBar.visible && Tool.snackBar.text")).toString(),
                 QStringLiteral("ئەم پۆستە نەدۆزرایەوە"));
    }

    // A new book opens its page only when its section is in the catalogue.
    void aNewBookOpensOnlyWithItsSection()
    {
        FeedFixture feed;
        // Book 30 names section 1, which the catalogue below holds; book 31 names section 99,
        // which it lacks.
        feed.newBooks = QJsonArray{FeedFixture::newBook(30, "لە بەشێکدا", 1, "2024-01-05T09:00:00.000000Z"),
                                   FeedFixture::newBook(31, "بێ بەش", 99, "2024-01-04T09:00:00.000000Z")};
        feed.fault = [](const Request &request) -> std::optional<Reply> {
            if (request.path != "/public/api/getSections")
                return std::nullopt;
            return Reply::json(R"({"sections":[{"id":1,"name":"بیروباوەڕ","language":"کوردی","locked":0,)"
                               R"("orderSection":1,"books_count":3}],"sliders":[]})");
        };
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.window()->resize(800, 700);
        // The catalogue must be loaded before the clicks, or book 31 could stay closed merely
        // because no section is known yet.
        QTRY_VERIFY(findSection(1).has_value());
        pageIndexProvider()->setValue(2);
        QTRY_VERIFY(inTab(ui, "postsTab1"));
        QMetaObject::invokeMethod(inTab(ui, "postsTab1"), "clicked");
        // Cards share one object name, so the book's name tells them apart. The lookup is repeated
        // for each use, and gives null until the card is visible.
        const auto card = [&](const QString &name) {
            return findItem(ui.window()->contentItem(), [&](QQuickItem *item) {
                return item->objectName() == QLatin1String("newBookCard") &&
                       item->property("name").toString() == name && item->isVisible();
            });
        };
        QTRY_VERIFY(card(QStringLiteral("بێ بەش")));
        click(ui, card(QStringLiteral("بێ بەش")));
        // Nothing signals that a page will not open, so the test allows some time before checking
        // the depth.
        QTest::qWait(100);
        QCOMPARE(depth(ui), 1);
        click(ui, card(QStringLiteral("لە بەشێکدا")));
        QTRY_VERIFY(ui.find(QStringLiteral("bookViewPage")));
        QCOMPARE(depth(ui), 2);
    }

    void theThirdTabShowsTheFeedAndKeepsItsSubPage()
    {
        FeedFixture feed;
        feed.pictures = [](int id) { return id % 3; };
        QmlHarness ui;
        QVERIFY(ui.loaded());
        pageIndexProvider()->setValue(2);
        QTRY_VERIFY(shown(ui, "postsFeed"));
        QObject *list = ui.find(QStringLiteral("postsFeed"));
        // The first page, and perhaps the next one that the view asks for as it nears its end.
        QTRY_VERIFY(list->property("count").toInt() >= 10);
        QVERIFY(ui.find(QStringLiteral("postCard")));

        QVERIFY(inTab(ui, "postsTab1"));
        QMetaObject::invokeMethod(inTab(ui, "postsTab1"), "clicked");
        QTRY_VERIFY(ui.find(QStringLiteral("newBooksPage")));
        QVERIFY(!shown(ui, "postsFeedBox"));

        // Away and back: the sub-page stays, and the feed is not asked for again.
        pageIndexProvider()->setValue(0);
        // Waiting until the old page is gone makes the return build a new one, so the sub-page has
        // to come from state that outlives the page.
        QTRY_VERIFY(!ui.find(QStringLiteral("postsPage")));
        pageIndexProvider()->setValue(2);
        QTRY_VERIFY(ui.find(QStringLiteral("newBooksPage")));
        QVERIFY(!shown(ui, "postsFeedBox"));
        QMetaObject::invokeMethod(inTab(ui, "postsTab0"), "clicked");
        QTRY_VERIFY(shown(ui, "postsFeedBox"));
        QTRY_VERIFY(!ui.find(QStringLiteral("newBooksPage")));
        // (The feed's view may ask for its next page as it nears its end; the first page is not
        // asked for again.)
        const QList<Request> asked = feed.requestsTo("getPosts");
        // A first-page request carries no page field, so counting empty ones leaves out requests
        // for later pages.
        QCOMPARE(std::count_if(asked.cbegin(), asked.cend(),
                               [](const Request &r) { return FeedFixture::field(r, "page").isEmpty(); }),
                 1);
    }

    // The feed, in a window its first page does not fill: a broken second page is asked for at
    // most once per reader action and appends nothing; a wheel turn asks again, and a good answer
    // is then appended.
    void aBrokenNextPageIsAskedForOncePerReaderAction_data() { addSecondPageFaultRows(); }
    void aBrokenNextPageIsAskedForOncePerReaderAction()
    {
        QFETCH(QString, fault);
        FeedFixture feed;
        feed.pageSize = 2;
        bool broken = true;
        feed.fault = [&](const Request &request) -> std::optional<Reply> {
            // Only page 2 is broken, and only until the probe heals it; other requests get the
            // fixture's normal answer.
            if (!broken || request.path != "/public/api/getPosts" || FeedFixture::field(request, "page") != "2")
                return std::nullopt;
            if (fault == "status 500")
                return Reply::json("{}", 500);
            if (fault == "empty")
                return Reply::json(R"({"data":[],"current_page":2,"per_page":2})");
            if (fault == "garbage")
                return Reply::json(R"({"data": [{"id": 11}]})");
            // Any other row gets a well-formed second page that is held back, so it tests a late
            // answer, not a bad one.
            Reply held = Reply::json(
                QJsonDocument(QJsonObject{{"data", feed.page(2)}, {"current_page", 2}}).toJson(QJsonDocument::Compact));
            held.hold = true;
            return held;
        };
        QmlHarness ui;
        QVERIFY(ui.loaded());
        // Two posts cannot fill a window this tall, so the view is at its end without any
        // scrolling.
        ui.window()->resize(1280, 2400);
        pageIndexProvider()->setValue(2);
        QTRY_VERIFY(shown(ui, "postsFeed"));

        // The callbacks capture this test's locals by reference, so the probe must not be used
        // after the test returns.
        PagingProbe probe;
        probe.ui = &ui;
        probe.listName = "postsFeed";
        probe.firstPage = 2;
        probe.asked = [&] {
            const QList<Request> asked = feed.requestsTo("getPosts");
            return std::count_if(asked.cbegin(), asked.cend(),
                                 [](const Request &r) { return FeedFixture::field(r, "page") == "2"; });
        };
        probe.shown = [&] { return postNotifierProvider()->posts()->count(); };
        probe.heal = [&] { broken = false; };
        probe.server = &feed.server;
        probe.close = [&] {
            pageIndexProvider()->setValue(0);
            // A failed wait records the failure but returns only from this lambda, not from the
            // test.
            QTRY_VERIFY(!ui.find(QStringLiteral("postsPage")));
        };
        checkBrokenSecondPage(probe, fault);
    }

    // A feed scrolled to its end whose next page fails: the placeholder card after the last post
    // goes without a QML warning, and the feed stays as it was.
    void aFailedPageAtTheEndOfAScrolledFeedLeavesItWhole()
    {
        FeedFixture feed;
        feed.total = 30;
        bool held = false;
        feed.fault = [&](const Request &request) -> std::optional<Reply> {
            if (request.path != "/public/api/getPosts" || FeedFixture::field(request, "page").isEmpty())
                return std::nullopt;
            Reply reply = Reply::json("{}", 500);
            // std::exchange returns the old value: the first later-page request sees false and is
            // held, and repeats see true and fail at once.
            reply.hold = !std::exchange(held, true);
            return reply;
        };
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.window()->resize(800, 700);
        pageIndexProvider()->setValue(2);
        QTRY_VERIFY(shown(ui, "postsFeed"));
        auto *list = qobject_cast<QQuickItem *>(ui.find(QStringLiteral("postsFeed")));
        QTRY_COMPARE(list->property("count").toInt(), 10);
        // One jump may fall short, as a list view estimates the height of items not yet built. The
        // loop repeats it until the next page's request is held, for at most 40 rounds of 50 ms.
        for (int i = 0; i < 40 && feed.server.heldCount() == 0; ++i) {
            QTest::keyClick(ui.window(), Qt::Key_End);
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            QTest::qWait(50);
        }
        QTRY_COMPARE(feed.server.heldCount(), 1);
        QTRY_VERIFY(shown(ui, "postsLoadingMore"));
        // The placeholder lengthens the list, so the view is moved to the end again to have it on
        // screen when the failure arrives.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTest::qWait(100);
        feed.server.release();
        QTRY_VERIFY(!shown(ui, "postsLoadingMore"));
        // The pause lets late effects of the removal happen before the count is checked.
        QTest::qWait(400);
        QCOMPARE(list->property("count").toInt(), 10);
    }

    void anUnreadableFeedShowsNoPosts()
    {
        FeedFixture feed;
        // Every request gets this body, whatever its path.
        feed.fault = [](const Request &) -> std::optional<Reply> {
            return Reply::json(R"({"data": [], "total": null, "current_page": 1})");
        };
        QmlHarness ui;
        QVERIFY(ui.loaded());
        pageIndexProvider()->setValue(2);
        QTRY_VERIFY(shown(ui, "postsNoPosts"));
        QVERIFY(!shown(ui, "postsFeed"));
    }

private:
    std::optional<TestEnv> m_env;
};

// The class is declared in a source file, so its moc output has to be included below, after the
// full definition.
QTEST_MAIN(TestPostsUi)
#include "tst_posts_ui.moc"
