// A section's book lists, filters and search, from the requests on the wire to the pages'
// view-models, against a small library on a loopback HTTP server.
#include "core/network/network_providers.h"
#include "core/registry/provider_registry.h"
#include "core/services/language.h"
#include "core/services/preferences_store.h"
#include "fake_library.h"
#include "features/books/book_notifier.h"
#include "features/books/book_providers.h"
#include "features/books/book_sources.h"
#include "features/books/books_page_model.h"
#include "features/sections/section_notifier.h"
#include "features/sections/section_providers.h"
#include "support/coro.h"
#include "support/paging_probe.h"
#include "support/qml_harness.h"
#include "support/stand_in_service.h"
#include "support/testenv.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QQuickItem>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <optional>

using Reply = HttpTestServer::Reply;
using Fields = FakeLibrary::Fields;

namespace {
// Languages for the section records. The filter sheet offers its Badini switch for a section in
// the first and not in the second.
const QString kKurdish = QStringLiteral("کوردی");
const QString kArabic = QStringLiteral("عەرەبی");

// The variable belongs to the whole process, so it outlives the test's own objects until cleanup()
// removes it. Tests set it before they take the notifier or make a page.
void useService(const HttpTestServer &server)
{
    qputenv("TOVREL_API_BASE", server.url("/public/api/").toEncoded());
}

// The probe reports no connection, while the server goes on listening. A test can therefore tell a
// request that was not sent from one that failed.
void goOffline()
{
    setConnectivityProbeForTests(std::make_unique<FixedConnectivityProbe>(), false);
}

void goOnline()
{
    setConnectivityProbeForTests(
        std::make_unique<FixedConnectivityProbe>(QList<ConnectionKind>{ConnectionKind::Ethernet}), false);
}

// Everything but the section keeps its default. This is enough for getBooks(): it takes the
// filters and the page number from the entry it keeps for the section, as the requests after a
// filter show.
BookParams section(int id)
{
    BookParams params;
    params.sectionId = id;
    return params;
}

// The order is kept, so comparing two such lists checks the sorting and duplicates as well as
// which books are there.
QList<qint64> idsOf(const QList<BookEntityPtr> &books)
{
    QList<qint64> ids;
    for (const BookEntityPtr &book : books)
        ids.append(book->id);
    return ids;
}

QList<qint64> idsOf(const QJsonArray &books)
{
    QList<qint64> ids;
    for (const QJsonValue &book : books)
        ids.append(book.toObject().value("id").toInteger());
    return ids;
}

// A key that is absent and a text that is no JSON array both give an empty array. A test that must
// know that nothing was stored asks contains() instead.
QJsonArray cached(const QString &key)
{
    return QJsonDocument::fromJson(preferencesProvider()->getString(key).value_or(QString()).toUtf8()).array();
}

Fields fields(std::initializer_list<std::pair<QString, QString>> list)
{
    Fields map;
    for (const auto &[name, value] : list)
        map.insert(name, value);
    return map;
}

// A reply that fails in the given way; "offline" is played by the probe instead.
std::optional<Reply> faultReply(const QString &kind)
{
    // An empty optional lets the library answer as usual. That is also what "offline" gets here,
    // since the request should not reach the server at all.
    if (kind == "status 500")
        return Reply::json(R"({"message":"Server Error"})", 500);
    if (kind == "dropped connection")
        return Reply::drop();
    if (kind == "garbage")
        return Reply::json("<html>");
    return std::nullopt;
}

// Checks a page's list as a view would use it (the tester also calls fetchMore, which a list
// never answers: only its page asks for the next page). The section list is loaded first, so
// that its arrival does not change every card's section name in the middle of a test.
template <typename Model> void attachTester(Model *model, QObject *owner)
{
    QCoro::waitFor(sectionNotifierProvider()->build());
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, owner);
}
} // namespace

