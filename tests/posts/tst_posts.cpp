/*
 * Tests the posts feature from the JSON records up to the models the pages use. FeedFixture plays
 * the service: it answers requests, records them, and lets a test replace an answer through its
 * `fault` hook, where an empty optional leaves the normal answer in place. A test usually loads
 * the feed through the shared notifier, acts on the notifier or on a page or card model, then
 * compares the rows, the requests sent and what the preferences hold. Resetting the provider
 * registry stands for a restart: the notifiers are made anew while the stored preferences stay.
 */
#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "core/registry/provider_registry.h"
#include "core/registry/value_provider.h"
#include "core/services/display_date.h"
#include "core/services/preferences_store.h"
#include "features/posts/new_books_page_model.h"
#include "features/posts/post_card_model.h"
#include "features/posts/post_loader_model.h"
#include "features/posts/post_notifier.h"
#include "features/posts/post_providers.h"
#include "features/posts/post_repository.h"
#include "features/posts/posts_page_model.h"
#include "feed_fixture.h"
#include "support/coro.h"
#include "support/stand_in_service.h"
#include "support/testenv.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <optional>

using Status = PostNotifier::Status;
using Reply = HttpTestServer::Reply;
using Request = HttpTestServer::Request;

// QCOMPARE finds this overload by the argument's type and prints its text when two posts differ,
// so it has to stay outside the unnamed namespace, beside PostModel's own scope. QtTest frees the
// returned array.
char *toString(const PostModel &model)
{
    return QTest::toString(QJsonDocument(model.toJson()).toJson(QJsonDocument::Compact));
}

namespace {
// The JSON form of kPostModel below. The two must be changed together, since the reading tests
// compare one with the other.
const QJsonObject kPost{{"id", 7},
                        {"content", "سڵاو https://example.org/a"},
                        {"views", 120},
                        {"share", 3},
                        {"react", 9},
                        {"images", QJsonArray{QJsonObject{{"id", 1}, {"link", "https://example.org/1.jpg"}},
                                              QJsonObject{{"id", 2}, {"link", "https://example.org/2.png"}}}}};
const PostModel kPostModel{
    7, "سڵاو https://example.org/a", 120, 3, 9, {{1, "https://example.org/1.jpg"}, {2, "https://example.org/2.png"}}};

// Works on its own copy, so kPost stays whole. A key in `changes` replaces the one in `json`, and
// a null value is stored as null, which is not the same as a missing key.
QJsonObject with(QJsonObject json, const QJsonObject &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

// A missing key and an empty list both come back as an empty array. Tests that need to tell them
// apart ask the preferences with contains().
QJsonArray stored(const QString &key)
{
    return QJsonDocument::fromJson(preferencesProvider()->getString(key).value_or(QString()).toUtf8()).array();
}

QList<int> ids(const QList<PostPtr> &posts)
{
    QList<int> list;
    for (const PostPtr &post : posts)
        list.append(post->id);
    return list;
}

// Both ends are included: range(1, 3) is 1, 2, 3. The list is empty when `from` is greater than
// `to`.
QList<int> range(int from, int to)
{
    QList<int> list;
    for (int id = from; id <= to; ++id)
        list.append(id);
    return list;
}

// The posts of the feed, loaded once from the fixture's service.
PostNotifier *loadedFeed()
{
    // Asked for on each call, because after a registry reset the provider hands out a new
    // notifier.
    PostNotifier *notifier = postNotifierProvider();
    notifier->ensureLoaded();
    // Waits until the status leaves Loading, and an Error counts as loaded too. A time-out gives a
    // null pointer, since QVERIFY cannot be used in a function that returns a value; callers check
    // the pointer instead.
    if (!QTest::qWaitFor([&] { return notifier->status() != Status::Loading; }))
        return nullptr;
    return notifier;
}

// Builds a post without any service. Picture ids and link numbers start at 0, so the first picture
// is "0.jpg"; the card tests rely on that and on five reactions being neither zero nor one.
PostPtr postWith(int id, int images = 0)
{
    auto post = std::make_shared<PostEntity>();
    post->id = id;
    post->content = QStringLiteral("پۆست");
    post->react = 5;
    for (int i = 0; i < images; ++i)
        post->images.append({i, QStringLiteral("https://example.org/%1.jpg").arg(i)});
    return post;
}
} // namespace

class TestPosts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row, so stored views, reactions and cached posts do not
    // pass from one to the next.
    void init() { m_env.emplace(); }
    void cleanup() { m_env.reset(); }

    // --- records --------------------------------------------------------------------------------

