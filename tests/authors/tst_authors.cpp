// An author's own and translated books, from the requests on the wire to the author page,
// against a small library on a loopback HTTP server.
#include "author_fixture.h"
#include "core/registry/value_provider.h"
#include "core/services/language.h"
#include "features/authors/author_books_page_model.h"
#include "features/authors/author_notifier.h"
#include "features/authors/author_providers.h"
#include "features/authors/author_sources.h"
#include "features/sections/section_providers.h"
#include "support/coro.h"
#include "support/paging_probe.h"
#include "support/qml_harness.h"
#include "support/stand_in_service.h"
#include "support/testenv.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <optional>

using Reply = HttpTestServer::Reply;
using Form = QList<QPair<QString, QString>>;

namespace {
const AuthorEntity kAuthor{7, QStringLiteral("ئارام")};

void useService(const HttpTestServer &server)
{
    qputenv("TOVREL_API_BASE", server.url("/public/api/").toEncoded());
}

QList<qint64> idsOf(const QList<BookEntityPtr> &books)
{
    QList<qint64> ids;
    for (const BookEntityPtr &book : books)
        ids.append(book->id);
    return ids;
}

// Ids `from` down to `to`.
QList<qint64> idRange(qint64 from, qint64 to)
{
    QList<qint64> ids;
    for (qint64 id = from; id >= to; --id)
        ids.append(id);
    return ids;
}

// An answer the reader cannot use, by kind.
Reply brokenReply(const QString &kind, const QJsonObject &good)
{
    if (kind == "status 500")
        return Reply::json(R"({"message":"Server Error"})", 500);
    if (kind == "dropped connection")
        return Reply::drop();
    if (kind == "not JSON")
        return Reply::json("<html>");
    QJsonObject answer = good;
    if (kind == "no total")
        answer.remove("total");
    else if (kind == "current_page as text")
        answer.insert("current_page", "2");
    else if (kind == "a book without its name") {
        QJsonArray data = answer.value("data").toArray();
        QJsonObject book = data[0].toObject();
        book.remove("name");
        data[0] = book;
        answer.insert("data", data);
    }
    return Reply::json(AuthorLibrary::text(answer));
}

// A page model of one list, opened as the page opens it.
std::unique_ptr<AuthorBookPageModel> openArea(const AuthorEntity &author, bool translated, QObject *testCase)
{
    auto area = std::make_unique<AuthorBookPageModel>();
    new QAbstractItemModelTester(area->books(), QAbstractItemModelTester::FailureReportingMode::QtTest, testCase);
    area->setAuthorId(author.id);
    area->setShortName(author.shortName);
    area->setTranslated(translated);
    area->open();
    return area;
}
} // namespace