class TestBooks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs init() and cleanup() around each test function and each of its data rows, so
    // every row has a TestEnv of its own.
    void init() { m_env.emplace(); }
    void cleanup()
    {
        m_env.reset();
        qunsetenv("TOVREL_API_BASE");
    }

    void requestFields_data()
    {
        QTest::addColumn<bool>("withPinned");
        QTest::addColumn<BookParams>("params");
        QTest::addColumn<FormFields>("expected");
        // A full set of parameters, used for both kinds of request below. isPinned is set too: the
        // list without pinned books must leave it out, and the other must send it as pinned=1.
        BookParams all;
        all.search = "ژیان";
        all.sectionId = 3;
        all.isBadini = all.isBook = all.isNamilka = all.orderByDownloadNumber = all.isPinned = true;
        all.nextPage = 4;
        // False flags and an empty search are left out; only the section and the page are sent.
        QTest::newRow("next page") << false << BookParams{"", 3, false, false, false, false, false, 2}
                                   << FormFields{{"section_id", "3"}, {"page", "2"}};
        QTest::newRow("every field, never pinned")
            << false << all << FormFields{{"section_id", "3"}, {"search", "ژیان"}, {"isBadini", "1"},
                                          {"isBook", "1"},     {"isNamilka", "1"}, {"orderByDownloadNumber", "1"},
                                          {"page", "4"}};
        // Without pinned books the section is sent even when it is 0; with them a 0 is left out,
        // as the last two rows show.
        QTest::newRow("section 0 still sent") << false << BookParams{} << FormFields{{"section_id", "0"}};
        // isPinned is the fourth member of the initializer, and a next page of 0 sends no page
        // field, so this is a section's opening request.
        QTest::newRow("first page with pinned") << true << BookParams{"", 3, false, true, false, false, false, 0}
                                                << FormFields{{"section_id", "3"}, {"pinned", "1"}};
        QTest::newRow("every field with pinned") << true << all
                                                 << FormFields{{"section_id", "3"},
                                                               {"pinned", "1"},
                                                               {"search", "ژیان"},
                                                               {"isBadini", "1"},
                                                               {"isBook", "1"},
                                                               {"isNamilka", "1"},
                                                               {"orderByDownloadNumber", "1"},
                                                               {"page", "4"}};
        QTest::newRow("a search of every section")
            << true << BookParams{"x", 0, false, false, false, false, false, 0} << FormFields{{"search", "x"}};
        QTest::newRow("nothing to send") << true << BookParams{} << FormFields{};
    }
    void requestFields()
    {
        QFETCH(bool, withPinned);
        QFETCH(BookParams, params);
        QFETCH(FormFields, expected);
        QCOMPARE(withPinned ? BookRemoteDataSourceImpl::getBooksWithPinnedFields(params)
                            : BookRemoteDataSourceImpl::getBooksFields(params),
                 expected);
    }

    void copyWithExceptKeyTakesOnlyTheFlags()
    {
        const BookParams stored{"ژیان", 3, false, false, true, false, false, 5};
        const BookParams other{"x", 9, true, true, false, true, true, 7};
        const BookParams copy = stored.copyWithExceptKey(other);
        // The text, the section and the page stay those of stored, and so does isPinned, the
        // fourth member: other has it true and the copy does not. The remaining four flags are
        // taken from other.
        QCOMPARE(copy, (BookParams{"ژیان", 3, true, false, false, true, true, 5}));
        QVERIFY(copy.anyFilter());
        // Neither the pinned mark nor a page number counts as a filter.
        QVERIFY(!(BookParams{"", 3, false, true, false, false, false, 2}).anyFilter());
    }

    void pageRules_data()
    {
        QTest::addColumn<qreal>("contentY");
        QTest::addColumn<qreal>("contentHeight");
        QTest::addColumn<qreal>("viewHeight");
        QTest::addColumn<bool>("near");
        QTest::newRow("at the top of a long list") << 0.0 << 2000.0 << 600.0 << false;
        // What remains below the view is contentHeight - viewHeight - contentY: 2000 - 600 - 1349
        // = 51, one too many. The next row has 50 and counts as near. A list shorter than its view
        // has a negative rest, 300 - 600 = -300, which counts too.
        QTest::newRow("51 from the end") << 1349.0 << 2000.0 << 600.0 << false;
        QTest::newRow("50 from the end") << 1350.0 << 2000.0 << 600.0 << true;
        QTest::newRow("at the end") << 1400.0 << 2000.0 << 600.0 << true;
        QTest::newRow("shorter than the view") << 0.0 << 300.0 << 600.0 << true;
    }
    void pageRules()
    {
        QFETCH(qreal, contentY);
        QFETCH(qreal, contentHeight);
        QFETCH(qreal, viewHeight);
        QTEST(PagedViewModel::nearEnd(contentY, contentHeight, viewHeight), "near");
        QCOMPARE(PagedViewModel::tooShortToScroll(contentHeight, viewHeight), contentHeight <= viewHeight);
        // Two zeros are left out although 0 <= 0 holds, so a view that has no size yet does not
        // count as too short.
        QVERIFY(!PagedViewModel::tooShortToScroll(0, 0));
        QCOMPARE(BookPageRules::searchFieldWidthFor(509), 0.0);
        QCOMPARE(BookPageRules::searchFieldWidthFor(510), 255.0);
        QCOMPARE(BookPageRules::searchFieldWidthFor(1280), 640.0);
    }

    void coversAreWebAddressesOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");
        QTest::newRow("https") << "https://example.org/covers/1.png" << true;
        QTest::newRow("http") << "http://127.0.0.1:8080/files/covers/1.png" << true;
        QTest::newRow("a file") << "file:///etc/passwd" << false;
        QTest::newRow("a resource") << "qrc:/assets/images/logo.png" << false;
        // An accepted scheme is not enough: three slashes leave the host empty, and that is
        // refused.
        QTest::newRow("no host") << "https:///x.png" << false;
        QTest::newRow("a relative path") << "../covers/1.png" << false;
        QTest::newRow("empty") << "" << false;
    }
    void coversAreWebAddressesOnly()
    {
        QFETCH(QString, text);
        QFETCH(bool, kept);
        QCOMPARE(BookListModel::coverUrl(text).isEmpty(), !kept);
    }

    // The first request asks for the pinned books; the answer's page becomes the counter,
    // and later pages follow it. Reopening asks nothing.
    void openingASectionAndItsPages_data()
    {
        QTest::addColumn<bool>("withCurrentPage");
        QTest::newRow("current_page 1") << true;
        QTest::newRow("no current_page counts as page 1") << false;
    }
    void openingASectionAndItsPages()
    {
        QFETCH(bool, withCurrentPage);
        HttpTestServer server;
        FakeLibrary library(server);
        // 25 books with ids from 1, three of them pinned, make three pages: 10, 10 and 5. The list
        // runs from the highest id down, so the first page is 25 to 16.
        library.addSection(3, 25, 1, 3);
        library.addSection(4, 5, 100);
        useService(server);
        if (!withCurrentPage) {
            library.fault = [&library](const Fields &f, int) -> std::optional<Reply> {
                // Only the opening request carries pinned; the later pages pass and keep their
                // current_page.
                if (!f.contains("pinned"))
                    return std::nullopt;
                QJsonObject answer = library.page(f);
                QJsonObject page = answer.value("books").toObject();
                page.remove("current_page");
                answer.insert("books", page);
                return Reply::json(QJsonDocument(answer).toJson());
            };
        }
        BookNotifier *notifier = bookNotifierProvider();

        const QList<BookEntityPtr> first = run(notifier->fetchBooksForSection(3));
        QCOMPARE(idsOf(first), (QList<qint64>{25, 24, 23, 22, 21, 20, 19, 18, 17, 16}));
        const SectionBooks *entry = notifier->sectionBooks(3);
        QVERIFY(entry);
        QCOMPARE(entry->total, 25);
        QCOMPARE(entry->currentPage, 1);
        QCOMPARE(idsOf(entry->pinned), (QList<qint64>{1, 2, 3}));
        QCOMPARE(library.requests(), (QList<Fields>{fields({{"section_id", "3"}, {"pinned", "1"}})}));
        QCOMPARE(idsOf(cached("cached_books3")), idsOf(first));
        // The pinned books have a cache key of their own, the section's key with Pins after it.
        QCOMPARE(idsOf(cached("cached_books3Pins")), (QList<qint64>{1, 2, 3}));

        // Reopening: the same records, nothing asked.
        const QList<BookEntityPtr> again = run(notifier->fetchBooksForSection(3));
        // The same object and not merely an equal one: reopening hands out the records already
        // held.
        QCOMPARE(again.first().get(), first.first().get());
        QCOMPARE(library.requests().size(), 1);

        // getBooks() returns the list as it now stands, not the page it fetched: 10 + 10 = 20 here
        // and 25 after page 3.
        QCOMPARE(run(notifier->getBooks(section(3))).size(), 20);
        QCOMPARE(library.requests().last(), fields({{"section_id", "3"}, {"page", "2"}}));
        QCOMPARE(cached("cached_books3").size(), 20);
        QCOMPARE(run(notifier->getBooks(section(3))).size(), 25);
        QCOMPARE(library.requests().last(), fields({{"section_id", "3"}, {"page", "3"}}));
        QCOMPARE(notifier->sectionBooks(3)->currentPage, 3);

        // Everything is loaded: no further request.
        QVERIFY(run(notifier->getBooks(section(3))).isEmpty());
        // The 25 books held equal the total, so getBooks() returned an empty list without asking.
        QCOMPARE(library.requests().size(), 3);
        // A section never opened has nothing to page.
        QVERIFY(run(notifier->getBooks(section(4))).isEmpty());
        QCOMPARE(library.requests().size(), 3);
    }

    // A section's first page (with its pinned books) and its later pages are read alike: the
    // same book object gives the same record on page 1, on page 2 and to the reader of a
    // parsed object, whichever optional fields it gives.
    void aBookReadsAlikeOnEveryPage_data()
    {
        QTest::addColumn<QJsonObject>("book");
        // The id is replaced in each answer, with 1 on the opening page and 2 on the next.
        const QJsonObject every{{"id", 0},
                                {"name", "ژیانی \"پێغەمبەر\""},
                                {"description", "دێڕی یەکەم\nدێڕی دووەم"},
                                {"downloadNumber", 12},
                                {"onlineViews", 7},
                                {"imageUrl", "https://example.org/c.png"},
                                {"language", "عەرەبی"},
                                {"pageNumber", 340},
                                {"deepLinkName", "zhyani-pexember"},
                                {"bookType", "نامیلکە"},
                                {"pinned", 1},
                                {"isBadini", 1},
                                {"section_id", 3},
                                {"author_id", 21},
                                {"translator_id", 22},
                                {"created_at", "2023-11-02T18:04:05.123456Z"},
                                {"author", QJsonObject{{"id", 21}, {"name", "نووسەر"}}},
                                {"translator", QJsonObject{{"id", 22}, {"name", "وەرگێڕ"}}},
                                {"links", QJsonArray{QJsonObject{{"id", 91}, {"link", "https://example.org/1.pdf"}},
                                                     QJsonObject{{"id", 92}, {"link", "https://example.org/2.pdf"}}}}};
        QTest::newRow("every field") << every;
        // The five optional members are null here and absent in the last row. The dates differ as
        // well: no zone here, an offset and a half second there.
        QJsonObject nulls = every;
        for (const char *key : {"deepLinkName", "author_id", "translator_id", "author", "translator"})
            nulls.insert(key, QJsonValue());
        nulls.insert("links", QJsonArray());
        nulls.insert("created_at", "2023-11-02T18:04:05");
        nulls.insert("rating", QJsonObject{{"stars", QJsonArray{4, 5}}}); // a key no reader knows
        QTest::newRow("optional fields null, an unknown key") << nulls;
        QJsonObject absent = every;
        for (const char *key : {"deepLinkName", "author_id", "translator_id", "author", "translator"})
            absent.remove(key);
        absent.insert("created_at", "2023-11-02T18:04:05.5+03:00");
        QTest::newRow("optional fields absent") << absent;
    }
    void aBookReadsAlikeOnEveryPage()
    {
        QFETCH(QJsonObject, book);
        HttpTestServer server;
        FakeLibrary library(server);
        useService(server);
        // Page 1 gives the book as id 1, page 2 as id 2: two entries of one list.
        library.fault = [&book](const Fields &f, int) -> std::optional<Reply> {
            QJsonObject shown = book;
            // Only the opening request has pinned, so this tells page 1 from page 2.
            shown.insert("id", f.contains("pinned") ? 1 : 2);
            // One book to a page with a total of 2 leaves one to fetch, which makes the notifier
            // ask for page 2.
            const QJsonObject page{
                {"data", QJsonArray{shown}}, {"current_page", f.value("page", "1").toInt()}, {"total", 2}};
            // The opening answer wraps the page as "books" beside a "pinned" list, while a later
            // page comes bare. The same book thus arrives in two shapes, and the records made from
            // them are compared below.
            const QJsonObject answer =
                f.contains("pinned") ? QJsonObject{{"pinned", QJsonArray{}}, {"books", page}} : page;
            return Reply::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        };
        BookNotifier *notifier = bookNotifierProvider();
        QCOMPARE(run(notifier->fetchBooksForSection(3)).size(), 1);
        QCOMPARE(run(notifier->getBooks(section(3))).size(), 2);
        const QList<BookEntityPtr> &books = notifier->sectionBooks(3)->books;
        QCOMPARE(idsOf(books), (QList<qint64>{1, 2}));

        BookModel first = BookEntityToModel::toModel(*books[0]);
        const BookModel second = BookEntityToModel::toModel(*books[1]);
        QJsonObject asSecond = book;
        asSecond.insert("id", 2);
        const BookModel parsed = BookModel::fromJson(asSecond);
        first.id = 2;
        QCOMPARE(first, second);
        QCOMPARE(second, parsed);
        // And the cache keeps it as read.
        QCOMPARE(BookModel::fromJson(cached("cached_books3").at(1).toObject()), parsed);
    }

    // A next page that fails leaves the counter: the same page is asked for again, for a
    // section's list and for the search alike.
    void aFailedPageIsAskedForAgain_data()
    {
        QTest::addColumn<bool>("search");
        QTest::addColumn<QString>("fault");
        for (const bool search : {false, true}) {
            for (const char *fault : {"status 500", "offline", "dropped connection", "garbage"})
                QTest::addRow("%s, %s", search ? "search" : "section list", fault) << search << QString(fault);
        }
    }
    void aFailedPageIsAskedForAgain()
    {
        QFETCH(bool, search);
        QFETCH(QString, fault);
        HttpTestServer server;
        FakeLibrary library(server);
        library.addSection(3, 25, 1, 2);
        useService(server);
        goOnline();
        BookNotifier *notifier = bookNotifierProvider();
        // Looked up anew at each use, so a check sees the entry as the last call left it. The
        // section's entry must exist by then; the opening below makes it.
        const auto list = [&]() -> const SectionBooks & {
            return search ? notifier->searchBooks() : *notifier->sectionBooks(3);
        };
        const auto nextPage = [&] {
            if (search)
                run(notifier->searchNextPage());
            else
                run(notifier->getBooks(section(3)));
        };
        if (search)
            run(notifier->searchFun(BookParams{"کتێب", 3, false, false, false, false, false, 0}));
        else
            run(notifier->fetchBooksForSection(3));
        QCOMPARE(list().books.size(), 10);
        // Requests up to here belong to the opening; mid(before) later cuts them off.
        const qsizetype before = library.requests().size();

        // Qt sends a request again by itself when its connection drops before any answer, so
        // the fault lasts for the whole first attempt.
        bool failing = true;
        library.fault = [&](const Fields &, int) -> std::optional<Reply> {
            return failing ? faultReply(fault) : std::nullopt;
        };
        if (fault == "offline")
            goOffline();
        nextPage();
        // Nothing was appended and the counter still says page 1, which is what makes the next
        // call ask for page 2 again.
        QCOMPARE(list().books.size(), 10);
        QCOMPARE(list().currentPage, 1);

        goOnline();
        // The handler reads failing by reference, so clearing it heals the server without a new
        // handler.
        failing = false;
        nextPage();
        QCOMPARE(list().books.size(), 20);
        QCOMPARE(list().currentPage, 2);
        const QList<Fields> requests = library.requests().mid(before);
        // Offline, the failed attempt sent nothing, so just the good one is recorded. Otherwise
        // the failed attempt left at least one request before it, and a dropped connection may
        // leave more because Qt repeats it.
        if (fault == "offline")
            QCOMPARE(requests.size(), 1);
        else
            QVERIFY(requests.size() >= 2);
        // If a failure moved the counter, a page 3 would turn up here and ten books would be lost
        // to the reader.
        for (const Fields &request : requests)
            QCOMPARE(request.value("page"), QStringLiteral("2"));
        if (search)
            QCOMPARE(requests.last().value("search"), QStringLiteral("کتێب"));

        nextPage();
        QCOMPARE(library.requests().last().value("page"), QStringLiteral("3"));
        QCOMPARE(list().books.size(), 25);
    }

    void aFailedOpeningLeavesNoEntry_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("status 500") << "status 500";
        QTest::newRow("dropped connection") << "dropped connection";
        QTest::newRow("not JSON") << "garbage";
        QTest::newRow("a book without its name") << "bad book";
        QTest::newRow("no pinned list") << "no pinned";
    }
    void aFailedOpeningLeavesNoEntry()
    {
        QFETCH(QString, fault);
        HttpTestServer server;
        FakeLibrary library(server);
        library.addSection(3, 25, 1, 2);
        useService(server);
        bool failing = true;
        // The library's good answer is built first and then spoilt in one place, so that place
        // alone can be the cause. The kinds not named here go to faultReply().
        library.fault = [&](const Fields &f, int) -> std::optional<Reply> {
            if (!failing)
                return std::nullopt;
            QJsonObject answer = library.page(f);
            if (fault == "bad book") {
                QJsonObject page = answer.value("books").toObject();
                QJsonArray data = page.value("data").toArray();
                // The fifth of ten books loses its name. One such book refuses the whole answer,
                // good books included.
                QJsonObject book = data[4].toObject();
                book.remove("name");
                data[4] = book;
                page.insert("data", data);
                answer.insert("books", page);
                return Reply::json(QJsonDocument(answer).toJson());
            }
            // Sends the bare page where the opening expects "pinned" and "books" around it.
            if (fault == "no pinned")
                return Reply::json(QJsonDocument(answer.value("books").toObject()).toJson());
            return faultReply(fault);
        };
        BooksPageModel page;
        // The signal comes after a failed load too, so waiting for it tells that the opening has
        // ended.
        QSignalSpy finished(bookNotifierProvider(), &BookNotifier::fetchFinished);
        page.setSectionId(3);
        QTRY_COMPARE(finished.count(), 1);
        // The page says there is no data; the section has no entry and nothing is cached.
        QTRY_VERIFY(!page.showPlaceholder());
        QVERIFY(page.showNoBooks());
        QCOMPARE(page.noBooksText(), QStringLiteral("هیچ داتایەک نیە"));
        QVERIFY(!bookNotifierProvider()->sectionBooks(3));
        // Asks for the key itself: an empty list stored there would look the same through cached()
        // but would be wrong.
        QVERIFY(!preferencesProvider()->contains("cached_books3"));
        const qsizetype asked = library.requests().size();
        // With no entry there is no page to follow, so fetchMore() asks nothing. A failed opening
        // is repeated by opening the section.
        page.fetchMore();
        QCOMPARE(library.requests().size(), asked);

        failing = false;
        try {
            run(bookNotifierProvider()->fetchBooksForSection(3));
        } catch (const std::runtime_error &) {
            QFAIL("the second opening should have succeeded");
        }
        QCOMPARE(library.requests().size(), asked + 1);
        QCOMPARE(bookNotifierProvider()->sectionBooks(3)->books.size(), 10);
        // The service answered again: the open page takes the section's books.
        QTRY_COMPARE(page.books()->count(), 10);
        QVERIFY(!page.showNoBooks());
        QCOMPARE(page.noBooksText(), QStringLiteral("هیچ کتێبێک نیە"));
    }

    // A page that goes while its section opens, whose opening then fails: nothing of the page is
    // read after it went (the sanitizer build reports a read of freed memory).
    void aPageGoneBeforeItsSectionFailsToOpen()
    {
        HttpTestServer server;
        FakeLibrary library(server);
        // Holding the answer keeps the load open for as long as the test needs to destroy the
        // page.
        library.fault = [](const Fields &, int) {
            std::optional<Reply> held = faultReply("status 500");
            held->hold = true;
            return held;
        };
        useService(server);
        QSignalSpy finished(bookNotifierProvider(), &BookNotifier::fetchFinished);
        auto page = std::make_unique<BooksPageModel>();
        page->setSectionId(3);
        // The request must have arrived before the page goes, or there would be no load under way
        // to outlive it.
        QTRY_VERIFY(server.heldCount() > 0);
        page.reset();
        server.release();
        // The load belongs to the notifier, so it runs to its end without the page.
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!bookNotifierProvider()->sectionBooks(3));
    }

    // A page closed while its next page is on its way: nothing calls it when the page comes, the
    // notifier keeps the page, and a page opened anew over the same list shows it and pages on.
    void aPageClosedWhileItsNextPageLoads_data()
    {
        QTest::addColumn<bool>("search");
        QTest::newRow("a section's books") << false;
        QTest::newRow("the search") << true;
    }
    void aPageClosedWhileItsNextPageLoads()
    {
        QFETCH(bool, search);
        HttpTestServer server;
        FakeLibrary library(server);
        // 35 books leave a third page to ask for after the second: the list grows 10, 20, 30.
        library.addSection(3, 35, 1, 2);
        useService(server);
        BookNotifier *notifier = bookNotifierProvider();
        // Returns a pointer since a section has no entry until its opening is answered; the search
        // list is there from the start.
        const auto list = [&]() -> const SectionBooks * {
            return search ? &notifier->searchBooks() : notifier->sectionBooks(3);
        };
        // Hands back the page and its list model together. The model is taken from the page and is
        // not used once the page has been reset; the second opening brings its own.
        const auto open = [&]() -> std::pair<std::unique_ptr<PagedViewModel>, EntityListModel *> {
            if (search) {
                auto page = std::make_unique<BookSearchModel>();
                page->setSectionId(3);
                EntityListModel *shown = page->results();
                return {std::move(page), shown};
            }
            auto page = std::make_unique<BooksPageModel>();
            page->setSectionId(3);
            EntityListModel *shown = page->books();
            return {std::move(page), shown};
        };
        auto [page, shown] = open();
        // Only the search needs a text to start; setSectionId() already opens a section. The page
        // opened anew below does not search again, yet shows the 20 books the notifier holds.
        if (search)
            static_cast<BookSearchModel *>(page.get())->search(QStringLiteral("کتێبی"));
        QTRY_VERIFY(list() && list()->currentPage == 1);
        QTRY_COMPARE(shown->count(), 10);

        bool holding = true;
        library.fault = [&](const Fields &f, int) -> std::optional<Reply> {
            if (!holding)
                return std::nullopt;
            Reply held = Reply::json(QJsonDocument(library.page(f)).toJson(QJsonDocument::Compact));
            held.hold = true;
            return held;
        };
        page->askedForMore();
        QTRY_COMPARE(server.heldCount(), 1);
        // The order matters: the page goes while its request is held, then holding is cleared so
        // that page 3 is answered at once, and only then is page 2 let go.
        page.reset();
        holding = false;
        server.release();
        QTRY_COMPARE(list()->currentPage, 2);
        QCOMPARE(list()->books.size(), 20);

        auto [again, shownAgain] = open();
        // Counted without waiting: the new page shows the kept list as soon as it is opened.
        QCOMPARE(shownAgain->count(), 20);
        again->askedForMore();
        QTRY_COMPARE(list()->currentPage, 3);
        QTRY_COMPARE(shownAgain->count(), 30);
        QList<QString> pages;
        for (const Fields &request : library.requests())
            pages.append(request.value("page"));
        // The opening names no page, and 2 appears once: the answer the closed page had asked for
        // was used and not fetched again.
        QCOMPARE(pages, (QList<QString>{QString(), QStringLiteral("2"), QStringLiteral("3")}));
    }

    void theNotifierThrowsWhenASectionCannotBeLoaded()
    {
        HttpTestServer server;
        FakeLibrary library(server);
        library.fault = [](const Fields &, int) { return faultReply("status 500"); };
        useService(server);
        try {
            run(bookNotifierProvider()->fetchBooksForSection(3));
            QFAIL("no error");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Failed to load books"));
        }
    }

    void twoOpeningsShareOneRequest()
    {
        HttpTestServer server;
        FakeLibrary library(server);
        library.addSection(3, 25, 1, 2);
        library.addSection(4, 5, 100);
        library.addSection(5, 5, 200);
        // Holds all answers, so the number held equals the number of requests the openings made.
        library.fault = [&library](const Fields &f, int) -> std::optional<Reply> {
            Reply reply = Reply::json(QJsonDocument(library.page(f)).toJson());
            reply.hold = true;
            return reply;
        };
        useService(server);
        BookNotifier *notifier = bookNotifierProvider();
        // Both calls are made before either is awaited, so the second meets the first's load still
        // under way.
        QCoro::Task<QList<BookEntityPtr>> first = notifier->fetchBooksForSection(3);
        QCoro::Task<QList<BookEntityPtr>> second = notifier->fetchBooksForSection(3);
        QTRY_COMPARE(server.heldCount(), 1);
        // Gives a second request for the same section time to arrive; the count is then checked
        // again.
        QTest::qWait(50);
        QCOMPARE(server.heldCount(), 1);
        // Other sections end first, together, while the second opening waits: it waits on.
        QCoro::Task<QList<BookEntityPtr>> other = notifier->fetchBooksForSection(4);
        QCoro::Task<QList<BookEntityPtr>> another = notifier->fetchBooksForSection(5);
        QTRY_COMPARE(server.heldCount(), 3);
        QTest::qWait(50);
        QCOMPARE(server.heldCount(), 3);
        QCOMPARE(server.release(), 3);
        // The openings of section 3 are awaited last. If the end of another section had let the
        // waiting one go on too early, it would come back without its ten books.
        QCOMPARE(run(std::move(other)).size(), 5);
        QCOMPARE(run(std::move(another)).size(), 5);
        QCOMPARE(run(std::move(first)).size(), 10);
        QCOMPARE(run(std::move(second)).size(), 10);
        QCOMPARE(library.requests().size(), 3);
    }

    // The page: placeholder at opening, the lists after, the pair of placeholders under the
    // grid while a page loads, and the nudge after it.
    void theBooksPageFollowsItsLoads()
    {
        HttpTestServer server;
        FakeLibrary library(server);
        library.addSection(3, 12, 1, 0);
        library.addSection(12, 0, 500);
        useService(server);
        // Page 2 is held, so the state during the load can be looked at; the opening goes through.
        library.fault = [&library](const Fields &f, int) -> std::optional<Reply> {
            if (f.value("page") != "2")
                return std::nullopt;
            Reply reply = Reply::json(QJsonDocument(library.page(f)).toJson());
            reply.hold = true;
            return reply;
        };

        BooksPageModel page;
        attachTester(page.books(), this);
        attachTester(page.pinned(), this);
        QSignalSpy nudged(&page, &BooksPageModel::nudge);
        // A new page counts as loading even before it is given a section.
        QVERIFY(page.loading());
        page.setSectionId(3);
        QVERIFY(page.showPlaceholder());
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.books()->count(), 10);
        QVERIFY(!page.hasPinned());
        QVERIFY(!page.showNoBooks());
        QCOMPARE(page.total(), 12);

        // Far from the end nothing happens; near it the next page loads.
        page.scrolled(0, 3000, 600);
        QCOMPARE(library.requests().size(), 1);
        // 3000 - 600 - 2360 leaves 40 below the view, within the 50 that count as near. At 0 it
        // was 2400.
        page.scrolled(2360, 3000, 600);
        QTRY_COMPARE(server.heldCount(), 1);
        QVERIFY(page.loading() && page.loadingMore() && !page.showPlaceholder());
        // A second scroll while it loads asks nothing.
        page.scrolled(2400, 3000, 600);
        page.fetchMore();
        // The opening and page 2: neither the scroll nor fetchMore() added one while the load ran.
        QCOMPARE(library.requests().size(), 2);
        server.release();
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.books()->count(), 12);
        QCOMPARE(nudged.count(), 1);
        // At the very end of the list, but all 12 books are there, so no third request goes out.
        page.scrolled(2400, 3000, 600);
        QCOMPARE(library.requests().size(), 2);

        // An empty section shows the no-books text.
        BooksPageModel empty;
        empty.setSectionId(12);
        QTRY_VERIFY(!empty.loading());
        QVERIFY(empty.showNoBooks());
    }

    // The sheet edits a draft; only "Filter" commits it, and the next pages follow it.
    void aFilterAppliesOnlyWhenPressed()
    {
        HttpTestServer server;
        FakeLibrary library(server);
        library.addSectionRecord(3, "فیقه", kKurdish);
        library.addSectionRecord(8, "الفقه", kArabic);
        library.addSection(3, 150, 1, 3);
        useService(server);

        BooksPageModel page;
        attachTester(page.books(), this);
        page.setSectionId(3);
        QTRY_VERIFY(!page.loading());
        QTRY_COMPARE(page.sectionName(), QStringLiteral("فیقه"));
        QVERIFY(page.hasPinned());

        BookFilterModel sheet;
        sheet.setSectionId(3);
        QVERIFY(sheet.showBadini());
        sheet.setBadini(true);
        sheet.setNamilka(true);
        sheet.setBook(true);
        // Book and namilka exclude each other, and the one set last stays: setting book turned
        // namilka off, and the next call turns it around.
        QVERIFY(sheet.book() && !sheet.namilka());
        sheet.setNamilka(true);
        QVERIFY(!sheet.book() && sheet.namilka());
        sheet.setBook(true);

        // Not applied yet: the next page carries no filter.
        page.fetchMore();
        QTRY_VERIFY(!page.loading());
        QCOMPARE(library.requests().last(), fields({{"section_id", "3"}, {"page", "2"}}));
        QCOMPARE(cached("cached_books3").size(), 20);
        // A sheet opened again starts from the applied filters.
        BookFilterModel reopened;
        reopened.setSectionId(3);
        QVERIFY(!reopened.badini() && !reopened.book());

        page.applyFilter(&sheet);
        QVERIFY(page.showPlaceholder());
        QTRY_VERIFY(!page.loading());
        const Fields filter = fields({{"section_id", "3"}, {"isBadini", "1"}, {"isBook", "1"}});
        // A filter starts at the first page, so there is no page field, and it does not ask for
        // the pinned books again; the three already held stay on the page.
        QCOMPARE(library.requests().last(), filter);
        QCOMPARE(page.total(), 37);
        QCOMPARE(page.books()->count(), 10);
        // The library is asked directly for the same filter, so the expected ids come from its
        // rules and not from a list written here.
        QCOMPARE(idsOf(bookNotifierProvider()->sectionBooks(3)->books),
                 idsOf(library.page(filter).value("data").toArray()));
        QCOMPARE(page.pinned()->count(), 3);

        page.fetchMore();
        QTRY_VERIFY(!page.loading());
        QCOMPARE(library.requests().last(),
                 fields({{"section_id", "3"}, {"isBadini", "1"}, {"isBook", "1"}, {"page", "2"}}));
        QCOMPARE(page.books()->count(), 20);
        // The cache keeps the section's real books.
        QCOMPARE(cached("cached_books3").size(), 20);
        // The 20 are the two pages loaded before the filter, and the first is book 150, the newest
        // of the unfiltered list. Filtered pages are kept out of the cache.
        QCOMPARE(cached("cached_books3")[0].toObject().value("id").toInt(), 150);

        // A new sheet reads the filters from what was applied to the section, unlike reopened
        // above, which saw none of the choices not yet pressed.
        BookFilterModel applied;
        applied.setSectionId(3);
        QVERIFY(applied.badini() && applied.book() && !applied.namilka());

        BookFilterModel arabic;
        arabic.setSectionId(8);
        QVERIFY(!arabic.showBadini());
        // Where the switch is not offered, setting it has no effect on the parameters that would
        // be sent.
        arabic.setBadini(true);
        QVERIFY(!arabic.params().isBadini);
    }

    void aFailedFilterChangesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("status 500") << "status 500"
                                    << "An error occurred";
        QTest::newRow("not JSON") << "garbage"
                                  << "An error occurred";
        QTest::newRow("offline") << "offline"
                                 << "Internet is not available";
    }
    void aFailedFilterChangesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        languageProvider()->apply("english");
        HttpTestServer server;
        FakeLibrary library(server);
        library.addSection(3, 25, 1, 2);
        useService(server);
        goOnline();
        BooksPageModel page;
        page.setSectionId(3);
        QTRY_VERIFY(!page.loading());
        // A second page is loaded so that there is a counter of 2 and 20 books for the failed
        // filter to leave alone.
        page.fetchMore();
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.books()->count(), 20);

        library.fault = [&](const Fields &, int) { return faultReply(fault); };
        if (fault == "offline")
            goOffline();
        // The page reports the failure through message, once, in words that depend on the cause;
        // the notifier's own errorMessage() below is the same for all three rows.
        QSignalSpy messages(&page, &BooksPageModel::message);
        BookParams badini = section(3);
        badini.isBadini = true;
        page.applyFilter(badini);
        QTRY_VERIFY(!page.loading());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.first().first().toString(), message);

        const SectionBooks *entry = bookNotifierProvider()->sectionBooks(3);
        QCOMPARE(entry->books.size(), 20);
        QCOMPARE(page.books()->count(), 20);
        QCOMPARE(entry->total, 25);
        QCOMPARE(entry->currentPage, 2);
        // The entry keeps its old parameters. If the failed filter stayed in them, the next page
        // would be a filtered one appended to unfiltered books.
        QVERIFY(!entry->params.isBadini);
        QCOMPARE(bookNotifierProvider()->status(), BookNotifier::Status::Error);
        QCOMPARE(bookNotifierProvider()->errorMessage(), QStringLiteral("Failed to load books"));

        library.fault = {};
        goOnline();
        page.fetchMore();
        QTRY_VERIFY(!page.loading());
        // Page 3 without a filter: paging goes on from the counter that the failure left at 2.
        QCOMPARE(library.requests().last(), fields({{"section_id", "3"}, {"page", "3"}}));
        QCOMPARE(page.books()->count(), 25);
    }

    // A filter pressed while page 2 is on its way: the late page is dropped and the list is
    // the filter's answer.
    void aFilterPressedWhilePage2IsDelayed()
    {
        HttpTestServer server;
        FakeLibrary library(server);
        library.addSection(3, 25, 1, 2);
        useService(server);
        library.fault = [&library](const Fields &f, int) -> std::optional<Reply> {
            // Holds the plain page 2 only. The filtered list's own page 2, asked for at the end,
            // passes.
            if (f.value("page") != "2" || f.contains("orderByDownloadNumber"))
                return std::nullopt;
            Reply reply = Reply::json(QJsonDocument(library.page(f)).toJson());
            reply.hold = true;
            return reply;
        };
        BooksPageModel page;
        attachTester(page.books(), this);
        page.setSectionId(3);
        QTRY_VERIFY(!page.loading());
        page.fetchMore();
        QTRY_COMPARE(server.heldCount(), 1);

        BookParams byDownloads = section(3);
        byDownloads.orderByDownloadNumber = true;
        page.applyFilter(byDownloads);
        QVERIFY(page.showPlaceholder());
        // Opening, plain page 2 and the filter: the filter does not wait for the held page.
        QTRY_COMPARE(library.requests().size(), 3);
        // Leaves time for the filter's answer to be taken in, so that page 2 arrives after it when
        // released.
        QTest::qWait(50);
        server.release();
        QTRY_VERIFY(!page.loading());
        QTest::qWait(50);

        const QJsonArray filtered =
            library.page(fields({{"section_id", "3"}, {"orderByDownloadNumber", "1"}})).value("data").toArray();
        const SectionBooks *entry = bookNotifierProvider()->sectionBooks(3);
        QCOMPARE(idsOf(entry->books), idsOf(filtered));
        QCOMPARE(page.books()->count(), 10);
        // The late answer has not moved the counter to 2 either; otherwise the next request would
        // be for page 3.
        QCOMPARE(entry->currentPage, 1);

        // The next page is the filtered list's page 2.
        page.fetchMore();
        QTRY_VERIFY(!page.loading());
        QCOMPARE(library.requests().last(),
                 fields({{"section_id", "3"}, {"orderByDownloadNumber", "1"}, {"page", "2"}}));
        QCOMPARE(page.books()->count(), 20);
    }

    // Filter, scroll, go offline and open the section in a new run: its real books.
    void offlineASectionShowsItsUnfilteredCache()
    {
        HttpTestServer server;
        FakeLibrary library(server);
        library.addSection(1, 150, 1, 3);
        useService(server);
        BookNotifier *notifier = bookNotifierProvider();
        run(notifier->fetchBooksForSection(1));
        BookParams badini = section(1);
        badini.isBadini = true;
        QVERIFY(run(notifier->filterBooks(badini)).hasData());
        // This second page is a filtered one: the notifier holds 20 filtered books while the cache
        // holds the ten from the opening.
        QCOMPARE(run(notifier->getBooks(section(1))).size(), 20);
        QVERIFY(library.requests().last().contains("isBadini"));

        // Drops the providers' objects, so the notifier asked for next starts empty, as in a new
        // run, and has only the stored lists to go by. The pointer taken above is not used after
        // this.
        ProviderRegistry::reset();
        goOffline();
        const QList<BookEntityPtr> books = run(bookNotifierProvider()->fetchBooksForSection(1));
        QCOMPARE(idsOf(books), idsOf(library.page(fields({{"section_id", "1"}})).value("data").toArray()));
        const SectionBooks *entry = bookNotifierProvider()->sectionBooks(1);
        // The total is the ten books in the cache and not the service's 150. With nothing further
        // to load, getBooks() below asks nothing.
        QCOMPARE(entry->total, 10);
        QCOMPARE(entry->pinned.size(), 3);
        const qsizetype asked = library.requests().size();
        QVERIFY(run(bookNotifierProvider()->getBooks(section(1))).isEmpty());
        QCOMPARE(library.requests().size(), asked);
    }

    void offlineASectionNeverKeptIsEmpty()
    {
        HttpTestServer server;
        FakeLibrary library(server);
        library.addSection(3, 25, 1, 2);
        useService(server);
        goOffline();
        BooksPageModel page;
        page.setSectionId(3);
        QTRY_VERIFY(!page.loading());
        QVERIFY(page.showNoBooks());
        QVERIFY(!page.hasPinned());
        QCOMPARE(page.total(), 0);
        // Content of 100 in a view of 600 counts as near the end, yet with a total of 0 nothing is
        // asked.
        page.scrolled(0, 100, 600);
        QVERIFY(!page.loading());
        QVERIFY(library.requests().isEmpty());
    }

    void searching()
    {
        languageProvider()->apply("english");
        HttpTestServer server;
        FakeLibrary library(server);
        library.addSection(3, 25, 1, 2);
        // Books 100 to 124 also contain the text searched for below; the section sent with the
        // search keeps them out.
        library.addSection(4, 25, 100, 0);
        useService(server);

        BookSearchModel page;
        attachTester(page.results(), this);
        page.setSectionId(3);
        QCOMPARE(page.body(), BookSearchModel::Body::Nothing);

        // An empty field lists the section's first page with the section's total.
        page.search("");
        QCOMPARE(page.body(), BookSearchModel::Body::Placeholder);
        QTRY_COMPARE(page.body(), BookSearchModel::Body::Results);
        // The empty text is left out of the request, and so is the pinned flag: what comes is the
        // section's plain first page.
        QCOMPARE(library.requests().last(), fields({{"section_id", "3"}}));
        QCOMPARE(page.results()->count(), 10);
        QCOMPARE(page.resultLine(), QStringLiteral("Search result 25 Book"));

        // Another page shows the last results without asking.
        {
            BookSearchModel again;
            again.setSectionId(3);
            QCOMPARE(again.body(), BookSearchModel::Body::Results);
            QCOMPARE(again.results()->count(), 10);
            // Still the one request of the first page: the results live in the notifier and both
            // pages read them there.
            QCOMPARE(library.requests().size(), 1);
        }

        page.search("zzz");
        QTRY_COMPARE(page.body(), BookSearchModel::Body::NoBooks);
        QCOMPARE(page.total(), 0);

        // The next page asks with the text that found the results, whatever is typed since.
        page.search("کتێبی 1");
        QTRY_COMPARE(page.body(), BookSearchModel::Body::Results);
        // The text matches inside a name, so book 1 and books 10 to 19 are found: 1 + 10 = 11, one
        // more than a page holds.
        QCOMPARE(page.total(), 11);
        QSignalSpy nudged(&page, &BookSearchModel::nudge);
        // The content is shorter than the view, which counts as near the end.
        page.scrolled(0, 500, 600);
        QVERIFY(page.loadingMore());
        QTRY_VERIFY(!page.loading());
        QCOMPARE(library.requests().last(), fields({{"section_id", "3"}, {"search", "کتێبی 1"}, {"page", "2"}}));
        QCOMPARE(page.results()->count(), 11);
        QCOMPARE(nudged.count(), 1);
        page.scrolled(0, 500, 600);
        // Four in all: the empty text, zzz, the last text and its page 2. The second scroll finds
        // 11 of 11 books loaded and adds none.
        QCOMPARE(library.requests().size(), 4);
    }

    // Two searches in a row: only the second's results show, whichever answer comes first.
    void aSupersededSearchIsDropped()
    {
        HttpTestServer server;
        FakeLibrary library(server);
        library.addSection(3, 25, 1, 2);
        useService(server);
        library.fault = [&library](const Fields &f, int) -> std::optional<Reply> {
            // Only the first text is held, so the second search overtakes it.
            if (f.value("search") != "کتێبی 2")
                return std::nullopt;
            Reply reply = Reply::json(QJsonDocument(library.page(f)).toJson());
            reply.hold = true;
            return reply;
        };
        BookSearchModel page;
        attachTester(page.results(), this);
        page.setSectionId(3);
        page.search("کتێبی 2");
        // The first search must be at the server before the second starts, or there might be no
        // late answer to drop.
        QTRY_COMPARE(server.heldCount(), 1);
        page.search("کتێبی 1");
        QTRY_COMPARE(page.body(), BookSearchModel::Body::Results);
        server.release();
        QTest::qWait(100);
        // 11 belongs to the second text. The first finds book 2 and books 20 to 25, which is 7, so
        // the total tells the two answers apart.
        QCOMPARE(page.total(), 11);
        QCOMPARE(bookNotifierProvider()->searchBooks().params.search, QStringLiteral("کتێبی 1"));
        for (const BookEntityPtr &book : bookNotifierProvider()->searchBooks().books)
            QVERIFY(book->name.contains(QStringLiteral("کتێبی 1")));
        QVERIFY(!page.loading());
    }

    void offlineASearchFindsNothing()
    {
        languageProvider()->apply("kurdish");
        HttpTestServer server;
        FakeLibrary library(server);
        library.addSection(3, 25, 1, 2);
        useService(server);
        goOffline();
        BookSearchModel page;
        page.setSectionId(3);
        page.search("کتێب");
        // Offline ends in the same state as a search that finds nothing; only the text below tells
        // the two apart.
        QTRY_COMPARE(page.body(), BookSearchModel::Body::NoBooks);
        QVERIFY(library.requests().isEmpty());
        // It says there is no connection, as the books page does, not that no book exists.
        QCOMPARE(page.noBooksText(), QStringLiteral("ئینتەرنێت بەردەست نیە"));
        goOnline();
        page.search("zzz");
        // The body is NoBooks already from the offline search, so waiting for that state would
        // pass at once; the end of loading is awaited instead.
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.body(), BookSearchModel::Body::NoBooks);
        QCOMPARE(page.noBooksText(), QStringLiteral("هیچ کتێبێک نەدۆزرایەوە"));
    }

    // A search of every section with an empty field sends no body at all.
    void aSearchOfEverySectionWithoutTextSendsNoBody()
    {
        HttpTestServer server;
        FakeLibrary library(server);
        library.addSection(3, 5, 1);
        library.addSection(9, 5, 50);
        useService(server);
        run(bookNotifierProvider()->searchFun(BookParams{}));
        // The server's own record is read, because the raw body is what matters here.
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(server.requests().first().body.isEmpty());
        QCOMPARE(bookNotifierProvider()->searchBooks().total, 10);
    }

    // The next page of a section breaks in each way while the first page does not fill the
    // window, driven through the real page: it is asked for at most once per reader action, a
    // broken answer appends nothing, and the reader turning the wheel towards the end asks once
    // more; a good answer then appends. A page closed before its slow answer takes nothing.
    void aBrokenNextPageIsAskedForOncePerReaderAction_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("fault");
        for (const char *page : {"books", "search"}) {
            for (const QString &fault : secondPageFaults())
                QTest::addRow("%s: %s", page, qPrintable(fault)) << page << fault;
        }
    }
    void aBrokenNextPageIsAskedForOncePerReaderAction()
    {
        QFETCH(QString, page);
        QFETCH(QString, fault);
        const bool search = page == QLatin1String("search");
        HttpTestServer server;
        FakeLibrary library(server);
        library.addSectionRecord(3, "فیقه", kKurdish);
        // Forty books leave more to fetch after the first ten. The "empty" reply below gives 40 as
        // its total as well, so it promises more books while bringing none.
        library.addSection(3, 40, 1);
        bool broken = true;
        library.fault = [&](const Fields &fields, int) -> std::optional<Reply> {
            // Only page 2 breaks. The opening passes, and so do the pages after it.
            if (!broken || fields.value("page") != QLatin1String("2"))
                return std::nullopt;
            if (fault == "empty")
                return Reply::json(R"({"current_page":2,"data":[],"total":40})");
            if (fault == "slow") {
                Reply held = Reply::json(QJsonDocument(library.page(fields)).toJson(QJsonDocument::Compact));
                held.hold = true;
                return held;
            }
            return faultReply(fault);
        };
        useService(server);
        const auto pageTwo = [&] {
            const QList<Fields> asked = library.requests();
            return std::count_if(asked.cbegin(), asked.cend(), [](const Fields &f) { return f.value("page") == "2"; });
        };
        QmlHarness ui;
        QVERIFY(ui.loaded());
        // Tall enough that ten books do not fill it, which makes the page want page 2 without a
        // scroll.
        ui.window()->resize(1280, 2400);
        if (search) {
            ui.run("Tool.pages.openBookSearch(3)");
            QTRY_COMPARE(ui.run("return Tool.stack.currentItem.objectName").toString(),
                         QStringLiteral("bookSearchPage"));
            QTRY_VERIFY(!ui.run("return Tool.stack.busy").toBool());
            ui.run("Tool.stack.currentItem.searchFor('')");
        } else {
            ui.run("Tool.pages.openBooks(3, 'فیقه')");
            QTRY_COMPARE(ui.run("return Tool.stack.currentItem.objectName").toString(), QStringLiteral("booksPage"));
        }
        PagingProbe probe;
        probe.ui = &ui;
        probe.listName = search ? "searchList" : "booksList";
        probe.asked = pageTwo;
        probe.shown = [&] {
            // The page is looked up anew on each call, since the one on top of the stack may have
            // changed; -1 means that there is no model to count.
            QObject *vm = ui.run("return Tool.stack.currentItem.model").value<QObject *>();
            return vm ? vm->property(search ? "results" : "books").value<EntityListModel *>()->count() : -1;
        };
        // Clears the flag the handler reads, so the next request for page 2 gets the library's
        // answer.
        probe.heal = [&] { broken = false; };
        probe.server = &server;
        // The probe carries all that differs between the two pages, so the same sequence serves
        // both.
        checkBrokenSecondPage(probe, fault);
    }

    // The home tab opens the books page and the search page; a card opens its book, also when
    // its section is not in the loaded list.
    // The grid asks for further pages only while it is too short to scroll (and when the reader
    // scrolls): making its cards asks for nothing, so a long section is not read to its end.
    void anOpenedSectionAsksOnlyWhatFillsThePage()
    {
        HttpTestServer server;
        FakeLibrary library(server);
        library.addSectionRecord(3, "فیقه", kKurdish);
        // 200 books are 20 pages; a grid that read to the end would show up clearly against the
        // limit of 6.
        library.addSection(3, 200, 1, 0);
        useService(server);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.run("Tool.pages.openBooks(3)");
        QTRY_COMPARE(ui.run("return Tool.stack.currentItem.objectName").toString(), QStringLiteral("booksPage"));
        QTRY_VERIFY(findVisible(ui, "bookCard"));
        // Gives unwanted requests time to come; a count taken at the first card would miss them.
        QTest::qWait(1500);
        const qsizetype asked = library.requests().size();
        QVERIFY2(asked >= 1 && asked <= 6, qPrintable(QStringLiteral("%1 pages asked").arg(asked)));
        // Ten books for each request: no answer was dropped or left out of the list.
        QCOMPARE(bookNotifierProvider()->sectionBooks(3)->books.size(), asked * 10);
    }

    void thePagesOpenFromTheHomeTab()
    {
        HttpTestServer server;
        FakeLibrary library(server);
        library.addSectionRecord(3, "فیقه", kKurdish);
        library.addSection(3, 12, 1, 2);
        // No record is added for section 9, so its books have a section without a name.
        library.addSection(9, 3, 50);
        useService(server);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QTRY_VERIFY(ui.find("homeCatalogue"));

        // A QML type's class name carries a suffix made at run time, so it is matched by its
        // beginning.
        QQuickItem *sectionCard = findItem(ui.window()->contentItem(), [](QQuickItem *i) {
            return i->property("sectionId").toInt() == 3 &&
                   QByteArray(i->metaObject()->className()).startsWith("SectionCardWidget");
        });
        QVERIFY(sectionCard);
        click(ui, sectionCard);
        QTRY_COMPARE(ui.run("return Tool.stack.currentItem.objectName").toString(), QStringLiteral("booksPage"));
        QCOMPARE(ui.run("return Tool.stack.currentItem.sectionId").toInt(), 3);
        QTRY_VERIFY(findVisible(ui, "pinnedStrip"));
        // The click waits for the page transition to end, so that it meets cards that stand still.
        QTRY_VERIFY(!ui.run("return Tool.stack.busy").toBool());
        QQuickItem *bookCard = findVisible(ui, "bookCard");
        QVERIFY(bookCard);
        // Books 1 to 12 run from the newest, so the first card is number 12.
        QCOMPARE(bookCard->property("name").toString(), QStringLiteral("کتێبی 12"));
        click(ui, bookCard);
        QTRY_COMPARE(ui.run("return Tool.stack.currentItem.objectName").toString(), QStringLiteral("bookViewPage"));
        QCOMPARE(ui.run("return Tool.stack.currentItem.model.name").toString(), QStringLiteral("کتێبی 12"));
        QCOMPARE(ui.run("return Tool.stack.currentItem.sectionName").toString(), QStringLiteral("فیقه"));

        // pop(null) returns to the first page of the stack, past the book and the list; Immediate
        // leaves no transition to wait for.
        ui.run("Tool.stack.pop(null, StackView.Immediate)");
        QQuickItem *searchBox = findItem(ui.window()->contentItem(), [](QQuickItem *i) {
            return QByteArray(i->metaObject()->className()).startsWith("SearchBox");
        });
        QVERIFY(searchBox);
        QMetaObject::invokeMethod(searchBox, "tapped");
        QTRY_COMPARE(ui.run("return Tool.stack.currentItem.objectName").toString(), QStringLiteral("bookSearchPage"));
        QCOMPARE(ui.run("return Tool.stack.currentItem.sectionId").toInt(), 0);
        ui.run("Tool.stack.currentItem.searchFor('')");
        QTRY_VERIFY(findVisible(ui, "searchResultLine"));
        QTRY_VERIFY(!ui.run("return Tool.stack.busy").toBool());
        // The newest book is of section 9, which the section list does not hold.
        QQuickItem *orphan = findVisible(ui, "bookCard");
        QVERIFY(orphan);
        // Section 9 has ids 50 to 52, and a search of every section lists the highest first.
        QCOMPARE(orphan->property("name").toString(), QStringLiteral("کتێبی 52"));
        QCOMPARE(orphan->property("sectionName").toString(), QString());
        click(ui, orphan);
        QTRY_COMPARE(ui.run("return Tool.stack.currentItem.objectName").toString(), QStringLiteral("bookViewPage"));
        QCOMPARE(ui.run("return Tool.stack.currentItem.model.name").toString(), QStringLiteral("کتێبی 52"));
    }

    // The whole road against the stand-in service: its books, with their nulls, absent keys and
    // fractions, read through; paging, a filter and searches in three scripts.
    void theStandInServiceServesTheBooks()
    {
        if (!StandInService::built())
            QSKIP("the stand-in service is not built");
        const StandInService service;
        QVERIFY(service.running());
        BookNotifier *notifier = bookNotifierProvider();

        QCOMPARE(run(notifier->fetchBooksForSection(1)).size(), 10);
        // The pointer is kept across the filter below and read again there: the entry is changed
        // in place, so total then shows the filtered count.
        const SectionBooks *big = notifier->sectionBooks(1);
        QCOMPARE(big->total, 150);
        QCOMPARE(big->pinned.size(), 4);
        QCOMPARE(run(notifier->getBooks(section(1))).size(), 20);
        BookParams badini = section(1);
        badini.isBadini = true;
        const Result<QList<BookEntityPtr>> filtered = run(notifier->filterBooks(badini));
        QVERIFY(filtered.hasData() && !filtered.data().isEmpty());
        for (const BookEntityPtr &book : filtered.data())
            QCOMPARE(book->isBadini, 1);
        QVERIFY(big->total < 150);
        QCOMPARE(cached("cached_books1").size(), 20);

        // Seven books: one page, nothing further to ask.
        QCOMPARE(run(notifier->fetchBooksForSection(7)).size(), 7);
        QVERIFY(run(notifier->getBooks(section(7))).isEmpty());
        // The locked, empty section.
        QVERIFY(run(notifier->fetchBooksForSection(12)).isEmpty());
        QCOMPARE(notifier->sectionBooks(12)->total, 0);

        // A Kurdish, an Arabic and a Latin text; the Latin one may match in either case.
        for (const QString &text : {QStringLiteral("ژیانی"), QStringLiteral("شرح"), QStringLiteral("life")}) {
            run(notifier->searchFun(BookParams{text, 0, false, false, false, false, false, 0}));
            const SectionBooks &found = notifier->searchBooks();
            QVERIFY2(!found.books.isEmpty(), qPrintable(text));
            for (const BookEntityPtr &book : found.books)
                QVERIFY2(book->name.contains(text, Qt::CaseInsensitive), qPrintable(book->name));
        }

        // Every kind of book the catalogue holds came through the reader.
        bool anonymous = false, severalVolumes = false;
        // The flags gather over all the listed sections: one book without an author and one with
        // three or more links are enough.
        for (const int id : {1, 2, 3, 4, 5, 6, 8}) {
            run(notifier->fetchBooksForSection(id));
            for (const BookEntityPtr &book : notifier->sectionBooks(id)->books) {
                anonymous = anonymous || !book->author;
                severalVolumes = severalVolumes || book->links.size() >= 3;
            }
        }
        QVERIFY(anonymous);
        QVERIFY(severalVolumes);
    }

private:
    // An optional, so that init() can make a fresh environment and cleanup() can end it between
    // tests, while the test object itself stays.
    std::optional<TestEnv> m_env;
};

QTEST_MAIN(TestBooks)
#include "tst_books.moc"