    void readingAPost_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<PostModel>("expected");
        PostModel noPictures = kPostModel;
        noPictures.images.clear();
        QTest::newRow("as sent") << QJsonObject{} << kPostModel;
        // Numbers are truncated, not rounded: 9.99 becomes 9 and 7.9 becomes 7, which are the
        // values of the unchanged post.
        QTest::newRow("fractions are cut") << QJsonObject{{"id", 7.9}, {"views", 120.5}, {"react", 9.99}} << kPostModel;
        QTest::newRow("no pictures") << QJsonObject{{"images", QJsonArray{}}} << noPictures;
    }
    void readingAPost()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(PostModel, expected);
        // Reading is checked three ways: from the service's JSON, from the record's own JSON, and
        // through the entity and back. A field forgotten in one of the conversions breaks one of
        // them.
        QCOMPARE(PostModel::fromJson(with(kPost, changes)), expected);
        QCOMPARE(PostModel::fromJson(expected.toJson()), expected);
        // The entity carries the same values, and back.
        const PostPtr entity = PostModelToEntity::toEntity(expected);
        QCOMPARE(PostEntityToModel::toModel(*entity), expected);
    }

    void picturesCompareInOrder()
    {
        PostModel swapped = kPostModel;
        // The same two pictures in another order make another post, because the card shows them by
        // position.
        std::swap(swapped.images[0], swapped.images[1]);
        QVERIFY(!(swapped == kPostModel));
    }

    void aPostWithAMissingOrMistypedKeyIsRefused_data()
    {
        QTest::addColumn<QJsonObject>("json");
        // One row for each key of the sample post, so a key added to kPost is covered without a
        // new row here.
        for (const QString &key : kPost.keys()) {
            QJsonObject json = kPost;
            json.remove(key);
            QTest::addRow("without %s", qPrintable(key)) << json;
        }
        QTest::newRow("id as text") << with(kPost, {{"id", "7"}});
        // Here the key is present but holds null, which must be refused just like a missing one.
        QTest::newRow("content null") << with(kPost, {{"content", QJsonValue()}});
        QTest::newRow("images an object") << with(kPost, {{"images", QJsonObject{}}});
        QTest::newRow("a picture without link") << with(kPost, {{"images", QJsonArray{QJsonObject{{"id", 1}}}}});
        QTest::newRow("a picture that is a link") << with(kPost, {{"images", QJsonArray{"https://example.org/1.jpg"}}});
    }
    void aPostWithAMissingOrMistypedKeyIsRefused()
    {
        QFETCH(QJsonObject, json);
        // The exception is what lets callers tell an answer they cannot read from an empty one; a
        // default value in its place would hide the broken field.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, PostModel::fromJson(json));
    }

    // --- the first page -------------------------------------------------------------------------

    void theFirstPageIsCachedAndItsViewsReportedOnce()
    {
        FeedFixture feed;
        feed.total = 3;
        feed.pageSize = 3;
        bool viewsStoredBeforeTheAnswer = false;
        // Does two jobs. While the views request is being answered it notes whether the list was
        // already stored, and it replaces the posts with ids 7, 9 and 12, which have gaps, so that
        // a row number cannot pass for an id.
        feed.fault = [&](const Request &request) -> std::optional<Reply> {
            if (request.path == "/public/api/addViews")
                viewsStoredBeforeTheAnswer = preferencesProvider()->contains(QStringLiteral("views"));
            if (request.path != "/public/api/getPosts")
                return std::nullopt;
            QJsonArray data;
            for (int id : {7, 9, 12})
                data.append(feed.post(id));
            return Reply::json(QJsonDocument(QJsonObject{{"data", data}, {"total", 3}, {"current_page", 1}}).toJson());
        };

        PostNotifier *notifier = postNotifierProvider();
        QCOMPARE(notifier->status(), Status::Loading);
        // The task's own result and the list model are compared separately, since the notifier has
        // to hand out the same posts both ways.
        const QList<PostPtr> published = run(notifier->build());
        QCOMPARE(notifier->status(), Status::Data);
        QCOMPARE(ids(published), (QList<int>{7, 9, 12}));
        QCOMPARE(ids(notifier->posts()->items()), (QList<int>{7, 9, 12}));
        QCOMPARE(notifier->total(), 3);
        QCOMPARE(notifier->currentPage(), 1);

        const QList<Request> views = feed.requestsTo("addViews");
        QCOMPARE(views.size(), 1);
        QCOMPARE(views.first().formFields(),
                 (QList<QPair<QString, QString>>{{"ids[0]", "7"}, {"ids[1]", "9"}, {"ids[2]", "12"}}));
        // The list of reported views is written only once the service has answered. Stored any
        // earlier, a failed report would never be repeated.
        QVERIFY(!viewsStoredBeforeTheAnswer);
        QCOMPARE(stored("views"), (QJsonArray{7, 9, 12}));
        // The first page keeps the counts the service sent.
        QCOMPARE(notifier->posts()->at(0)->views, 107);
        QCOMPARE(stored("cached_posts").size(), 3);
        QCOMPARE(PostModel::fromJson(stored("cached_posts").at(1).toObject()), PostModel::fromJson(feed.post(9)));
        // Each stored post keeps its keys in the format's order, not sorted.
        const QString text = *preferencesProvider()->getString(QStringLiteral("cached_posts"));
        // Matched against the raw text, because a parsed QJsonObject sorts its keys and the
        // written order would be lost.
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^\[\{"id":\d+,"content":".*","views":\d+,"share":\d+,)"
                                                   R"("react":\d+,"images":\[.*\]\},\{"id":)"))
                     .match(text)
                     .hasMatch(),
                 qPrintable(text.left(300)));
        // The first page asks with no fields.
        QVERIFY(feed.requestsTo("getPosts").first().body.isEmpty());
    }

    void viewsAlreadyReportedAreNotReportedAgainEvenAfterARestart()
    {
        FeedFixture feed;
        feed.total = 3;
        // Written before the feed is first loaded, as if post 2 had been seen in an earlier run.
        preferencesProvider()->setString(QStringLiteral("views"), QStringLiteral("[2]"));
        QVERIFY(loadedFeed());
        QCOMPARE(feed.requestsTo("addViews").size(), 1);
        // The index in the field name counts the ids being sent, not the rows of the feed: posts 1
        // and 3 go out as ids[0] and ids[1].
        QCOMPARE(feed.requestsTo("addViews").first().formFields(),
                 (QList<QPair<QString, QString>>{{"ids[0]", "1"}, {"ids[1]", "3"}}));
        // New ids go behind the stored ones, hence 2, 1, 3.
        QCOMPARE(stored("views"), (QJsonArray{2, 1, 3}));

        // A new run of the program: the same posts are not reported again.
        ProviderRegistry::reset();
        // The new notifier fetches the first page again, so there are two requests for posts, but
        // it finds the three ids stored and sends no second report.
        QVERIFY(loadedFeed());
        QCOMPARE(feed.requestsTo("addViews").size(), 1);
        QCOMPARE(feed.requestsTo("getPosts").size(), 2);
    }

    void viewsThatFailAreNotStoredAndReportedNextTime_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::newRow("status 500") << Reply::json("{}", 500);
        QTest::newRow("connection dropped") << Reply::drop();
    }
    void viewsThatFailAreNotStoredAndReportedNextTime()
    {
        QFETCH(Reply, reply);
        FeedFixture feed;
        feed.total = 2;
        // Keeps its own copy of the reply, as the hook is called for each request and may answer
        // more than once.
        feed.fault = [reply](const Request &request) -> std::optional<Reply> {
            if (request.path == "/public/api/addViews")
                return reply;
            return std::nullopt;
        };
        PostNotifier *notifier = loadedFeed();
        QVERIFY(notifier);
        // The feed itself is shown all the same.
        QCOMPARE(notifier->status(), Status::Data);
        QCOMPARE(notifier->posts()->count(), 2);
        // The key must be absent, not just empty, which is why this does not go through stored().
        QVERIFY(!preferencesProvider()->contains(QStringLiteral("views")));

        feed.fault = nullptr;
        // Counted instead of assumed to be 1, because the network layer may itself repeat a
        // request whose connection dropped.
        const qsizetype reported = feed.requestsTo("addViews").size();
        ProviderRegistry::reset();
        QVERIFY(loadedFeed());
        QCOMPARE(feed.requestsTo("addViews").size(), reported + 1);
        // Neither post was stored after the failure, so the new run reports both of them.
        QCOMPARE(stored("views"), (QJsonArray{1, 2}));
    }

    // Two kinds of failure are kept apart. No usable answer at all (a bad status, a dropped
    // connection, text that is not JSON) gives an empty feed with status Data, while JSON with a
    // missing or mistyped field gives Error.
    void aFailedFirstPageIsAnEmptyFeedAndAnUnreadableOneAnError_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<Status>("status");
        QTest::newRow("status 500") << Reply::json(R"({"message":"Server Error"})", 500) << Status::Data;
        QTest::newRow("connection dropped") << Reply::drop() << Status::Data;
        QTest::newRow("not JSON") << Reply::json("<html>") << Status::Data;
        QTest::newRow("total as text") << Reply::json(R"({"data": [], "total": "3", "current_page": 1})")
                                       << Status::Error;
        QTest::newRow("current_page missing") << Reply::json(R"({"data": [], "total": 3})") << Status::Error;
        QTest::newRow("a post without views")
            << Reply::json(R"({"data": [{"id": 1, "content": "", "share": 0, "react": 0, "images": []}],
                               "total": 1, "current_page": 1})")
            << Status::Error;
    }
    void aFailedFirstPageIsAnEmptyFeedAndAnUnreadableOneAnError()
    {
        QFETCH(Reply, reply);
        QFETCH(Status, status);
        FeedFixture feed;
        feed.fault = [reply](const Request &) -> std::optional<Reply> { return reply; };
        PostNotifier *notifier = loadedFeed();
        QVERIFY(notifier);
        QCOMPARE(notifier->status(), status);
        QCOMPARE(notifier->posts()->count(), 0);
        // Stays 0 even for the rows whose reply names a total of 3 or 1: an answer that is refused
        // must not be applied in part.
        QCOMPARE(notifier->total(), 0);
        QVERIFY(!preferencesProvider()->contains(QStringLiteral("cached_posts")));
        QVERIFY(!preferencesProvider()->contains(QStringLiteral("views")));
        // The tab shown again asks for the first page again (once), and fails the same way.
        const qsizetype asked = feed.requestsTo("getPosts").size();
        // Making the page model is what starts the new request, so the view is the placeholder
        // until that one has failed too.
        PostsPageModel page(notifier, selectedPageProvider());
        QCOMPARE(page.view(), PostsPageModel::View::Placeholder);
        QTRY_COMPARE(page.view(), status == Status::Error ? PostsPageModel::View::NoPosts : PostsPageModel::View::Feed);
        QCOMPARE(feed.requestsTo("getPosts").size(), asked + 1);
        // The service answering again after it gave no answer asks once more, and the feed comes.
        if (qstrcmp(QTest::currentDataTag(), "status 500") != 0 &&
            qstrcmp(QTest::currentDataTag(), "connection dropped") != 0)
            return;
        // Any request the service answers will do, so the test sends one itself and ignores the
        // result. The notifier then has to ask for its posts without being told to, and ten of
        // them arrive.
        feed.fault = nullptr;
        (void)run(clientProvider()->post(QStringLiteral("getPosts")));
        QTRY_COMPARE(notifier->posts()->count(), 10);
        QCOMPARE(page.view(), PostsPageModel::View::Feed);
    }

    // --- further pages --------------------------------------------------------------------------

    void furtherPagesAreAppendedInPlaceWithTheirViewsCounted()
    {
        FeedFixture feed;
        // With ten posts to a page, 25 posts make pages of 10, 10 and 5.
        feed.total = 25;
        PostNotifier *notifier = postNotifierProvider();
        // Attached before the first load, so that the model's signals are checked for consistency
        // during that load as well.
        QAbstractItemModelTester tester(notifier->posts(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(loadedFeed());
        QCOMPARE(stored("cached_posts").size(), 10);

        // The spies are made after the first page, so they count what the second page does and
        // nothing before it.
        QSignalSpy inserted(notifier->posts(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(notifier->posts(), &QAbstractItemModel::modelReset);
        QSignalSpy changedRows(notifier->posts(), &QAbstractItemModel::dataChanged);
        run(notifier->getAnotherPost());
        QCOMPARE(notifier->currentPage(), 2);
        QCOMPARE(ids(notifier->posts()->items()), range(1, 20));
        // One insertion and no reset. A reset would make a view drop its rows and lose the
        // reader's place.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(FeedFixture::field(feed.requestsTo("getPosts").last(), "page"), QStringLiteral("2"));
        // The new posts' views were reported and counted in place, each on its own row.
        QCOMPARE(feed.requestsTo("addViews").last().formFields().size(), 10);
        // Row 10 is post 11. The service sent 100 + 11 = 111 views and the view just reported adds
        // one, so 112. Row 0 came with the first page and keeps its 101.
        QCOMPARE(notifier->posts()->at(10)->views, 100 + 11 + 1);
        QCOMPARE(notifier->posts()->at(0)->views, 100 + 1);
        // One change signal for each of the ten new rows, beginning at row 10; the rows of the
        // first page are not touched.
        QCOMPARE(changedRows.count(), 10);
        QCOMPARE(changedRows.first().at(0).value<QModelIndex>().row(), 10);
        // The cache holds every post loaded so far.
        QCOMPARE(stored("cached_posts").size(), 20);
        QCOMPARE(stored("views").size(), 20);

        // The last page brings the remaining five posts.
        run(notifier->getAnotherPost());
        QCOMPARE(notifier->posts()->count(), 25);
        QCOMPARE(notifier->currentPage(), 3);
    }

    void theFeedPageCounterMovesOnlyWhenAPageIsApplied_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("status 500") << "500";
        QTest::newRow("offline") << "offline";
        QTest::newRow("connection dropped") << "drop";
        QTest::newRow("a post that cannot be read") << "garbage";
    }
    // Asks for page 2 while something is wrong, then again when all is well. Had the counter moved
    // on the failure, the second try would ask for page 3 and posts 11 to 20 would be missing from
    // the feed.
    void theFeedPageCounterMovesOnlyWhenAPageIsApplied()
    {
        QFETCH(QString, fault);
        FeedFixture feed;
        PostNotifier *notifier = loadedFeed();
        QVERIFY(notifier);
        QCOMPARE(notifier->currentPage(), 1);

        if (fault == "offline") {
            goOffline();
        } else {
            feed.fault = [fault](const Request &request) -> std::optional<Reply> {
                if (request.path != "/public/api/getPosts")
                    return std::nullopt;
                if (fault == "500")
                    return Reply::json("{}", 500);
                if (fault == "drop")
                    return Reply::drop();
                // The post has an id but none of its other fields, so the answer arrives and is
                // JSON, yet reading it fails.
                return Reply::json(R"({"data": [{"id": 11}]})");
            };
        }
        const int asked = int(feed.requestsTo("getPosts").size());
        run(notifier->getAnotherPost());
        QCOMPARE(notifier->currentPage(), 1);
        QCOMPARE(notifier->posts()->count(), 10);
        // The flag has to fall after a failure too, because a request made while a page is loading
        // is not sent.
        QVERIFY(!notifier->posts()->loading());

        // Called for the other rows as well, where the network was never switched off.
        goOnline();
        feed.fault = nullptr;
        // The count below includes this request. Offline nothing was sent before it, so it makes
        // 1; an error status or an unreadable post makes 2; a dropped connection, sent twice by
        // the network layer, makes 3.
        run(notifier->getAnotherPost());
        QCOMPARE(FeedFixture::field(feed.requestsTo("getPosts").last(), "page"), QStringLiteral("2"));
        // (The network layer sends a request whose connection dropped once more by itself.)
        QCOMPARE(feed.requestsTo("getPosts").size(), asked + (fault == "offline" ? 1 : fault == "drop" ? 3 : 2));
        QCOMPARE(notifier->currentPage(), 2);
        QCOMPARE(ids(notifier->posts()->items()), range(1, 20));
    }

    void aSecondPageRequestWhileOneRunsIsNotSent()
    {
        FeedFixture feed;
        PostNotifier *notifier = loadedFeed();
        QVERIFY(notifier);
        // Both calls are made before either is awaited, so they overlap. The two requests counted
        // below are the first page and one second page.
        auto first = notifier->getAnotherPost();
        auto second = notifier->getAnotherPost();
        run(std::move(second));
        run(std::move(first));
        QCOMPARE(feed.requestsTo("getPosts").size(), 2);
        QCOMPARE(ids(notifier->posts()->items()), range(1, 20));
    }

    void offlineTheFeedComesFromTheCache()
    {
        {
            FeedFixture feed;
            // This run exists to fill the cache. Its service goes away at the end of the block,
            // before the offline run starts.
            QVERIFY(loadedFeed());
        }
        ProviderRegistry::reset();
        // A new fixture with an empty request log, so that any request sent while offline would be
        // noticed.
        FeedFixture feed;
        goOffline();
        PostNotifier *notifier = loadedFeed();
        QVERIFY(notifier);
        QCOMPARE(notifier->status(), Status::Data);
        QCOMPARE(ids(notifier->posts()->items()), range(1, 10));
        // Counted from the cached posts, not remembered from the service. Because of that the page
        // takes the feed as complete and does not try to load more.
        QCOMPARE(notifier->total(), 10);
        QCOMPARE(notifier->currentPage(), 1);
        QVERIFY(feed.server.requests().isEmpty());
        // Every post of the cache is loaded: the page asks for no more.
        PostsPageModel page(notifier, selectedPageProvider());
        page.scrolled(0);
        QVERIFY(!notifier->posts()->loading());
        QVERIFY(feed.server.requests().isEmpty());
    }

    void offlineWithoutACacheTheFeedIsEmpty()
    {
        goOffline();
        PostNotifier *notifier = loadedFeed();
        QVERIFY(notifier);
        // Having nothing to show is not an error, so the status is Data with an empty list.
        QCOMPARE(notifier->status(), Status::Data);
        QCOMPARE(notifier->posts()->count(), 0);
        QCOMPARE(notifier->total(), 0);
    }

    // --- reactions ------------------------------------------------------------------------------

    void aReactionIsAddedAndWithdrawnWithTheCountChangedInPlace()
    {
        FeedFixture feed;
        PostNotifier *notifier = loadedFeed();
        QVERIFY(notifier);
        // The pointer shares the post with the list model, so a count changed in place can be read
        // through it without asking the model again.
        const PostPtr post = notifier->posts()->at(2);
        QSignalSpy changedRows(notifier->posts(), &QAbstractItemModel::dataChanged);

        // The sample post with id 3 comes with 10 + 3 = 13 reactions. The call gives true when the
        // reaction was made, and the count, the stored list and the one changed row must all
        // follow.
        QVERIFY(run(notifier->addReact(post)));
        QCOMPARE(post->react, 13 + 1);
        QCOMPARE(stored("reacts"), (QJsonArray{3}));
        QCOMPARE(FeedFixture::field(feed.requestsTo("addReact").first(), "id"), QStringLiteral("3"));
        QCOMPARE(changedRows.count(), 1);
        QCOMPARE(changedRows.first().at(0).value<QModelIndex>().row(), 2);
        // The same number as a view gets it, through the role that carries the reaction count.
        QCOMPARE(notifier->posts()->data(notifier->posts()->index(2), Qt::UserRole + 5).toInt(), 14);

        // Already reacted: nothing is sent.
        QVERIFY(!run(notifier->addReact(post)));
        QCOMPARE(feed.requestsTo("addReact").size(), 1);
        QCOMPARE(post->react, 14);

        // Withdrawing undoes both parts, the count and the stored id, and signals the row a second
        // time.
        QVERIFY(run(notifier->removeReact(post)));
        QCOMPARE(post->react, 13);
        QCOMPARE(stored("reacts"), QJsonArray{});
        QCOMPARE(changedRows.count(), 2);

        // Not reacted: nothing is sent.
        QVERIFY(!run(notifier->removeReact(post)));
        QCOMPARE(feed.requestsTo("removeReact").size(), 1);
    }

    void aReactionThatFailsChangesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("offline") << "offline";
        QTest::newRow("status 500") << "500";
        QTest::newRow("connection dropped") << "drop";
    }
    void aReactionThatFailsChangesNothing()
    {
        QFETCH(QString, fault);
        FeedFixture feed;
        PostNotifier *notifier = loadedFeed();
        QVERIFY(notifier);
        if (fault == "offline")
            goOffline();
        // The hook is set for the offline row too, but no request reaches the service there.
        feed.fault = [fault](const Request &request) -> std::optional<Reply> {
            if (request.path != "/public/api/addReact")
                return std::nullopt;
            return fault == "drop" ? Reply::drop() : Reply::json("{}", 500);
        };
        const PostPtr post = notifier->posts()->at(0);
        // The card asks; a dropped connection reaches it as an exception and still changes nothing.
        PostCardModel card(notifier);
        card.setPostEntity(post);
        card.heartTapped();
        // The card is busy until the answer or the failure is in. If an exception left it busy,
        // the heart would stay dead for this post, and the test would time out here.
        QTRY_VERIFY(!card.busy());
        QVERIFY(!card.reacted());
        QCOMPARE(post->react, 11);
        // A failed first reaction must not even create the key; otherwise the card would show the
        // post as reacted after a restart.
        QVERIFY(!preferencesProvider()->contains(QStringLiteral("reacts")));
        // A reaction reaches the service at most once, also when its connection drops.
        QCOMPARE(feed.requestsTo("addReact").size(), fault == "offline" ? 0 : 1);
    }

    void aPostIsReactedToOnceWhicheverCardsAsk()
    {
        FeedFixture feed;
        PostNotifier *notifier = loadedFeed();
        QVERIFY(notifier);
        // The feed's card, and a single-post page of the same post loaded from a link.
        PostCardModel feedCard(notifier);
        feedCard.setPostEntity(notifier->posts()->at(4));
        PostCardModel linkCard(notifier);
        // The same post 5, but a separate object, as a page opened from a link would have it. The
        // two cards share nothing but the notifier and the id.
        linkCard.setPostEntity(PostModelToEntity::toEntity(PostModel::fromJson(feed.post(5))));

        feedCard.doubleTap();
        feedCard.heartTapped(); // busy: ignored
        // This card is not busy itself, so its own check does not stop the tap. The notifier has
        // to see that a reaction to post 5 is already on its way.
        linkCard.heartTapped();
        linkCard.doubleTap();
        QTRY_VERIFY(!feedCard.busy() && !linkCard.busy());
        QCOMPARE(feed.requestsTo("addReact").size(), 1);
        QCOMPARE(stored("reacts"), (QJsonArray{5}));
        // Both cards show the one reaction.
        QCOMPARE(feedCard.react(), 16);
        // The linked post is a different object, so its count rises from 15 to 16 only if the
        // notifier's change reaches cards by post id and not by pointer.
        QCOMPARE(linkCard.react(), 16);
        QVERIFY(feedCard.reacted());
        QVERIFY(linkCard.reacted());

        // A double tap on a reacted post does nothing; the heart withdraws the reaction.
        linkCard.doubleTap();
        QVERIFY(!linkCard.busy());
        // Withdrawn on one card, the reaction has to vanish from the other one as well, and its
        // count returns to 15.
        linkCard.heartTapped();
        QTRY_VERIFY(!linkCard.busy());
        QCOMPARE(feed.requestsTo("removeReact").size(), 1);
        QVERIFY(!feedCard.reacted());
        QCOMPARE(feedCard.react(), 15);
        // The one report comes from loading the feed; reacting from either card sends no further
        // views.
        QCOMPARE(feed.requestsTo("addViews").size(), 1);
    }

    void aCardReadsItsReactionWhenItGetsItsPost()
    {
        // Stored before the notifier is first asked for, as after an earlier run.
        preferencesProvider()->setString(QStringLiteral("reacts"), QStringLiteral("[4, 8]"));
        PostCardModel card(postNotifierProvider());
        card.setPostEntity(postWith(8));
        QVERIFY(card.reacted());
        // The card object is used again for another post, as a list view may do, so nothing of the
        // previous post's state may remain.
        card.setPostEntity(postWith(5));
        QVERIFY(!card.reacted());
    }

    // --- new books ------------------------------------------------------------------------------

    void theNewBooksAreFetchedCachedAndShownOfflineFromTheCache()
    {
        FeedFixture feed;
        NewBooksNotifier *notifier = newBooksNotifierProvider();
        QCOMPARE(notifier->status(), NewBooksNotifier::Status::Loading);
        notifier->ensureLoaded();
        QTRY_COMPARE(notifier->status(), NewBooksNotifier::Status::Data);
        QCOMPARE(notifier->books().size(), 3);
        QCOMPARE(notifier->books().first()->id, 30);
        QCOMPARE(notifier->books().first()->author->name, QStringLiteral("مامۆستا ئەحمەد"));
        QCOMPARE(feed.requestsTo("getBooks").size(), 1);
        // The same address serves other book lists, and this field is what asks for the new ones.
        QCOMPARE(feed.requestsTo("getBooks").first().formFields(), (QList<QPair<QString, QString>>{{"new", "1"}}));
        // Kept in the books' own stored form: the same books, read back.
        QVERIFY(BookModel::listFromJson(stored("cached_new_books")) == BookModel::listFromJson(feed.newBooks));
        // Asking again after the load has finished is free: the request count stays at 1.
        notifier->ensureLoaded();
        QCOMPARE(feed.requestsTo("getBooks").size(), 1);

        ProviderRegistry::reset();
        goOffline();
        // The new notifier has no books of its own and the network is off, so the three books can
        // come only from the cache.
        QCOMPARE(run(newBooksNotifierProvider()->build()).size(), 3);
        QCOMPARE(feed.requestsTo("getBooks").size(), 1);
    }

    // QtTest pairs this with its test by name, so it works although the test itself stands further
    // down.
    void newBooksThatFailAreAnEmptyList_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::newRow("status 500") << Reply::json("{}", 500);
        QTest::newRow("an object, not a list") << Reply::json(R"({"data": []})");
        // One bad entry refuses the whole list; the good book before it is not shown alone.
        QTest::newRow("a book that is not an object") << Reply::json(R"([{"id": 1}, 2])");
        QTest::newRow("connection dropped") << Reply::drop();
    }
    void theNewBooksPageShowsTheLoadThenTheCards()
    {
        FeedFixture feed;
        // Added before the page model is made, as making it starts the load. With the fixture's
        // own three books the page has to show four cards.
        feed.newBooks.append(FeedFixture::newBook(8, "چوارەم", 1, "2023-10-01T08:00:00Z"));
        NewBooksPageModel page(newBooksNotifierProvider());
        QAbstractItemModelTester tester(page.books(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(page.view(), NewBooksPageModel::View::Placeholder);
        QTRY_COMPARE(page.view(), NewBooksPageModel::View::Books);
        QCOMPARE(page.books()->count(), 4);
        const QVariantMap first = page.books()->get(0);
        QCOMPARE(first.value("name").toString(), QStringLiteral("کتێبی سێیەم"));
        QCOMPARE(first.value("authorName").toString(), QStringLiteral("مامۆستا ئەحمەد"));
        QCOMPARE(first.value("pageNumber").toInt(), 212);
        QCOMPARE(first.value("cover").toUrl(), QUrl("https://example.org/cover.jpg"));
        // No section list is loaded here: the section line is empty and the card still shows.
        QCOMPARE(first.value("sectionName").toString(), QString());
        // The card hands this entity on when it is opened, so the row must hold a real pointer and
        // not just the texts.
        QVERIFY(first.value("entity").value<BookEntityPtr>());
    }

    void aNewBookShowsTheDayItWasAddedInLocalTime_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("day");
        // 09:00 UTC is 12:00 at UTC+3, the same day. Month and day are written without a leading
        // zero.
        QTest::newRow("no leading zeros") << "2024-01-05T09:00:00Z"
                                          << "2024/1/5";
        // 22:30 UTC plus three hours is 01:30 on the next day.
        QTest::newRow("late evening in UTC is the next day here") << "2024-01-04T22:30:00Z"
                                                                  << "2024/1/5";
        // 23:00 at UTC-5 is 04:00 UTC and 07:00 at UTC+3, so the date moves on to the new year.
        QTest::newRow("an offset of its own") << "2024-12-31T23:00:00-05:00"
                                              << "2025/1/1";
        QTest::newRow("no zone is local time") << "2024-03-09T01:00:00"
                                               << "2024/3/9";
    }
    void aNewBookShowsTheDayItWasAddedInLocalTime()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, day);
        DisplayDate::setZone(QTimeZone(3 * 3600)); // Baghdad: UTC+3 all year
        const QString shown = NewBookListModel::dateText(parseBookTime(createdAt));
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave the changed zone to the tests that follow.
        DisplayDate::setZone({});
        QCOMPARE(shown, day);
    }

    void newBooksThatFailAreAnEmptyList()
    {
        QFETCH(Reply, reply);
        FeedFixture feed;
        feed.fault = [reply](const Request &) -> std::optional<Reply> { return reply; };
        NewBooksNotifier *notifier = newBooksNotifierProvider();
        // The failure must not come out of the task as an exception; the reader gets an empty list
        // with status Data.
        QVERIFY(run(notifier->build()).isEmpty());
        QCOMPARE(notifier->status(), NewBooksNotifier::Status::Data);
        // Caching the empty result would later hide the fact that nothing was ever loaded, so the
        // key must not be there.
        QVERIFY(!preferencesProvider()->contains(QStringLiteral("cached_new_books")));
    }

    void offlineWithoutACacheThereAreNoNewBooks()
    {
        goOffline();
        QVERIFY(run(newBooksNotifierProvider()->build()).isEmpty());
        QCOMPARE(newBooksNotifierProvider()->status(), NewBooksNotifier::Status::Data);
    }

    // --- the page -------------------------------------------------------------------------------

    void theFeedWidthFollowsTheWindow_data()
    {
        // Below 800 the feed is as wide as the window but at most 500. From 800 on it takes half
        // of the window, so at that point it narrows from 500 to 400.
        QTest::addColumn<qreal>("window");
        QTest::addColumn<qreal>("feed");
        QTest::newRow("400") << 400.0 << 400.0;
        QTest::newRow("500") << 500.0 << 500.0;
        QTest::newRow("650") << 650.0 << 500.0;
        QTest::newRow("799") << 799.0 << 500.0;
        QTest::newRow("800") << 800.0 << 400.0;
        QTest::newRow("1200") << 1200.0 << 600.0;
    }
    void theFeedWidthFollowsTheWindow()
    {
        QFETCH(qreal, window);
        QTEST(PostsPageModel::feedWidthFor(window), "feed");
    }

    void thePageAsksForMoreOnlyNearTheEndAndWhilePostsRemain()
    {
        FeedFixture feed;
        // Twelve posts leave two for the second page, after which the feed is complete.
        feed.total = 12;
        PostNotifier *notifier = loadedFeed();
        QVERIFY(notifier);
        auto page = std::make_unique<PostsPageModel>(notifier, selectedPageProvider());
        QSignalSpy nudged(page.get(), &PostsPageModel::nudge);

        // The distance to the end at which more is asked for is 50, and 50 itself counts: 51 sends
        // nothing, so the count is still the first page's request.
        page->scrolled(51);
        QCOMPARE(feed.requestsTo("getPosts").size(), 1);
        page->scrolled(50);
        QVERIFY(page->loadingMore());
        page->scrolled(10); // a load runs
        // The signal comes once, after the new posts are in, although scrolled() was called twice
        // during the load.
        QTRY_COMPARE(nudged.count(), 1);
        QVERIFY(!page->loadingMore());
        QCOMPARE(feed.requestsTo("getPosts").size(), 2);
        QCOMPARE(notifier->posts()->count(), 12);
        // Every post is loaded: nothing more is asked for.
        page->scrolled(0);
        // Called directly, past the check of the distance, it still has to stop by itself when
        // nothing is left.
        page->fetchMore();
        QCOMPARE(feed.requestsTo("getPosts").size(), 2);
        QVERIFY(!page->loadingMore());
    }

    void aPageClosedWhileItLoadsLeavesTheFeedWhole()
    {
        FeedFixture feed;
        PostNotifier *notifier = loadedFeed();
        QVERIFY(notifier);
        auto page = std::make_unique<PostsPageModel>(notifier, selectedPageProvider());
        page->fetchMore();
        // The load belongs to the notifier, not to the page, so it must go on and finish after the
        // page is gone. If the page ended it halfway, the loading flag could stay set and block
        // later pages.
        page.reset();
        QTRY_VERIFY(!notifier->posts()->loading());
        QCOMPARE(notifier->posts()->count(), 20);
        // A new page shows the same feed without a new request.
        PostsPageModel again(notifier, selectedPageProvider());
        QCOMPARE(again.view(), PostsPageModel::View::Feed);
        // The first page and the one the closed page had asked for; the new page adds none.
        QCOMPARE(feed.requestsTo("getPosts").size(), 2);
    }

    void theSubPageIsKeptForTheProcess()
    {
        goOffline();
        {
            PostsPageModel page;
            QCOMPARE(page.selectedPage(), 0);
            page.setSelectedPage(1);
            // A number that is no sub-page is ignored, so the 1 set before it remains.
            page.setSelectedPage(7); // not a sub-page
        }
        // A new model with nothing handed over: the selection has to come from the shared
        // provider, as the first model is already destroyed.
        PostsPageModel again;
        QCOMPARE(again.selectedPage(), 1);
    }

    // --- the card -------------------------------------------------------------------------------

    void theCardShowsItsPictures_data()
    {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<bool>("arrows");
        QTest::addColumn<int>("space");
        QTest::addColumn<QList<int>>("nextIndexes");
        QTest::addColumn<QList<int>>("previousIndexes");
        // The index lists hold what is shown after each press. Without pictures the index stays at
        // 0 and the space below is 10; with pictures it is 70, and arrows come only from the
        // second picture on.
        QTest::newRow("none") << 0 << false << 10 << QList<int>{0} << QList<int>{0};
        QTest::newRow("one") << 1 << false << 70 << QList<int>{0} << QList<int>{0};
        QTest::newRow("two") << 2 << true << 70 << QList<int>{1, 0} << QList<int>{1, 0};
        // Both directions wrap: forward 1, 2, 3 and back to 0, then backward from 0 to 3, 2, 1 and
        // 0.
        QTest::newRow("four") << 4 << true << 70 << QList<int>{1, 2, 3, 0} << QList<int>{3, 2, 1, 0};
    }
    void theCardShowsItsPictures()
    {
        QFETCH(int, pictures);
        QFETCH(QList<int>, nextIndexes);
        QFETCH(QList<int>, previousIndexes);
        PostCardModel card(postNotifierProvider());
        card.setPostEntity(postWith(3, pictures));
        QCOMPARE(card.hasImages(), pictures > 0);
        QTEST(card.showArrows(), "arrows");
        QTEST(card.spaceBelow(), "space");
        QCOMPARE(card.imageIndex(), 0);
        QList<int> seen;
        // The number of presses is the length of the list. Each list ends at 0, so the backward
        // presses start from the first picture, and the last check finds "0.jpg" again.
        for (int i = 0; i < nextIndexes.size(); ++i) {
            card.next();
            seen << card.imageIndex();
        }
        QCOMPARE(seen, nextIndexes);
        seen.clear();
        for (int i = 0; i < previousIndexes.size(); ++i) {
            card.previous();
            seen << card.imageIndex();
        }
        QCOMPARE(seen, previousIndexes);
        QCOMPARE(card.currentImage(), pictures > 0 ? QStringLiteral("https://example.org/0.jpg") : QString());
    }

    void theCardTextIsShortenedToFiveLines()
    {
        QFont font;
        // A size in pixels does not depend on the screen's resolution, so the wrapping at a width
        // of 400 stays more predictable.
        font.setPixelSize(16);
        const QString shortText = QStringLiteral("دێڕێکی کورت https://example.org/x");
        // The second argument asks for the shortened form and the last one picks the colour of the
        // links. A text that fits is not cuttable and gets no "more" link even when shortening is
        // asked for.
        const auto fits = PostCardModel::layoutText(shortText, true, 400, font, false);
        QVERIFY(!fits.cuttable);
        QVERIFY(!fits.html.contains("tovrel-more"));
        QVERIFY(fits.html.contains("<a href=\"https://example.org/x\">"));

        QStringList lines;
        for (int i = 1; i <= 12; ++i)
            lines << QStringLiteral("دێڕی ژمارە %1 لە نووسینێکی درێژ").arg(i);
        lines << QStringLiteral("https://example.org/last");
        const QString longText = lines.join('\n');
        const auto collapsed = PostCardModel::layoutText(longText, true, 400, font, false);
        QVERIFY(collapsed.cuttable);
        QVERIFY(collapsed.html.contains("<a href=\"tovrel-more\">"));
        QVERIFY(collapsed.html.contains(QStringLiteral("دێڕی ژمارە 4 ")));
        QVERIFY(!collapsed.html.contains(QStringLiteral("دێڕی ژمارە 6 ")));
        // The address stands behind the cut, so it may not leave a link in the shortened text.
        QVERIFY(!collapsed.html.contains("example.org/last"));
        QVERIFY(collapsed.html.contains("#B71C1C"));
        const auto expanded = PostCardModel::layoutText(longText, false, 400, font, true);
        QVERIFY(expanded.html.contains("<a href=\"tovrel-collapse\">"));
        QVERIFY(expanded.html.contains("<a href=\"https://example.org/last\">"));
        QVERIFY(expanded.html.contains("#FFCA28"));

        PostCardModel card(postNotifierProvider());
        auto post = postWith(1);
        post->content = longText;
        card.setPostEntity(post);
        // The card can tell whether its text is cuttable only when it knows the post, the font and
        // the width.
        card.setTextFont(font);
        card.setTextWidth(400);
        QVERIFY(card.collapsed() && card.cuttable());
        // The card recognises its own link name and opens the text in place of following an
        // address.
        card.linkActivated(QStringLiteral("tovrel-more"));
        QVERIFY(!card.collapsed());
        card.toggleCollapsed();
        QVERIFY(card.collapsed());
    }

    // The text is drawn as one right-to-left paragraph in a Kurdish page; an English line keeps
    // its full stop at its end, and a link its trailing slash.
    void eachParagraphOfAPostReadsInItsOwnDirection()
    {
        QFont font;
        font.setPixelSize(16);
        const QString content = QStringLiteral("کتێبێکی نوێ https://example.org/a/\nThis is a book.");
        QTextDocument document;
        // A width of 2000 keeps both paragraphs on one line each, so positions within a line can
        // be compared.
        document.setHtml(PostCardModel::layoutText(content, true, 2000, font, false).html);
        QString drawn = document.toPlainText();
        // A line separator starts a new line without ending the paragraph. The whole text is thus
        // laid out as one right-to-left paragraph, the hardest case for the English line.
        drawn.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(drawn, font);
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        // createLine() gives an invalid line when the text is used up, and a line needs its width
        // before the next one is made.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(2000);
        layout.endLayout();
        const auto xOf = [&](qsizetype at) { return layout.lineForTextPosition(int(at)).cursorToX(int(at)); };
        // The index of the full stop itself: "book." starts at the "b" and the stop is four
        // characters further on. The slash below is found in the same way.
        const qsizetype stop = drawn.indexOf(QStringLiteral("book.")) + 4;
        const qsizetype slash = drawn.indexOf(QStringLiteral("a/")) + 1;
        // Guards against a text that was not found: indexOf() would give -1, making the two values
        // 3 and 0, and the comparisons below would then look at the wrong characters.
        QVERIFY(stop > 4 && slash > 1);
        // Left-to-right text grows to the right, so the stop must lie right of "This". Ordered by
        // the paragraph's direction, it would jump to the left end.
        QVERIFY(xOf(stop) > xOf(drawn.indexOf(QStringLiteral("This"))));
        QVERIFY(xOf(slash) > xOf(drawn.indexOf(QStringLiteral("https"))));
    }

    void theCardCopiesAndSaysSo()
    {
        // The site address ends in a slash here, and the link must still have just one before
        // "posts".
        qputenv("TOVREL_SITE_URL", "https://library.example/");
        PostCardModel card(postNotifierProvider());
        card.setPostEntity(postWith(152, 1));
        QCOMPARE(card.postLink(), QStringLiteral("https://library.example/posts/152"));
        QSignalSpy messages(&card, &PostCardModel::message);
        card.toggleMenu();
        QVERIFY(card.menuOpen());
        QCOMPARE(card.menuSize(), 140);
        // Copying closes the menu by itself, so the card needs no second tap.
        card.copyText();
        QVERIFY(!card.menuOpen());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("پۆست"));
        card.copyLink();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://library.example/posts/152"));
        QCOMPARE(messages.count(), 2);
        // The messages say "copied" and "the link was copied".
        QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("کۆپی کرا"));
        QCOMPARE(messages.at(1).at(0).toString(), QStringLiteral("لینکەکە کۆپی کرا"));
    }

    // --- a post from a link ---------------------------------------------------------------------

    void aPostLinkAsksForItsLastSegment_data()
    {
        // The id sent is whatever follows the last slash. An empty segment is sent as it is and
        // left for the service to refuse, so "/posts/" also makes one request.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("found");
        QTest::newRow("a post") << "/posts/12"
                                << "12" << true;
        QTest::newRow("ending in a slash") << "/posts/"
                                           << "" << false;
        QTest::newRow("a missing post") << "/posts/999"
                                        << "999" << false;
        QTest::newRow("deeper path") << "/posts/a/3"
                                     << "3" << true;
    }
    void aPostLinkAsksForItsLastSegment()
    {
        QFETCH(QString, path);
        QFETCH(bool, found);
        FeedFixture feed;
        PostLoaderModel loader;
        QSignalSpy foundSpy(&loader, &PostLoaderModel::found);
        QSignalSpy notFound(&loader, &PostLoaderModel::notFound);
        loader.setPath(path);
        loader.start();
        QVERIFY(loader.working());
        // Waits for either signal. Exactly one of them may come, so the sum has to be 1.
        QTRY_COMPARE(foundSpy.count() + notFound.count(), 1);
        QVERIFY(!loader.working());
        QCOMPARE(foundSpy.count(), found ? 1 : 0);
        QCOMPARE(feed.requestsTo("findPostById").size(), 1);
        QTEST(FeedFixture::field(feed.requestsTo("findPostById").first(), "id"), "id");
        if (found)
            QCOMPARE(foundSpy.first().first().value<PostPtr>()->id,
                     FeedFixture::field(feed.server.requests().first(), "id").toInt());
    }

    // Whatever is wrong with the answer, the loader reports the same thing; the page behind it
    // needs no separate case for errors.
    void aBrokenPostAnswerIsNotFound_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::newRow("status 500") << Reply::json("{}", 500);
        QTest::newRow("not JSON") << Reply::json("{");
        QTest::newRow("a post without content")
            << Reply::json(R"({"id": 1, "views": 1, "share": 1, "react": 1, "images": []})");
        QTest::newRow("connection dropped") << Reply::drop();
    }
    void aBrokenPostAnswerIsNotFound()
    {
        QFETCH(Reply, reply);
        FeedFixture feed;
        feed.fault = [reply](const Request &) -> std::optional<Reply> { return reply; };
        PostLoaderModel loader;
        QSignalSpy notFound(&loader, &PostLoaderModel::notFound);
        loader.setPath(QStringLiteral("/posts/1"));
        loader.start();
        QTRY_COMPARE(notFound.count(), 1);
    }

    void aLoaderClosedBeforeTheAnswerSaysNothing()
    {
        FeedFixture feed;
        auto loader = std::make_unique<PostLoaderModel>();
        loader->setPath(QStringLiteral("/posts/1"));
        loader->start();
        // Destroyed while the request is still on its way.
        loader.reset();
        // Gives the late answer time to arrive. Nothing is compared: the test passes when handling
        // that answer does not touch the loader that is gone.
        QTest::qWait(100);
    }

    // --- the stand-in service -------------------------------------------------------------------

    void theStandInServiceCountsReactionsAndViews()
    {
        // Skipped, not failed, so the suite can run in a build without that service.
        if (!StandInService::built())
            QSKIP("the stand-in service is not built");
        const StandInService service;
        QVERIFY(service.running());

        PostNotifier *notifier = loadedFeed();
        QVERIFY(notifier);
        QCOMPARE(notifier->status(), Status::Data);
        // A lower bound, not an exact number; what matters below is that there is a second page to
        // load.
        QVERIFY(notifier->total() >= 60);
        QCOMPARE(notifier->posts()->count(), 10);
        run(notifier->getAnotherPost());
        QCOMPARE(notifier->posts()->count(), 20);
        QCOMPARE(notifier->currentPage(), 2);

        // Row 12 lies on the second page, whose posts had their view count raised locally when
        // they were reported.
        const PostPtr post = notifier->posts()->at(12);
        const int reactions = post->react;
        const int views = post->views; // already counted once by the page's report
        // From here on the local count is one higher; reading the post back by its link shows
        // whether the service counted the reaction too.
        QVERIFY(run(notifier->addReact(post)));

        // Read back from the service.
        PostLoaderModel loader;
        QSignalSpy found(&loader, &PostLoaderModel::found);
        loader.setPath(QStringLiteral("/posts/%1").arg(post->id));
        loader.start();
        QTRY_COMPARE(found.count(), 1);
        const PostPtr fresh = found.first().first().value<PostPtr>();
        QCOMPARE(fresh->react, reactions + 1);
        // The local count already includes the reported view. The two agree only if the service
        // counted that view once and looking a post up by its link adds none.
        QCOMPARE(fresh->views, views);
        QCOMPARE(post->react, reactions + 1);
    }

private:
    // Rebuilt by init() for each test, so the environment is fresh while the test object stays the
    // same.
    std::optional<TestEnv> m_env;
};

QTEST_MAIN(TestPosts)
#include "tst_posts.moc"