class TestAuthors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env.emplace(); }
    void cleanup()
    {
        m_env.reset();
        qunsetenv("TOVREL_API_BASE");
    }

    void bookRequestFields_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("translated");
        QTest::addColumn<Form>("expected");
        QTest::newRow("own, first page") << 0 << false << Form{{"id", "7"}};
        QTest::newRow("translated, first page") << 0 << true << Form{{"id", "7"}, {"translatedBook", "1"}};
        QTest::newRow("own, page 2") << 2 << false << Form{{"id", "7"}, {"page", "2"}};
        QTest::newRow("translated, page 3") << 3 << true << Form{{"id", "7"}, {"translatedBook", "1"}, {"page", "3"}};
    }
    void bookRequestFields()
    {
        QFETCH(int, page);
        QFETCH(bool, translated);
        QFETCH(Form, expected);
        QCOMPARE(AuthorRemoteDataSourceImpl::bookFields(page, 7, translated), expected);
    }

    void authorRecords()
    {
        const AuthorModel read = AuthorModel::fromJson(
            QJsonObject{{"id", 12.7}, {"name", "د. ئارام کەریم"}, {"about", QJsonValue()}, {"short_name", "ئارام"}});
        QCOMPARE(read, (AuthorModel{12, "د. ئارام کەریم", std::nullopt, "ئارام"}));
        QCOMPARE(
            read.toJson(),
            (QJsonObject{{"id", 12}, {"name", "د. ئارام کەریم"}, {"about", QJsonValue()}, {"short_name", "ئارام"}}));
        const AuthorModel withAbout =
            AuthorModel::fromJson(QJsonObject{{"id", 3}, {"name", "ن"}, {"about", "مامۆستا"}, {"short_name", "ن"}});
        QCOMPARE(withAbout.about, std::optional<QString>("مامۆستا"));
        QCOMPARE(AuthorModel::fromJson(withAbout.toJson()), withAbout);
        const AuthorEntity entity = AuthorModelToEntity::toEntity(read);
        QCOMPARE(entity.id, qint64(12));
        QCOMPARE(entity.shortName, QStringLiteral("ئارام"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 AuthorModel::fromJson(QJsonObject{{"id", 3}, {"name", "ن"}, {"about", "x"}}));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 AuthorModel::fromJson(QJsonObject{{"id", "3"}, {"name", "ن"}, {"short_name", "ن"}}));
    }

    // The list of authors, read when the state holder is first used: its requests carry no
    // body; a failed request gives an empty list, an unreadable answer the error state.
    void theAuthorsList_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("count");
        QTest::newRow("two authors, one with about null") << "good" << int(AuthorNotifier::Status::Data) << 2;
        QTest::newRow("status 500") << "status 500" << int(AuthorNotifier::Status::Data) << 0;
        QTest::newRow("not JSON") << "not JSON" << int(AuthorNotifier::Status::Data) << 0;
        QTest::newRow("an author without short_name") << "no short_name" << int(AuthorNotifier::Status::Error) << 0;
        QTest::newRow("no current_page") << "no current_page" << int(AuthorNotifier::Status::Error) << 0;
    }
    void theAuthorsList()
    {
        QFETCH(QString, kind);
        HttpTestServer server;
        AuthorLibrary library(server);
        library.authorObjects = {
            QJsonObject{{"id", 1}, {"name", "یەکەم"}, {"about", QJsonValue()}, {"short_name", "یەک"}},
            QJsonObject{{"id", 2}, {"name", "دووەم"}, {"about", "وەرگێڕ"}, {"short_name", "دوو"}},
        };
        if (kind == "no short_name") {
            QJsonObject second = library.authorObjects[1].toObject();
            second.remove("short_name");
            library.authorObjects[1] = second;
        }
        if (kind == "status 500" || kind == "not JSON" || kind == "no current_page") {
            server.setHandler([kind](const HttpTestServer::Request &) {
                if (kind == "no current_page")
                    return Reply::json(R"({"total":1,"data":[]})");
                return brokenReply(kind, {});
            });
        }
        useService(server);
        AuthorNotifier *notifier = authorNotifierProvider();
        QSignalSpy changed(notifier, &AuthorNotifier::changed);
        QCOMPARE(notifier->status(), AuthorNotifier::Status::Loading);
        QTRY_VERIFY(notifier->status() != AuthorNotifier::Status::Loading);
        QTEST(int(notifier->status()), "status");
        QTEST(int(notifier->authors().size()), "count");
        if (kind == "good") {
            QCOMPARE(notifier->authors()[1].id, qint64(2));
            QCOMPARE(notifier->authors()[1].shortName, QStringLiteral("دوو"));
        }
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(server.requests().first().path.endsWith("/getAuthors"));
        QVERIFY(server.requests().first().body.isEmpty());
        // Once per process.
        authorNotifierProvider();
        QTest::qWait(20);
        QCOMPARE(server.requests().size(), 1);
    }

    // Paging one list as the wire sees it: no page number first, the answer's page as the
    // counter, then counter + 1; isInit on a loaded list asks nothing.
    void pagingOneList_data()
    {
        QTest::addColumn<bool>("translated");
        QTest::newRow("own books") << false;
        QTest::newRow("translated books") << true;
    }
    void pagingOneList()
    {
        QFETCH(bool, translated);
        HttpTestServer server;
        AuthorLibrary library(server);
        library.authors.insert(7, {25, 25});
        useService(server);
        AuthorNotifier *notifier = authorNotifierProvider();
        const auto load = [&](bool isInit) {
            return run(translated ? notifier->getTranslatedBooks(kAuthor, isInit)
                                  : notifier->getBooks(kAuthor, isInit));
        };
        const Form first = translated ? Form{{"id", "7"}, {"translatedBook", "1"}} : Form{{"id", "7"}};
        const auto withPage = [&](const char *page) { return first + Form{{"page", page}}; };
        const qint64 base = 7000 + (translated ? 500 : 0);

        QVERIFY(load(true));
        QCOMPARE(library.requests(), QList<Form>{first});
        const AuthorBookParams *list = notifier->list(7, translated);
        QVERIFY(list);
        QCOMPARE(list->total, 25);
        QCOMPARE(list->currentPage, 1);
        QCOMPARE(idsOf(list->books), idRange(base + 25, base + 16));
        // The other list of the author is there, empty and not asked for.
        QVERIFY(notifier->list(7, !translated)->books.isEmpty());

        // The page opened again, or its tab chosen again: nothing is asked.
        QVERIFY(!load(true));
        QCOMPARE(library.requests().size(), 1);
        QCOMPARE(list->currentPage, 1);

        QVERIFY(load(false));
        QCOMPARE(library.requests().last(), withPage("2"));
        QVERIFY(load(false));
        QCOMPARE(library.requests().last(), withPage("3"));
        QCOMPARE(list->currentPage, 3);
        QCOMPARE(idsOf(list->books), idRange(base + 25, base + 1));
        QCOMPARE(list->total, 25);
    }

    // Both lists of one author: the second list takes its own total and counter from its
    // first answer, though the entry was made by the first.
    void theTwoListsOfOneAuthorAreApart()
    {
        HttpTestServer server;
        AuthorLibrary library(server);
        library.authors.insert(7, {25, 3});
        useService(server);
        AuthorNotifier *notifier = authorNotifierProvider();
        QVERIFY(run(notifier->getBooks(kAuthor, true)));
        QVERIFY(run(notifier->getBooks(kAuthor, false)));
        QVERIFY(run(notifier->getTranslatedBooks(kAuthor, true)));
        const AuthorParams *params = notifier->authorParams(7);
        QCOMPARE(params->own.currentPage, 2);
        QCOMPARE(params->own.total, 25);
        QCOMPARE(params->own.books.size(), 20);
        QCOMPARE(params->translate.currentPage, 1);
        QCOMPARE(params->translate.total, 3);
        QCOMPARE(idsOf(params->translate.books), (QList<qint64>{7503, 7502, 7501}));
        QCOMPARE(library.requests().last(), (Form{{"id", "7"}, {"translatedBook", "1"}}));
    }

    void anEmptyList()
    {
        HttpTestServer server;
        AuthorLibrary library(server);
        library.authors.insert(7, {0, 0});
        useService(server);
        AuthorNotifier *notifier = authorNotifierProvider();
        QVERIFY(run(notifier->getBooks(kAuthor, true)));
        QVERIFY(notifier->list(7, false)->books.isEmpty());
        QCOMPARE(notifier->list(7, false)->total, 0);
        QCOMPARE(notifier->list(7, false)->currentPage, 1);
    }

    // A further page that fails (or cannot be read) leaves the list and its counter: the same
    // page is asked for next time. A failed first page changes nothing either.
    void aFailedPageIsAskedForAgain_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"status 500", "dropped connection", "not JSON", "no total", "current_page as text",
                                 "a book without its name"})
            QTest::newRow(kind) << QString(kind);
    }
    void aFailedPageIsAskedForAgain()
    {
        QFETCH(QString, kind);
        HttpTestServer server;
        AuthorLibrary library(server);
        library.authors.insert(7, {25, 0});
        bool failing = true;
        library.fault = [&](const AuthorLibrary::Fields &fields) -> std::optional<Reply> {
            if (!failing)
                return std::nullopt;
            return brokenReply(kind, library.page(fields));
        };
        useService(server);
        AuthorNotifier *notifier = authorNotifierProvider();

        // The first page.
        QVERIFY(!run(notifier->getBooks(kAuthor, true)));
        const AuthorBookParams *list = notifier->list(7, false);
        QVERIFY(list->books.isEmpty());
        QCOMPARE(list->total, 0);
        QCOMPARE(list->currentPage, 0);
        failing = false;
        QVERIFY(run(notifier->getBooks(kAuthor, true)));
        QCOMPARE(library.requests().last(), (Form{{"id", "7"}}));
        QCOMPARE(list->books.size(), 10);

        // A further page.
        failing = true;
        QVERIFY(!run(notifier->getBooks(kAuthor, false)));
        QCOMPARE(list->books.size(), 10);
        QCOMPARE(list->currentPage, 1);
        QCOMPARE(list->total, 25);
        QCOMPARE(library.requests().last(), (Form{{"id", "7"}, {"page", "2"}}));
        failing = false;
        const qsizetype before = library.requests().size();
        QVERIFY(run(notifier->getBooks(kAuthor, false)));
        QCOMPARE(library.requests().size(), before + 1);
        QCOMPARE(library.requests().last(), (Form{{"id", "7"}, {"page", "2"}}));
        QCOMPARE(list->currentPage, 2);
        QCOMPARE(list->books.size(), 20);
    }

    // Loads of one list that overlap (the tab chosen back and forth while the first page is on
    // its way): one request, and the page is applied once. The other list is not touched.
    void overlappingLoadsOfOneListShareOneRequest()
    {
        HttpTestServer server;
        AuthorLibrary library(server);
        library.authors.insert(7, {25, 12});
        library.fault = [&library](const AuthorLibrary::Fields &fields) -> std::optional<Reply> {
            Reply reply = Reply::json(AuthorLibrary::text(library.page(fields)));
            reply.hold = true;
            return reply;
        };
        useService(server);
        AuthorNotifier *notifier = authorNotifierProvider();

        // Own tab, translated tab, own tab again, translated again: each area is made anew and
        // the one before is dropped while its load is on its way.
        auto area = openArea(kAuthor, false, this);
        QTRY_COMPARE(server.heldCount("/public/api/getAuthorBooks"), 1);
        area = openArea(kAuthor, true, this);
        area = openArea(kAuthor, false, this);
        area = openArea(kAuthor, true, this);
        QTRY_COMPARE(server.heldCount("/public/api/getAuthorBooks"), 2);
        QTest::qWait(50);
        QCOMPARE(library.requests().size(), 2);
        QVERIFY(area->body() == AuthorBookPageModel::Body::Placeholder);

        server.release();
        QTRY_VERIFY(!area->loading());
        QCOMPARE(idsOf(notifier->list(7, false)->books), idRange(7025, 7016));
        QCOMPARE(notifier->list(7, false)->currentPage, 1);
        QCOMPARE(idsOf(notifier->list(7, true)->books), idRange(7512, 7503));
        QCOMPARE(notifier->list(7, true)->currentPage, 1);
        QCOMPARE(area->books()->count(), 10);
        QVERIFY(area->body() == AuthorBookPageModel::Body::Books);

        // A further page while another further page of the same list runs.
        QCoro::Task<bool> first = notifier->getTranslatedBooks(kAuthor, false);
        QCoro::Task<bool> second = notifier->getTranslatedBooks(kAuthor, false);
        QTRY_COMPARE(server.heldCount(), 1);
        QTest::qWait(50);
        QCOMPARE(server.heldCount(), 1);
        server.release();
        QVERIFY(run(std::move(first)));
        QVERIFY(!run(std::move(second)));
        QCOMPARE(notifier->list(7, true)->books.size(), 12);
        QCOMPARE(notifier->list(7, true)->currentPage, 2);
        QCOMPARE(library.requests().size(), 3);
    }

    // The list area: placeholders, then the total and the cards; further pages near the end,
    // one at a time, with placeholders after the cards; nothing once the whole list is there;
    // a nudge after each load.
    void theListAreaFollowsItsLoads()
    {
        languageProvider()->apply("english");
        HttpTestServer server;
        AuthorLibrary library(server);
        library.authors.insert(7, {12, 0});
        bool holding = true;
        library.fault = [&](const AuthorLibrary::Fields &fields) -> std::optional<Reply> {
            Reply reply = Reply::json(AuthorLibrary::text(library.page(fields)));
            reply.hold = holding;
            return reply;
        };
        useService(server);

        auto area = openArea(kAuthor, false, this);
        QSignalSpy nudged(area.get(), &AuthorBookPageModel::nudge);
        QCOMPARE(area->body(), AuthorBookPageModel::Body::Placeholder);
        QVERIFY(area->loading() && !area->loadedOnce() && !area->loadingMore());
        // A scroll over the placeholders asks nothing more.
        area->scrolled(0, 100, 600);
        QTRY_COMPARE(server.heldCount(), 1);
        server.release();
        QTRY_VERIFY(!area->loading());
        QCOMPARE(area->body(), AuthorBookPageModel::Body::Books);
        QCOMPARE(area->total(), 12);
        QCOMPARE(area->totalLine(), QStringLiteral("Total 12 Book"));
        QCOMPARE(area->books()->count(), 10);
        QCOMPARE(nudged.count(), 1);
        QCOMPARE(library.requests().size(), 1);

        // Far from the end nothing happens; within 50 of it the next page loads.
        area->scrolled(0, 3000, 600);
        area->scrolled(2349, 3000, 600);
        QCOMPARE(library.requests().size(), 1);
        area->scrolled(2350, 3000, 600);
        QTRY_COMPARE(server.heldCount(), 1);
        QVERIFY(area->loadingMore());
        QCOMPARE(area->body(), AuthorBookPageModel::Body::Books);
        area->scrolled(2400, 3000, 600);
        area->laidOut(100, 600);
        QTest::qWait(30);
        QCOMPARE(library.requests().size(), 2);
        server.release();
        QTRY_VERIFY(!area->loading());
        QCOMPARE(area->books()->count(), 12);
        QCOMPARE(nudged.count(), 2);

        // The whole list is there.
        holding = false;
        area->scrolled(2400, 3000, 600);
        area->laidOut(100, 600);
        QTest::qWait(30);
        QCOMPARE(library.requests().size(), 2);

        // Opened again: the books loaded before, without a request.
        auto again = openArea(kAuthor, false, this);
        QVERIFY(!again->loading());
        QCOMPARE(again->books()->count(), 12);
        QCOMPARE(library.requests().size(), 2);
    }

    // A list too short to be scrolled asks for the next page by itself, but does not go on
    // asking after a page failed, however often its height changes or it is "scrolled" where it
    // stands; the reader asking (a wheel turn on the short list) asks again, once.
    void aShortListAsksForMoreUntilAPageFails()
    {
        HttpTestServer server;
        AuthorLibrary library(server);
        library.authors.insert(7, {45, 0});
        bool failing = false;
        library.fault = [&](const AuthorLibrary::Fields &) -> std::optional<Reply> {
            return failing ? std::optional<Reply>(brokenReply("status 500", {})) : std::nullopt;
        };
        useService(server);
        auto area = openArea(kAuthor, false, this);
        QTRY_VERIFY(area->loadedOnce() && !area->loading());
        area->laidOut(400, 600);
        QTRY_VERIFY(!area->loading());
        QCOMPARE(area->books()->count(), 20);
        failing = true;
        area->laidOut(400, 600);
        QTRY_VERIFY(!area->loading());
        QCOMPARE(library.requests().size(), 3);
        area->laidOut(450, 600);
        area->scrolled(0, 450, 600);
        area->laidOut(400, 600);
        QTest::qWait(30);
        QCOMPARE(library.requests().size(), 3);
        failing = false;
        area->askedForMore();
        QTRY_VERIFY(!area->loading());
        QCOMPARE(area->books()->count(), 30);
        QCOMPARE(library.requests().last(), (Form{{"id", "7"}, {"page", "3"}}));
    }

    // Either list of an author on its real page, in a window its first page does not fill: a
    // broken second page is asked for at most once per reader action and appends nothing; a
    // wheel turn asks again, and a good answer is then appended.
    void aBrokenNextPageIsAskedForOncePerReaderAction_data()
    {
        QTest::addColumn<bool>("translated");
        QTest::addColumn<QString>("fault");
        for (const bool translated : {false, true}) {
            const char *list = translated ? "translated books" : "own books";
            for (const QString &fault : secondPageFaults())
                QTest::addRow("%s: %s", list, qPrintable(fault)) << translated << fault;
        }
    }
    void aBrokenNextPageIsAskedForOncePerReaderAction()
    {
        QFETCH(bool, translated);
        QFETCH(QString, fault);
        HttpTestServer server;
        AuthorLibrary library(server);
        library.authors.insert(7, {30, 30});
        bool broken = true;
        library.fault = [&](const AuthorLibrary::Fields &fields) -> std::optional<Reply> {
            if (!broken || fields.value("page") != QLatin1String("2"))
                return std::nullopt;
            if (fault == "empty")
                return Reply::json(R"({"current_page":2,"data":[],"total":30})");
            if (fault == "garbage")
                return brokenReply("a book without its name", library.page(fields));
            Reply reply =
                fault == "slow" ? Reply::json(AuthorLibrary::text(library.page(fields))) : brokenReply(fault, {});
            reply.hold = fault == "slow";
            return reply;
        };
        useService(server);
        selectedAuthorPageProvider()->setValue(translated ? 1 : 0);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.window()->resize(1280, 2400);
        ui.run("Tool.pages.openAuthor(7, 'ئارام')");
        QTRY_COMPARE(ui.run("return Tool.stack.currentItem.objectName").toString(), QStringLiteral("authorBooks"));

        PagingProbe probe;
        probe.ui = &ui;
        probe.listName = "authorBooksList";
        probe.asked = [&] {
            const QList<Form> asked = library.requests();
            return std::count_if(asked.cbegin(), asked.cend(), [](const Form &f) {
                return f.contains({QStringLiteral("page"), QStringLiteral("2")});
            });
        };
        probe.shown = [&] { return ui.run("return Tool.stack.currentItem.area.item.model.books.count").toInt(); };
        probe.heal = [&] { broken = false; };
        probe.server = &server;
        checkBrokenSecondPage(probe, fault);
    }

    // Without books, or when the first page failed, the area shows the no-books text; a failed
    // first page is not asked for again until the area is made anew.
    void noBooksFound_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("an author without translations") << false;
        QTest::newRow("a first page that failed") << true;
    }
    void noBooksFound()
    {
        QFETCH(bool, fails);
        HttpTestServer server;
        AuthorLibrary library(server);
        library.authors.insert(7, {5, fails ? 5 : 0});
        library.fault = [&](const AuthorLibrary::Fields &) -> std::optional<Reply> {
            return fails ? std::optional<Reply>(brokenReply("status 500", {})) : std::nullopt;
        };
        useService(server);
        auto area = openArea(kAuthor, true, this);
        QTRY_VERIFY(area->loadedOnce());
        QCOMPARE(area->body(), AuthorBookPageModel::Body::NoBooks);
        QCOMPARE(area->books()->count(), 0);
        area->scrolled(0, 100, 600);
        area->laidOut(100, 600);
        QTest::qWait(30);
        QCOMPARE(library.requests().size(), 1);
        area = openArea(kAuthor, true, this);
        QTRY_VERIFY(area->loadedOnce());
        QCOMPARE(library.requests().size(), 2);
    }

    // An area closed while its page is on its way: the answer still reaches the list, and
    // nothing of the closed area is touched.
    void anAreaClosedWhileItLoads()
    {
        HttpTestServer server;
        AuthorLibrary library(server);
        library.authors.insert(7, {25, 0});
        library.fault = [&library](const AuthorLibrary::Fields &fields) -> std::optional<Reply> {
            Reply reply = Reply::json(AuthorLibrary::text(library.page(fields)));
            reply.hold = true;
            return reply;
        };
        useService(server);
        auto area = openArea(kAuthor, false, this);
        QTRY_COMPARE(server.heldCount(), 1);
        area.reset();
        server.release();
        QTRY_COMPARE(authorNotifierProvider()->list(7, false)->books.size(), 10);

        // The same with the whole registry gone (the end of the process).
        area = openArea(kAuthor, false, this);
        area->scrolled(2400, 3000, 600);
        QTRY_COMPARE(server.heldCount(), 1);
        area.reset();
        m_env.reset();
        server.release();
        QTest::qWait(50);
    }

    // Cards carry their book's section, or an empty section name when the section is not in
    // the loaded list (or the list failed).
    void cardsCarryTheirSection()
    {
        HttpTestServer server;
        AuthorLibrary library(server);
        library.authors.insert(7, {3, 0});
        library.addSectionRecord(1, "فیقه");
        library.addSectionRecord(3, "سیرە");
        useService(server);
        QTRY_COMPARE(sectionNotifierProvider()->status(), SectionNotifier::Status::Data);
        auto area = openArea(kAuthor, false, this);
        QTRY_VERIFY(!area->loading());
        QCOMPARE(area->books()->count(), 3);
        QStringList names;
        for (int row = 0; row < 3; ++row)
            names.append(area->books()->get(row).value("sectionName").toString());
        // Books 7003, 7002 and 7001 are of sections 1, 3 and 2.
        QCOMPARE(names, (QStringList{"فیقه", "سیرە", ""}));
    }

    // The page: the header with the author's name; the chosen tab is kept for the process, so
    // the next author opens on it; choosing a tab makes its list area anew; a card opens its
    // book, with an empty section line when the section is not known.
    void theAuthorPage()
    {
        HttpTestServer server;
        AuthorLibrary library(server);
        library.authors.insert(7, {14, 0});
        library.authors.insert(8, {2, 2});
        library.addSectionRecord(2, "فیقه");
        useService(server);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QCOMPARE(selectedAuthorPageProvider()->value().toInt(), 0);

        ui.run("Tool.pages.openAuthor(7, 'ئارام')");
        QTRY_COMPARE(ui.run("return Tool.stack.currentItem.objectName").toString(), QStringLiteral("authorBooks"));
        QCOMPARE(ui.run("return Tool.stack.currentItem.model.title").toString(), QStringLiteral("کتێبەکانی ئارام"));
        QTRY_VERIFY(findVisible(ui, "authorTotal"));
        QTRY_VERIFY(!ui.run("return Tool.stack.busy").toBool());
        // Ten books do not fill the wide window: the second page comes by itself, and the list
        // stays at its top (the placeholders that followed the cards did not push it down).
        QTRY_COMPARE(library.requests(), (QList<Form>{{{"id", "7"}}, {{"id", "7"}, {"page", "2"}}}));
        QTRY_COMPARE(findVisible(ui, "authorBooksGrid")->childItems().size(), 14 + 2);
        QTest::qWait(400);
        QCOMPARE(findVisible(ui, "authorBooksList")->property("contentY").toDouble(), 0.0);
        QCOMPARE(findVisible(ui, "authorTotal")->property("text").toString(), QStringLiteral("کۆی گشتی 14 کتێب"));

        QQuickItem *translatedTab = findVisible(ui, "authorTranslatedTab");
        QVERIFY(translatedTab);
        click(ui, translatedTab);
        QCOMPARE(selectedAuthorPageProvider()->value().toInt(), 1);
        QTRY_VERIFY(findVisible(ui, "authorNoBooks"));
        QCOMPARE(library.requests().last(), (Form{{"id", "7"}, {"translatedBook", "1"}}));
        click(ui, findVisible(ui, "authorOwnTab"));
        QTRY_VERIFY(findVisible(ui, "authorTotal"));
        QCOMPARE(library.requests().size(), 3);
        click(ui, translatedTab);
        QTRY_VERIFY(findVisible(ui, "authorNoBooks"));

        // The next author opens on the translated tab.
        ui.run("Tool.pages.openAuthor(8, 'هێمن')");
        QTRY_COMPARE(ui.run("return Tool.stack.currentItem.authorId").toInt(), 8);
        QTRY_VERIFY(!ui.run("return Tool.stack.busy").toBool());
        QCOMPARE(ui.run("return Tool.stack.currentItem.area.item.translated").toBool(), true);
        QTRY_COMPARE(library.requests().last(), (Form{{"id", "8"}, {"translatedBook", "1"}}));
        QTRY_VERIFY(findVisible(ui, "bookCard"));

        // Book 8502 is of section 3, which the section list does not hold; 8501 of section 2.
        QQuickItem *orphan = findVisible(ui, "bookCard");
        QCOMPARE(orphan->property("name").toString(), QStringLiteral("کتێبی 8502"));
        QCOMPARE(orphan->property("sectionName").toString(), QString());
        click(ui, orphan);
        QTRY_COMPARE(ui.run("return Tool.stack.currentItem.objectName").toString(), QStringLiteral("bookViewPage"));
        QCOMPARE(ui.run("return Tool.stack.currentItem.model.name").toString(), QStringLiteral("کتێبی 8502"));
        QCOMPARE(ui.run("return Tool.stack.currentItem.sectionName").toString(), QString());
    }

    // The whole road against the stand-in service: its authors, with and without "about", and
    // both lists of one of them, page by page to the end.
    void theStandInServiceServesTheAuthors()
    {
        if (!StandInService::built())
            QSKIP("the stand-in service is not built");
        const StandInService service;
        QVERIFY(service.running());

        AuthorNotifier *notifier = authorNotifierProvider();
        QTRY_COMPARE(notifier->status(), AuthorNotifier::Status::Data);
        QVERIFY(notifier->authors().size() >= 10);
        for (const AuthorEntity &author : notifier->authors()) {
            for (const bool translated : {false, true}) {
                const auto load = [&](bool isInit) {
                    return run(translated ? notifier->getTranslatedBooks(author, isInit)
                                          : notifier->getBooks(author, isInit));
                };
                load(true);
                const AuthorBookParams *list = notifier->list(author.id, translated);
                QVERIFY(list->currentPage == 1);
                while (list->books.size() < list->total)
                    QVERIFY(load(false));
                for (const BookEntityPtr &book : list->books) {
                    const std::optional<SubAuthorEntity> &who = translated ? book->translator : book->author;
                    QVERIFY(who && who->id == author.id);
                }
            }
        }
    }

private:
    std::optional<TestEnv> m_env;
};

QTEST_MAIN(TestAuthors)
#include "tst_authors.moc"
