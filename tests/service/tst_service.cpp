// The stand-in library service, tested from outside: each test talks HTTP to a running instance
// started on a free loopback port.

#include <httplib.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtEndian>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Fields = std::vector<std::pair<QString, QString>>;
using BookCheck = std::function<bool(const QJsonObject &)>;

// The value that each request of the tests ends in. Failed transfers and error statuses both
// arrive here as data and nothing is thrown, so a test has to check status before it reads much
// into the body.
struct Reply {
    int status = 0; // 0: the transfer failed
    QByteArray body;
    QString contentType;
    // The Content-Length the service promised. It can be larger than the body when a transfer
    // breaks off, which is what the cut-file check in faultFlags looks at.
    std::size_t announcedLength = 0;

    // Undefined stands for a body that does not parse, an empty body included, and so stays
    // distinct from a valid but empty object. faultFlags relies on this to recognise a malformed
    // answer.
    QJsonValue json() const
    {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError)
            return QJsonValue(QJsonValue::Undefined);
        // An array at the top level has to stay an array, because getBooks with new=1 and the chat
        // endpoints answer without a wrapping object.
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    }
    // On malformed text or the other JSON kind, object() and array() give an empty container.
    // Lookups in it then yield 0 or "", so a wrong answer shows up as a failed comparison and not
    // as a crash.
    QJsonObject object() const { return json().toObject(); }
    QJsonArray array() const { return json().toArray(); }
};

// One running service process.
class Service
{
public:
    // A failed check leaves the test function early. Stopping in the destructor ends the process
    // on that path too, for the shared instance as well as the local one in faultFlags.
    ~Service() { stop(); }

    // Returns an empty text on success and otherwise the reason for the failure. port_ and client_
    // are set at the very end, so post() and get() must not be called before a successful start:
    // they dereference client_ without a check.
    QString start(const QStringList &args)
    {
        process_.setProgram(QStringLiteral(SERVICE_PATH));
        // Port 0 lets the system pick a free port, so two instances can run side by side. The
        // number chosen is then learned from the first line of output.
        process_.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0")} + args);
        // Error output must stay out of standard output, or a warning could be read as the port
        // line. It is also quoted separately when the start fails.
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        if (!process_.waitForStarted(5000))
            return QStringLiteral("the service did not start");
        QElapsedTimer timer;
        timer.start();
        // Waits in slices of 100 ms until a whole line is there, since the first bytes to arrive
        // may be part of a line. After 5 seconds readLine() gives an empty text, which fails the
        // match below and is reported as an unexpected first line.
        while (!process_.canReadLine() && timer.elapsed() < 5000)
            process_.waitForReadyRead(100);
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        // The line must match completely: "port 51234" gives 51234, while extra words before or
        // after the number make the start fail. The line end was already trimmed off.
        const auto m = QRegularExpression(QStringLiteral("^port ([0-9]+)$")).match(line);
        if (!m.hasMatch())
            return QStringLiteral("unexpected first line: '%1' %2")
                .arg(line, QString::fromUtf8(process_.readAllStandardError()));
        port_ = m.captured(1).toInt();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        // Seconds and microseconds. The limit leaves room for slow answers, such as a delayed
        // endpoint or a large PDF, yet ends a request that hangs.
        client_->set_read_timeout(20, 0);
        return {};
    }

    void stop()
    {
        // Does nothing when the process never started or has already ended, so calling it again is
        // harmless.
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            // Gives the process 3 seconds to leave by itself. If it is still running after that,
            // the QProcess destructor kills it.
            process_.waitForFinished(3000);
        }
    }

    int port() const { return port_; }
    // Contains the chosen port, so links in answers can be checked to point at this very instance
    // and not at a fixed address.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

    // Sends the fields as a URL-encoded form. Each test names the bare endpoint; the common path
    // prefix is added here.
    Reply post(const QString &endpoint, const Fields &fields = {})
    {
        httplib::Params params;
        // Params is a multimap ordered by key, so the fields may leave in another order than the
        // test listed them. QString becomes UTF-8 here, which carries the Kurdish and Arabic
        // texts.
        for (const auto &[k, v] : fields)
            params.emplace(k.toStdString(), v.toStdString());
        return toReply(client_->Post(("/public/api/" + endpoint).toStdString(), params));
    }

    // A path on this service, or an absolute URL pointing at it.
    Reply get(QString path)
    {
        if (path.startsWith(base()))
            path = path.mid(base().size());
        return toReply(client_->Get(path.toStdString()));
    }

private:
    // Turns the client's result into a Reply. Without a response the defaults stay, so status 0
    // means that no HTTP answer was received at all.
    static Reply toReply(const httplib::Result &result)
    {
        Reply r;
        if (!result)
            return r;
        r.status = result->status;
        // The length is passed explicitly because pictures and PDFs contain zero bytes, at which a
        // plain C string would end.
        r.body = QByteArray(result->body.data(), static_cast<qsizetype>(result->body.size()));
        r.contentType = QString::fromStdString(result->get_header_value("Content-Type"));
        // std::stoull throws on an empty text, so an empty header value is replaced by "0" first.
        r.announcedLength = std::stoull(result->get_header_value("Content-Length", 0).empty()
                                            ? std::string("0")
                                            : result->get_header_value("Content-Length"));
        return r;
    }

    QProcess process_;
    int port_ = 0;
    std::unique_ptr<httplib::Client> client_;
};

// Accepts 12 as well as 12.0, since JSON has one number type, but refuses the text "12". That
// difference matters because some support answers do write their numbers as text.
bool isNumber(const QJsonValue &v)
{
    return v.isDouble();
}
// Covers the three forms an optional id may take: the key left out, an explicit null, or a number.
bool isNumberOrAbsent(const QJsonObject &o, const QString &key)
{
    return !o.contains(key) || o[key].isNull() || o[key].isDouble();
}

// Checks one book against the documented wire form; returns what is wrong, or "".
QString bookProblem(const QJsonObject &b, const QString &base)
{
    // Types come first: toInt() and toString() below silently give 0 or "" for a wrong type, so
    // the value checks mean something only after this. A missing key reads as undefined and fails
    // here as well.
    for (const char *key : {"id", "downloadNumber", "onlineViews", "pageNumber", "pinned", "isBadini", "section_id"})
        if (!isNumber(b[QLatin1String(key)]))
            return QStringLiteral("%1 is not a number").arg(key);
    for (const char *key : {"name", "description", "imageUrl", "language", "bookType", "created_at"})
        if (!b[QLatin1String(key)].isString())
            return QStringLiteral("%1 is not a text").arg(key);
    if (!QStringList{"کوردی", "عەرەبی", "ئینگلیزی"}.contains(b["language"].toString()))
        return QStringLiteral("language ") + b["language"].toString();
    if (!QStringList{"کتێب", "نامیلکە"}.contains(b["bookType"].toString()))
        return QStringLiteral("bookType ") + b["bookType"].toString();
    if (!QList<int>{0, 1}.contains(b["isBadini"].toInt()) || !QList<int>{0, 1}.contains(b["pinned"].toInt()))
        return QStringLiteral("isBadini or pinned not 0/1");
    if (b.contains("deepLinkName") && !b["deepLinkName"].isNull() && !b["deepLinkName"].isString())
        return QStringLiteral("deepLinkName");
    if (!isNumberOrAbsent(b, "author_id") || !isNumberOrAbsent(b, "translator_id"))
        return QStringLiteral("author_id or translator_id");
    // Person and id must agree. An object needs an id equal to the one beside it, so author.id 5
    // with author_id 7 fails. A null or absent person is accepted only without a numeric id, so
    // author_id 7 with author null fails too.
    for (const char *who : {"author", "translator"}) {
        const QString key = QLatin1String(who);
        const QJsonValue person = b[key];
        const QJsonValue id = b[key + QStringLiteral("_id")];
        if (person.isObject()) {
            if (!person["id"].isDouble() || !person["name"].isString() || person["id"].toInt() != id.toInt())
                return key + QStringLiteral(" object");
        } else if (!person.isNull() && !person.isUndefined()) {
            // Reached for a text, number, boolean or array in place of the person.
            return key + QStringLiteral(" is neither object nor null");
        } else if (id.isDouble()) {
            return key + QStringLiteral("_id without ") + key;
        }
    }
    const QString created = b["created_at"].toString();
    const QDateTime at = QDateTime::fromString(created, Qt::ISODateWithMs);
    // A time without a zone would parse as local time and be caught by the UTC check. The final
    // 'Z' is demanded separately, because a zero offset such as +00:00 also means UTC but is
    // written differently.
    if (!at.isValid() || at.timeSpec() != Qt::UTC || !created.endsWith(QLatin1Char('Z')))
        return QStringLiteral("created_at ") + created;
    if (!b["imageUrl"].toString().startsWith(base + QStringLiteral("/files/covers/")))
        return QStringLiteral("imageUrl ") + b["imageUrl"].toString();
    if (!b["links"].isArray())
        return QStringLiteral("links is not an array");
    // An empty list passes, since a book may have no files. Each entry present needs a numeric id
    // and a link to this instance.
    for (const QJsonValue &l : b["links"].toArray())
        if (!l["id"].isDouble() || !l["link"].toString().startsWith(base + QStringLiteral("/files/books/")))
            return QStringLiteral("link");
    return {};
}

} // namespace

// QtTest keeps the cells of its data tables as variants. These declarations make both types known
// to the meta-type system, so that addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(Fields)
Q_DECLARE_METATYPE(BookCheck)

class ServiceTest : public QObject
{
    Q_OBJECT

private:
    Service svc_;
    QTemporaryDir dir_;
    QString logPath_;
    // A snapshot taken at the start and used as the reference for filters and section counts.
    // Download numbers in it go stale once downloadCountRises has run, so live values must be
    // fetched again.
    QJsonArray allBooks_; // every book, newest first, from the unfiltered list

    // Every page of a paged list; checks the paging keys on the way.
    QJsonArray allPages(const QString &endpoint, Fields fields)
    {
        QJsonArray items;
        // The page field is added once at the end and rewritten for each request. Fields come in
        // by value, so the caller's list is not touched.
        fields.emplace_back(QStringLiteral("page"), QString());
        // The limit ends the loop if a service keeps sending pages without ever reaching its
        // total.
        for (int page = 1; page < 100; ++page) {
            fields.back().second = QString::number(page);
            const QJsonObject o = svc_.post(endpoint, fields).object();
            if (o["current_page"].toInt() != page)
                return {};
            const QJsonArray data = o["data"].toArray();
            for (const QJsonValue &v : data)
                items.append(v);
            // With a total of 11, page 1 brings 10 items and page 2 the last one, and 11 >= 11
            // ends the loop without asking for page 3. The test for an empty page ends it when the
            // total promises more than there is.
            if (data.isEmpty() || items.size() >= o["total"].toInt())
                break;
        }
        return items;
    }

    // Looks at the first page only, which is enough for a ticket just created because the list is
    // newest first. If it is not found the result is empty, so isAnswer reads as 0 and a polling
    // caller keeps waiting.
    QJsonObject ticketFor(int user, int ticketId)
    {
        const QJsonArray tickets =
            svc_.post("getSupports", {{"user", QString::number(user)}, {"page", "0"}}).object()["data"].toArray();
        for (const QJsonValue &t : tickets)
            if (t["id"].toInt() == ticketId)
                return t.toObject();
        return {};
    }

private Q_SLOTS:
    // QtTest calls this before the other tests and skips them all if a check in it fails. The
    // later tests can therefore rely on a running service and a filled allBooks_.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        logPath_ = dir_.filePath("requests.jsonl");
        // The 200 ms delay is long enough to be measured in chatNewestFirstAndStaffReplies and
        // short enough for the polls that wait for a staff answer. A change here must be made
        // there as well.
        const QString error = svc_.start({"--support-delay-ms", "200", "--log", logPath_});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        allBooks_ = allPages("getBooks", {});
        // allPages reports an error by returning nothing. Without this check, tests that loop over
        // the catalogue would pass without having looked at a single book.
        QVERIFY(allBooks_.size() >= 350);
    }

    // --- catalogue ---------------------------------------------------------------------------

    void sectionsAndSliders()
    {
        const Reply r = svc_.post("getSections");
        QCOMPARE(r.status, 200);
        QCOMPARE(r.contentType, QStringLiteral("application/json; charset=utf-8"));
        const QJsonArray sections = r.object()["sections"].toArray();
        QVERIFY(sections.size() >= 8);
        QSet<QString> languages;
        int sum = 0;
        for (const QJsonValue &s : sections) {
            const QJsonObject o = s.toObject();
            // Exactly the six keys checked below are allowed, so a newly added key fails the test
            // as well as a missing one.
            QCOMPARE(o.keys().size(), 6);
            for (const char *key : {"id", "locked", "orderSection", "books_count"})
                QVERIFY2(o[QLatin1String(key)].isDouble(), key);
            QVERIFY(o["name"].isString() && o["language"].isString());
            languages << o["language"].toString();
            sum += o["books_count"].toInt();
            int counted = 0;
            // The comparison gives 0 or 1, so the sum is the number of books in this section. The
            // service's own count is checked against the books it really lists.
            for (const QJsonValue &b : allBooks_)
                counted += b["section_id"].toInt() == o["id"].toInt();
            QCOMPARE(o["books_count"].toInt(), counted);
        }
        QCOMPARE(languages, (QSet<QString>{"کوردی", "عەرەبی"}));
        // The counts match section by section already; the sum adds that no book belongs to a
        // section missing from the list. Such a book would be in allBooks_ but in none of the
        // counts.
        QCOMPARE(sum, allBooks_.size());
        // Has to look at the raw text, because 35 and 35.0 are the same number once parsed.
        QVERIFY2(r.body.contains("\"books_count\":35.0"), "a count written with a fraction");

        const QJsonArray sliders = r.object()["sliders"].toArray();
        QVERIFY(!sliders.isEmpty());
        for (const QJsonValue &s : sliders) {
            QVERIFY2(s.isString(), "sliders are plain link texts");
            // The link is followed as it stands, and the PNG signature shows that a real picture
            // arrives and not an error page with status 200.
            const Reply image = svc_.get(s.toString());
            QCOMPARE(image.status, 200);
            QVERIFY(image.body.startsWith("\x89PNG"));
        }
    }

    void everyBookHasTheWireFormAndTheCatalogueItsVariety()
    {
        // Each counter stands for one shape a book can have. Null and absent are counted apart
        // because they are different JSON, although both mean that the value is not there. A
        // counter left at zero means the catalogue no longer contains that shape.
        int withoutAuthor = 0, authorNull = 0, authorAbsent = 0, translated = 0, linkNull = 0, linkAbsent = 0,
            noLinks = 0, oneLink = 0, severalLinks = 0, badini = 0, booklets = 0, pinned = 0;
        QSet<int> ids;
        for (const QJsonValue &v : allBooks_) {
            const QJsonObject b = v.toObject();
            const QString problem = bookProblem(b, svc_.base());
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("book %1: %2").arg(b["id"].toInt()).arg(problem)));
            ids << b["id"].toInt();
            // Counts both the null and the absent authors, which the next two lines then tell
            // apart.
            withoutAuthor += !b["author"].isObject();
            authorNull += b.contains("author") && b["author"].isNull();
            authorAbsent += !b.contains("author");
            translated += b["translator"].isObject();
            linkNull += b.contains("deepLinkName") && b["deepLinkName"].isNull();
            linkAbsent += !b.contains("deepLinkName");
            const auto links = b["links"].toArray().size();
            noLinks += links == 0;
            oneLink += links == 1;
            severalLinks += links > 1;
            badini += b["isBadini"].toInt();
            booklets += b["bookType"].toString() == "نامیلکە";
            pinned += b["pinned"].toInt();
        }
        // Two books with one id would collapse in the set and make it smaller than the list.
        QCOMPARE(ids.size(), allBooks_.size());
        for (int n : {withoutAuthor, authorNull, authorAbsent, translated, linkNull, linkAbsent, noLinks, oneLink,
                      severalLinks, badini, booklets, pinned})
            QVERIFY(n > 0);
        // Flags must also be off somewhere. If each book were a booklet or in Badini, a filter on
        // that flag could not be told from no filter.
        QVERIFY(booklets < allBooks_.size() && badini < allBooks_.size());

        // Some numbers come written with a fraction (12.0), which the reader must accept.
        QString raw;
        for (int page = 1; page <= 5; ++page)
            raw += QString::fromUtf8(svc_.post("getBooks", {{"page", QString::number(page)}}).body);
        // Searches the unparsed text of the first five pages for something like "id":12.0 followed
        // by a comma or closing brace. One hit per key is enough.
        for (const char *key : {"id", "downloadNumber", "pageNumber", "section_id"})
            QVERIFY2(QRegularExpression(QStringLiteral("\"%1\":[0-9]+\\.0[,}]").arg(key)).match(raw).hasMatch(), key);
    }

    // Rows follow the rule that the last page is the total divided by 10, rounded up, but at least
    // 1: 150 gives 15, 11 gives 2 and 0 gives 1. The totals are fixed properties of the catalogue,
    // so changing its sections means changing this table.
    void paging_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("page"); // "" = no page field
        QTest::addColumn<int>("currentPage");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("lastPage");
        QTest::newRow("first page, no page field") << "1"
                                                   << "" << 1 << 10 << 150 << 15;
        QTest::newRow("a middle page") << "1"
                                       << "7" << 7 << 10 << 150 << 15;
        QTest::newRow("the last full page") << "10"
                                            << "2" << 2 << 10 << 20 << 2;
        QTest::newRow("a last page of one") << "11"
                                            << "2" << 2 << 1 << 11 << 2;
        // A page past the end is no error: its number is echoed, the data is empty, and total and
        // last page stay correct.
        QTest::newRow("beyond the last page") << "1"
                                              << "16" << 16 << 0 << 150 << 15;
        QTest::newRow("less than a page") << "7"
                                          << "" << 1 << 7 << 7 << 1;
        QTest::newRow("an empty section") << "12"
                                          << "" << 1 << 0 << 0 << 1;
        // Answered just like an empty section, unlike an unknown author, who gets a 404.
        QTest::newRow("an unknown section") << "999"
                                            << "" << 1 << 0 << 0 << 1;
        QTest::newRow("page 0 is the first") << "1"
                                             << "0" << 1 << 10 << 150 << 15;
        QTest::newRow("a negative page is the first") << "1"
                                                      << "-3" << 1 << 10 << 150 << 15;
        // The number is too large even for 64 bits, yet it is not refused as malformed. It is
        // limited to 2147483647, the largest 32-bit int, and current_page reports that value.
        QTest::newRow("a huge page is empty") << "1"
                                              << "99999999999999999999" << 2147483647 << 0 << 150 << 15;
    }

    void paging()
    {
        QFETCH(QString, section);
        QFETCH(QString, page);
        QFETCH(int, currentPage);
        QFETCH(int, count);
        QFETCH(int, total);
        QFETCH(int, lastPage);
        Fields fields{{"section_id", section}};
        // No field and an empty field are different requests: without it the first page comes,
        // while an empty one is refused with 422, as the refusals table shows.
        if (!page.isEmpty())
            fields.emplace_back("page", page);
        const Reply r = svc_.post("getBooks", fields);
        QCOMPARE(r.status, 200);
        const QJsonObject o = r.object();
        // The plain answer is the page itself. The pinned key belongs to the other answer form,
        // which withPinned asks for.
        QVERIFY(!o.contains("pinned"));
        // Some rows expect a total of 0, which a missing or textual total would also read as.
        // Checking the type first keeps those rows meaningful.
        QVERIFY(o["current_page"].isDouble() && o["total"].isDouble());
        QCOMPARE(o["current_page"].toInt(), currentPage);
        QCOMPARE(o["data"].toArray().size(), count);
        QCOMPARE(o["total"].toInt(), total);
        QCOMPARE(o["last_page"].toInt(), lastPage);
        for (const QJsonValue &b : o["data"].toArray())
            QCOMPARE(b["section_id"].toInt(), section.toInt());
    }

    void pagesOfASectionFitTogether()
    {
        const QJsonArray books = allPages("getBooks", {{"section_id", "1"}});
        QSet<int> ids;
        QString previous;
        for (const QJsonValue &b : books) {
            ids << b["id"].toInt();
            // Newest first.
            const QString created = b["created_at"].toString();
            // The timestamps are compared as text, which for UTC times of one layout is also their
            // order in time. Equal times are allowed.
            QVERIFY(previous.isEmpty() || created <= previous);
            previous = created;
        }
        // A book shown on two pages would push another one out, because allPages stops at the
        // total. The set would then hold fewer than 150 ids.
        QCOMPARE(ids.size(), 150);
    }

    // With pinned=1 the answer changes shape: the usual page moves under "books" and the pinned
    // books stand beside it as a plain array.
    void withPinned()
    {
        const QJsonObject o = svc_.post("getBooks", {{"section_id", "1"}, {"pinned", "1"}}).object();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical whatever the
        // order on the wire.
        QCOMPARE(o.keys(), (QStringList{"books", "pinned"}));
        const QJsonArray pinned = o["pinned"].toArray();
        QVERIFY(!pinned.isEmpty());
        for (const QJsonValue &b : pinned) {
            QVERIFY(bookProblem(b.toObject(), svc_.base()).isEmpty());
            QCOMPARE(b["pinned"].toInt(), 1);
            QCOMPARE(b["section_id"].toInt(), 1);
        }
        const QJsonObject books = o["books"].toObject();
        QCOMPARE(books["current_page"].toInt(), 1);
        // The total is still the full 150, so asking for pinned books does not take them out of
        // the normal list.
        QCOMPARE(books["total"].toInt(), 150);
        QCOMPARE(books["data"].toArray().size(), 10);

        // Section 3 has nothing pinned. The key must still be there with an empty array, so that a
        // reader needs no special case.
        const QJsonObject none = svc_.post("getBooks", {{"section_id", "3"}, {"pinned", "1"}}).object();
        QVERIFY(none["pinned"].isArray() && none["pinned"].toArray().isEmpty());
        QCOMPARE(none["books"]["total"].toInt(), 35);
    }

    // Each row pairs the request fields with a predicate that says the same in C++. filters()
    // applies the predicate to the whole catalogue, so the rows need no hand-counted results.
    void filters_data()
    {
        using Check = BookCheck;
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<Check>("keep"); // which books of the whole catalogue the answer must hold
        // Builds a predicate for one section. The id is captured by value, and the rows below copy
        // inSection with [=], because the predicates are called after this function has returned.
        const auto inSection = [](int id) {
            return [id](const QJsonObject &b) { return b["section_id"].toInt() == id; };
        };
        QTest::newRow("Badini") << Fields{{"section_id", "1"}, {"isBadini", "1"}} << Check([=](const QJsonObject &b) {
            return inSection(1)(b) && b["isBadini"].toInt() == 1;
        });
        QTest::newRow("books") << Fields{{"section_id", "2"}, {"isBook", "1"}} << Check([=](const QJsonObject &b) {
            return inSection(2)(b) && b["bookType"].toString() == QStringLiteral("کتێب");
        });
        QTest::newRow("booklets") << Fields{{"section_id", "2"}, {"isNamilka", "1"}}
                                  << Check([=](const QJsonObject &b) {
                                         return inSection(2)(b) &&
                                                b["bookType"].toString() == QStringLiteral("نامیلکە");
                                     });
        QTest::newRow("Badini booklets") << Fields{{"section_id", "1"}, {"isBadini", "1"}, {"isNamilka", "1"}}
                                         << Check([=](const QJsonObject &b) {
                                                return inSection(1)(b) && b["isBadini"].toInt() == 1 &&
                                                       b["bookType"].toString() == QStringLiteral("نامیلکە");
                                            });
        // A flag of 0 means "do not filter", not "exclude". With isBook=0 the books of section 4
        // must still appear, so the expected set is the whole section.
        QTest::newRow("flags set to 0 are off")
            << Fields{{"section_id", "4"}, {"isBadini", "0"}, {"isBook", "0"}} << Check(inSection(4));
        QTest::newRow("search, Kurdish text")
            << Fields{{"section_id", "2"}, {"search", "نوێژ"}}
            << Check([=](const QJsonObject &b) { return inSection(2)(b) && b["name"].toString().contains("نوێژ"); });
        QTest::newRow("search with spaces")
            << Fields{{"section_id", "1"}, {"search", "پرسیار و وەڵام"}} << Check([=](const QJsonObject &b) {
                   return inSection(1)(b) && b["name"].toString().contains("پرسیار و وەڵام");
               });
        // Without a section the search runs over the whole catalogue, so the predicate tests
        // nothing but the name.
        QTest::newRow("search without section")
            << Fields{{"search", "الصلاة"}}
            << Check([](const QJsonObject &b) { return b["name"].toString().contains("الصلاة"); });
        QTest::newRow("empty search lists the section")
            << Fields{{"section_id", "6"}, {"search", ""}} << Check(inSection(6));
        // The predicate refuses each book, so the expected set is empty and the total must be 0
        // with an ordinary answer, not an error.
        QTest::newRow("search that finds nothing") << Fields{{"section_id", "1"}, {"search", "zzz-nothing"}}
                                                   << Check([](const QJsonObject &) { return false; });
    }

    void filters()
    {
        QFETCH(Fields, fields);
        QFETCH(BookCheck, keep);
        QSet<int> expected;
        for (const QJsonValue &b : allBooks_)
            if (keep(b.toObject()))
                expected << b["id"].toInt();
        const QJsonObject first = svc_.post("getBooks", fields).object();
        // Checked in a request of its own because allPages hands back the items without the total.
        // A wrong total would also make it stop too early or go on too long.
        QCOMPARE(first["total"].toInt(), expected.size());
        QSet<int> got;
        for (const QJsonValue &b : allPages("getBooks", fields))
            got << b["id"].toInt();
        // Comparing sets of ids finds both missing and surplus books. The order is left to other
        // tests.
        QCOMPARE(got, expected);
    }

    void orderByDownloads()
    {
        const QJsonArray books = allPages("getBooks", {{"section_id", "1"}, {"orderByDownloadNumber", "1"}});
        QCOMPARE(books.size(), 150);
        // Neighbours may be equal, since several books can have the same number of downloads.
        for (qsizetype i = 1; i < books.size(); ++i)
            QVERIFY(books.at(i - 1)["downloadNumber"].toInt() >= books.at(i)["downloadNumber"].toInt());
    }

    void newBooksAreABareArray()
    {
        const Reply r = svc_.post("getBooks", {{"new", "1"}});
        QCOMPARE(r.status, 200);
        // The kind of the top-level value is checked first, because array() would turn an object
        // into an empty array and hide the difference.
        QVERIFY(r.json().isArray());
        const QJsonArray books = r.array();
        QVERIFY(books.size() >= 10);
        for (qsizetype i = 0; i < books.size(); ++i) {
            QVERIFY(bookProblem(books[i].toObject(), svc_.base()).isEmpty());
            QCOMPARE(books.at(i)["id"].toInt(),
                     allBooks_.at(i)["id"].toInt()); // the newest of the catalogue, newest first
        }
    }

    void findBookByLink()
    {
        // A Latin link name and one written in Kurdish letters.
        QString latin, kurdish;
        for (const QJsonValue &b : allBooks_) {
            const QString name = b["deepLinkName"].toString();
            (name.isRightToLeft() ? kurdish : latin) = name.isEmpty() ? QString() : name;
            if (!latin.isEmpty() && !kurdish.isEmpty())
                break;
        }
        const QStringList names{latin, kurdish};
        QVERIFY(!latin.isEmpty() && !kurdish.isEmpty());
        for (const QString &name : names) {
            const Reply r = svc_.post("findBookByLink", {{"deepLinkName", name}});
            QCOMPARE(r.status, 200);
            QVERIFY(bookProblem(r.object(), svc_.base()).isEmpty());
            // Getting the same name back shows that the Kurdish one survives form encoding, lookup
            // and the JSON answer unchanged.
            QCOMPARE(r.object()["deepLinkName"].toString(), name);
        }
        // An unknown name and an empty one are both valid requests that match nothing, hence 404.
        // Leaving the field out makes the request itself incomplete, hence 422.
        QCOMPARE(svc_.post("findBookByLink", {{"deepLinkName", "no-such-book"}}).status, 404);
        QCOMPARE(svc_.post("findBookByLink", {{"deepLinkName", ""}}).status, 404);
        QCOMPARE(svc_.post("findBookByLink").status, 422);
    }

    void downloadCountRises()
    {
        QJsonObject book;
        // There is no break, so the last book with a link name is used. It needs one because
        // count() looks the book up by that name.
        for (const QJsonValue &b : allBooks_)
            if (b["deepLinkName"].isString())
                book = b.toObject();
        // Asks the service each time, since the number in allBooks_ is only a snapshot. It refers
        // to book, so the choice above must be made before the first call.
        const auto count = [&] {
            return svc_.post("findBookByLink", {{"deepLinkName", book["deepLinkName"].toString()}})
                .object()["downloadNumber"]
                .toInt();
        };
        const int before = count();
        QCOMPARE(svc_.post("adddownloadNumber", {{"id", QString::number(book["id"].toInt())}}).status, 200);
        QCOMPARE(count(), before + 1);
        QCOMPARE(svc_.post("adddownloadNumber", {{"id", "999999"}}).status, 404);
    }

    // --- authors -----------------------------------------------------------------------------

    void authorsAndTheirBooks()
    {
        const QJsonObject first = svc_.post("getAuthors").object();
        QVERIFY(first["total"].isDouble() && first["current_page"].isDouble());
        QCOMPARE(first["total"].toInt(), 14);
        // 14 authors are more than one page of 10, so this also covers paging of the author list.
        const QJsonArray authors = allPages("getAuthors", {});
        QCOMPARE(authors.size(), 14);
        bool someAboutNull = false;
        for (const QJsonValue &a : authors) {
            QCOMPARE(a.toObject().keys(), (QStringList{"about", "id", "name", "short_name"}));
            QVERIFY(a["id"].isDouble() && a["name"].isString() && a["short_name"].isString());
            QVERIFY(a["about"].isString() || a["about"].isNull());
            someAboutNull |= a["about"].isNull();

            const QString id = QString::number(a["id"].toInt());
            const QJsonObject own = svc_.post("getAuthorBooks", {{"id", id}}).object();
            // The same endpoint serves two lists: books the person wrote, and with
            // translatedBook=1 the books the person translated. Each list has its own total.
            const QJsonObject translated = svc_.post("getAuthorBooks", {{"id", id}, {"translatedBook", "1"}}).object();
            QCOMPARE(own["current_page"].toInt(), 1);
            // Author 1 writes more than four pages, 13 only translates, 14 has three books and
            // no translation; every other author has both kinds.
            const int ownTotal = own["total"].toInt();
            const int translatedTotal = translated["total"].toInt();
            // Author 1 is also checked by the final else below, so this author needs both kinds in
            // addition to more than 40 own books.
            if (id == "1")
                QVERIFY(ownTotal > 40);
            if (id == "13")
                QVERIFY(ownTotal == 0 && translatedTotal > 10);
            else if (id == "14")
                QVERIFY(ownTotal == 3 && translatedTotal == 0);
            else
                QVERIFY2(ownTotal > 0 && translatedTotal > 0, qPrintable(id));
            // Empty for author 13, in which case the loop checks nothing; the totals above cover
            // that case.
            for (const QJsonValue &b : allPages("getAuthorBooks", {{"id", id}}))
                QCOMPARE(b["author_id"].toInt(), a["id"].toInt());
            const QJsonArray translations = allPages("getAuthorBooks", {{"id", id}, {"translatedBook", "1"}});
            QCOMPARE(translations.size(), translated["total"].toInt());
            for (const QJsonValue &b : translations)
                QCOMPARE(b["translator_id"].toInt(), a["id"].toInt());
        }
        QVERIFY(someAboutNull);
        QCOMPARE(svc_.post("getAuthorBooks", {{"id", "999"}}).status, 404);
    }

    // --- posts -------------------------------------------------------------------------------

    void postsFeed()
    {
        const QJsonObject first = svc_.post("getPosts").object();
        QCOMPARE(first["current_page"].toInt(), 1);
        QCOMPARE(first["total"].toInt(), 60);
        const QJsonArray posts = allPages("getPosts", {});
        QCOMPARE(posts.size(), 60);
        // Collects how many pictures the posts have. The set must end as exactly 0 to 4, so each
        // layout from no picture to four occurs and none has more.
        QSet<qsizetype> imageCounts;
        bool someLink = false;
        for (qsizetype i = 0; i < posts.size(); ++i) {
            const QJsonObject p = posts[i].toObject();
            QCOMPARE(p.keys(), (QStringList{"content", "id", "images", "react", "share", "views"}));
            for (const char *key : {"id", "views", "share", "react"})
                QVERIFY(p[QLatin1String(key)].isDouble());
            QVERIFY(p["content"].isString());
            if (i > 0)
                QVERIFY(p["id"].toInt() < posts.at(i - 1)["id"].toInt());
            someLink |= p["content"].toString().contains("https://");
            const QJsonArray images = p["images"].toArray();
            imageCounts << images.size();
            for (const QJsonValue &img : images)
                QVERIFY(img["id"].isDouble() && img["link"].toString().startsWith(svc_.base() + "/files/posts/"));
        }
        QVERIFY(someLink);
        QCOMPARE(imageCounts, (QSet<qsizetype>{0, 1, 2, 3, 4}));
        // 160 down to 101 is 60 ids. With 60 strictly falling posts there can be no gap, which is
        // why other tests may name posts such as 148 and 150 directly.
        QCOMPARE(posts.first()["id"].toInt(), 160);
        QCOMPARE(posts.last()["id"].toInt(), 101);

        const Reply image = svc_.get(posts.first()["images"][0]["link"].toString());
        QCOMPARE(image.status, 200);
        // These two bytes open a JPEG file.
        QVERIFY(image.body.startsWith("\xff\xd8"));
    }

    void postPicturesOfSeveralKinds()
    {
        const auto images = [&](const QString &id) {
            return svc_.post("findPostById", {{"id", id}}).object()["images"].toArray();
        };
        // A link without an extension: a JPEG sent as bytes of no particular type.
        const QString bare = images("150").at(0)["link"].toString();
        QVERIFY2(!bare.section('/', -1).contains('.'), qPrintable(bare));
        const Reply untyped = svc_.get(bare);
        QCOMPARE(untyped.status, 200);
        // Neither the link nor the header says what this file is, so a reader has to recognise the
        // JPEG from its first bytes, as the next check does.
        QCOMPARE(untyped.contentType, QStringLiteral("application/octet-stream"));
        QVERIFY(untyped.body.startsWith("\xff\xd8"));
        // A picture that is linked but missing.
        const QString missing = images("148").at(1)["link"].toString();
        QCOMPARE(svc_.get(missing).status, 404);
        // The other picture of the same post does load, so one broken link does not take its
        // neighbour with it.
        QCOMPARE(svc_.get(images("148").at(0)["link"].toString()).status, 200);

        // PNG and JPEG pictures, the PNG ones at more than one size (width in the IHDR chunk).
        QSet<quint32> pngWidths;
        int jpegs = 0;
        for (const QJsonValue &p : allPages("getPosts", {})) {
            for (const QJsonValue &img : p["images"].toArray()) {
                const QString link = img["link"].toString();
                // This link answers 404, so its content cannot be checked like that of the others.
                if (link == missing)
                    continue;
                if (link.endsWith(".png")) {
                    const Reply r = svc_.get(link);
                    QCOMPARE(r.contentType, QStringLiteral("image/png"));
                    QVERIFY(r.body.startsWith("\x89PNG"));
                    // A PNG has 8 signature bytes, then 4 bytes of chunk length and 4 of chunk
                    // name. The width therefore starts at byte 16, as 4 bytes with the highest
                    // first.
                    pngWidths << qFromBigEndian<quint32>(r.body.constData() + 16);
                } else if (link.endsWith(".jpg")) {
                    // JPEG pictures are counted by their link and not fetched here.
                    ++jpegs;
                }
            }
        }
        QVERIFY(pngWidths.size() >= 2);
        QVERIFY(jpegs > 10);
    }

    void reactionsViewsAndOnePost()
    {
        const auto post = [&](const QString &id) { return svc_.post("findPostById", {{"id", id}}); };
        const QJsonObject before = post("150").object();
        QCOMPARE(before["id"].toInt(), 150);

        QCOMPARE(svc_.post("addReact", {{"id", "150"}}).status, 200);
        // Adding and removing are checked against one starting value, so the pair must leave the
        // count as it was.
        QCOMPARE(post("150").object()["react"].toInt(), before["react"].toInt() + 1);
        QCOMPARE(svc_.post("removeReact", {{"id", "150"}}).status, 200);
        QCOMPARE(post("150").object()["react"].toInt(), before["react"].toInt());

        const int views151 = post("151").object()["views"].toInt();
        // A list is sent as numbered fields, ids[0], ids[1] and so on, and one request raises the
        // count of each post named.
        QCOMPARE(svc_.post("addViews", {{"ids[0]", "150"}, {"ids[1]", "151"}}).status, 200);
        // Post 150 has been fetched several times since before was read, yet the count has risen
        // by exactly one. Fetching a post must therefore not count as a view.
        QCOMPARE(post("150").object()["views"].toInt(), before["views"].toInt() + 1);
        QCOMPARE(post("151").object()["views"].toInt(), views151 + 1);

        QCOMPARE(svc_.post("addViews").status, 422);
        // Values that cannot be ids are refused with 422, while a well-formed id without a post
        // gives 404 below. An empty id counts as the former.
        QCOMPARE(svc_.post("addViews", {{"ids[0]", "x"}}).status, 422);
        QCOMPARE(svc_.post("addReact", {{"id", "9999"}}).status, 404);
        QCOMPARE(post("9999").status, 404);
        QCOMPARE(post("").status, 422);
    }

    // --- support -----------------------------------------------------------------------------

    void firstTicketHandsOutAnIdentity()
    {
        const Reply r =
            svc_.post("createSupport", {{"name", "سارا"}, {"message", "سڵاو، پرسیارێکم هەیە"}, {"token", ""}});
        QCOMPARE(r.status, 200);
        const QJsonObject t = r.object();
        for (const char *key : {"user", "ticket_code", "isAnswer", "isClosed"}) {
            QVERIFY2(t[QLatin1String(key)].isString(), key);
            bool ok = false;
            // createSupport writes these numbers as text, such as "0", and the text must convert
            // completely. getSupports, further down, sends the same keys as real numbers, so a
            // reader has to accept both.
            t[QLatin1String(key)].toString().toInt(&ok);
            QVERIFY2(ok, key);
        }
        QVERIFY(t["id"].isDouble() && t["message"].isString() && t["created_at"].isString());
        QCOMPARE(t["name"].toString(), QStringLiteral("سارا"));
        QCOMPARE(t["isAnswer"].toString(), QStringLiteral("0"));
        const int user = t["user"].toString().toInt();
        QVERIFY(user > 0);

        // The identity is kept by the reader and sent with later tickets; another reader gets another.
        const QJsonObject second =
            svc_.post("createSupport",
                      {{"name", "سارا"}, {"message", "دووەم"}, {"token", ""}, {"user", QString::number(user)}})
                .object();
        // A ticket sent with a user number keeps it. The same name alone is not enough to be
        // recognised, as the fields differ only in that number.
        QCOMPARE(second["user"].toString().toInt(), user);
        const QJsonObject other =
            svc_.post("createSupport", {{"name", "ئازاد"}, {"message", "سڵاو"}, {"token", ""}}).object();
        QVERIFY(other["user"].toString().toInt() != user);

        const QJsonObject list = svc_.post("getSupports", {{"user", QString::number(user)}, {"page", "0"}}).object();
        QCOMPARE(list["current_page"].toInt(), 1);
        // Exactly 2 because the user number was handed out in this test. The ticket of the other
        // reader must not appear.
        QCOMPARE(list["total"].toInt(), 2);
        const QJsonArray tickets = list["data"].toArray();
        QCOMPARE(tickets.at(0)["id"].toInt(), second["id"].toInt()); // newest first
        for (const QJsonValue &ticket : tickets)
            for (const char *key : {"id", "user", "ticket_code", "isAnswer", "isClosed"})
                QVERIFY2(ticket[QLatin1String(key)].isDouble(), key);

        // The staff answer after the configured delay.
        const int id = t["id"].toInt();
        QTRY_COMPARE_WITH_TIMEOUT(ticketFor(user, id)["isAnswer"].toInt(), 1, 5000);

        QCOMPARE(svc_.post("createSupport", {{"message", "بێ ناو"}}).status, 422);
        // A message of blanks counts as missing.
        QCOMPARE(svc_.post("createSupport", {{"name", "ناو"}, {"message", "  "}}).status, 422);
        QCOMPARE(svc_.post("getSupports", {{"user", "abc"}}).status, 422);
    }

    void chatNewestFirstAndStaffReplies()
    {
        const QJsonObject t =
            svc_.post("createSupport", {{"name", "کارزان"}, {"message", "کتێبەکە ناکرێتەوە"}, {"token", ""}}).object();
        const QString ticket = QString::number(t["id"].toInt());
        const int user = t["user"].toString().toInt();
        // Must come before getChat: until the staff have answered the chat holds the reader's
        // message alone, and the count of 2 below would depend on timing.
        QTRY_COMPARE_WITH_TIMEOUT(ticketFor(user, t["id"].toInt())["isAnswer"].toInt(), 1, 5000);

        const QJsonArray chat = svc_.post("getChat", {{"support_id", ticket}}).array();
        QCOMPARE(chat.size(), 2);
        QCOMPARE(chat.at(0)["side"].toInt(), 1); // the staff answer, newest
        QCOMPARE(chat.at(1)["side"].toInt(), 2); // the reader's first message
        QCOMPARE(chat.at(1)["message"].toString(), QStringLiteral("کتێبەکە ناکرێتەوە"));
        // Ids grow with time. getNewChat and getOlderChat depend on this, as they take an id as
        // the point to continue from.
        QVERIFY(chat.at(0)["id"].toInt() > chat.at(1)["id"].toInt());
        for (const QJsonValue &m : chat) {
            QCOMPARE(m.toObject().keys(), (QStringList{"created_at", "id", "message", "side", "support_id"}));
            QVERIFY(m["id"].isDouble() && m["side"].isDouble() && m["support_id"].isDouble());
        }

        const Reply sent = svc_.post("addChat", {{"message", "سوپاس"}, {"side", "2"}, {"support_id", ticket}});
        QCOMPARE(sent.status, 200);
        const QJsonObject mine = sent.object();
        // The echo of addChat has side and support_id as text, while getChat sends both as
        // numbers.
        QVERIFY(mine["side"].isString() && mine["support_id"].isString());
        QCOMPARE(mine["side"].toString(), QStringLiteral("2"));
        QCOMPARE(mine["support_id"].toString(), ticket);
        QVERIFY(mine["id"].toInt() > chat.at(0)["id"].toInt());

        // Asks for messages after the one just sent. That message must not come back itself, so
        // the single result expected below is the staff reply.
        const Fields newer{{"support_id", ticket}, {"last_chat_id", QString::number(mine["id"].toInt())}};
        QTRY_COMPARE_WITH_TIMEOUT(svc_.post("getNewChat", newer).array().size(), 1, 5000);
        const QJsonObject reply = svc_.post("getNewChat", newer).array()[0].toObject();
        QCOMPARE(reply["side"].toInt(), 1);
        QVERIFY(reply["id"].toInt() > mine["id"].toInt());
        // The staff take the configured time to reply.
        const auto at = [](const QJsonObject &m) {
            return QDateTime::fromString(m["created_at"].toString(), Qt::ISODateWithMs);
        };
        // Compares the two timestamps set by the service, so the time this test spends polling has
        // no influence. 200 is the delay given in initTestCase.
        QVERIFY(at(mine).msecsTo(at(reply)) >= 200);

        QCOMPARE(svc_.post("addChat", {{"side", "2"}, {"support_id", ticket}}).status, 422);
        QCOMPARE(svc_.post("addChat", {{"message", "x"}, {"side", "2"}, {"support_id", "999999"}}).status, 404);
        QCOMPARE(svc_.post("getChat").status, 422);
    }

    void olderMessagesPageBackwards()
    {
        // The demo reader's long chat: getChat gives the newest page, getOlderChat the pages before it.
        const QJsonArray first = svc_.post("getChat", {{"support_id", "1"}}).array();
        QCOMPARE(first.size(), 10);
        QList<int> ids;
        for (const QJsonValue &m : first)
            ids << m["id"].toInt();
        // Each round asks for messages older than the oldest one seen so far, until an empty page
        // marks the beginning of the chat. The limit of 20 rounds ends the loop if that page never
        // comes.
        for (int guard = 0; guard < 20; ++guard) {
            const QJsonArray older =
                svc_.post("getOlderChat", {{"support_id", "1"}, {"last_chat_id", QString::number(ids.last())}}).array();
            if (older.isEmpty())
                break;
            QVERIFY(older.size() <= 10);
            for (const QJsonValue &m : older) {
                QCOMPARE(m["support_id"].toInt(), 1);
                ids << m["id"].toInt();
            }
        }
        // More than 30 messages means the newest page and at least three older ones, so continuing
        // from one older page to the next is really exercised.
        QVERIFY(ids.size() > 30);
        for (qsizetype i = 1; i < ids.size(); ++i)
            QVERIFY(ids[i] < ids[i - 1]);
    }

    // --- protocol ----------------------------------------------------------------------------

    void refusals_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown endpoint") << "getEverything" << Fields{} << 404;
        QTest::newRow("page not a number") << "getBooks" << Fields{{"section_id", "1"}, {"page", "abc"}} << 422;
        QTest::newRow("empty page") << "getPosts" << Fields{{"page", ""}} << 422;
        QTest::newRow("section not a number") << "getBooks" << Fields{{"section_id", "x1"}} << 422;
        QTest::newRow("flag not 1 or 0") << "getBooks" << Fields{{"section_id", "1"}, {"isBadini", "yes"}} << 422;
        QTest::newRow("author id missing") << "getAuthorBooks" << Fields{} << 422;
        // Digits followed by a letter are refused as a whole and not read as 12.
        QTest::newRow("post id not a number") << "findPostById" << Fields{{"id", "12a"}} << 422;
        QTest::newRow("last chat id missing") << "getNewChat" << Fields{{"support_id", "1"}} << 422;
        QTest::newRow("side not a number")
            << "addChat" << Fields{{"message", "x"}, {"side", "two"}, {"support_id", "1"}} << 422;
    }

    void refusals()
    {
        QFETCH(QString, endpoint);
        QFETCH(Fields, fields);
        QFETCH(int, status);
        const Reply r = svc_.post(endpoint, fields);
        QCOMPARE(r.status, status);
        // Errors come in the same JSON form as results, with a readable message, so a reader can
        // parse the body before looking at the status.
        QCOMPARE(r.contentType, QStringLiteral("application/json; charset=utf-8"));
        QVERIFY(r.object()["message"].isString());
    }

    void onlyPost()
    {
        const Reply r = svc_.get("/public/api/getSections");
        // The endpoint exists, so the refusal concerns the method: 405 and not the 404 of an
        // unknown name.
        QCOMPARE(r.status, 405);
    }

    // The program's own HTTP client: a POST without a body, and a form with Kurdish text.
    void requestsOfTheQtClient()
    {
        QNetworkAccessManager nam;
        // Sends one request and waits for it, returning the status and the parsed body. After a
        // timeout without an answer the status is 0.
        const auto send = [&](const QString &endpoint, const QByteArray &body, bool form) {
            QNetworkRequest request(QUrl(svc_.base() + "/public/api/" + endpoint));
            request.setRawHeader("Accept", "application/json");
            // The header is set for forms only, so the bodiless request goes out without a form
            // type of its own.
            if (form)
                request.setHeader(QNetworkRequest::ContentTypeHeader,
                                  "application/x-www-form-urlencoded; charset=UTF-8");
            std::unique_ptr<QNetworkReply> reply(nam.post(request, body));
            // The spy may be attached after post() because finished is delivered from the event
            // loop, which does not run until wait(). The spy is declared after the reply and so is
            // destroyed before it.
            QSignalSpy done(reply.get(), &QNetworkReply::finished);
            done.wait(10000);
            return std::pair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                             QJsonDocument::fromJson(reply->readAll()));
        };
        const auto [status, sections] = send("getSections", {}, false);
        QCOMPARE(status, 200);
        QVERIFY(sections["sections"].isArray());

        QUrlQuery form;
        form.addQueryItem("section_id", "2");
        form.addQueryItem("search", "نوێژی هەینی");
        // FullyEncoded writes the Kurdish letters as percent-encoded UTF-8 and the space as %20,
        // so the body is plain ASCII and the search text cannot break up the form.
        const auto [status2, found] = send("getBooks", form.toString(QUrl::FullyEncoded).toUtf8(), true);
        QCOMPARE(status2, 200);
        // Makes sure the loop below has something to check.
        QVERIFY(found["total"].toInt() > 0);
        for (const QJsonValue &b : found["data"].toArray())
            QVERIFY(b["name"].toString().contains("نوێژی هەینی"));
    }

    void filesAreRealPicturesAndPdfs()
    {
        const QJsonObject book = allBooks_[0].toObject();
        const Reply cover = svc_.get(book["imageUrl"].toString());
        QCOMPARE(cover.status, 200);
        // Covers may be of either kind, so the header and the first bytes are both tested against
        // the two.
        QVERIFY(cover.contentType == "image/png" || cover.contentType == "image/jpeg");
        QVERIFY(cover.body.startsWith("\x89PNG") || cover.body.startsWith("\xff\xd8"));

        // Takes the first book with several files, checks all of them and stops. That such a book
        // exists is ensured by the count of severalLinks in the catalogue test.
        for (const QJsonValue &b : allBooks_) {
            if (b["links"].toArray().size() < 2)
                continue;
            for (const QJsonValue &link : b["links"].toArray()) {
                const Reply pdf = svc_.get(link["link"].toString());
                QCOMPARE(pdf.status, 200);
                QCOMPARE(pdf.contentType, QStringLiteral("application/pdf"));
                QVERIFY(pdf.body.startsWith("%PDF-"));
                const auto pages =
                    QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(QString::fromLatin1(pdf.body));
                int pageCount = 0;
                for (auto it = pages; it.hasNext(); it.next())
                    ++pageCount;
                QVERIFY2(pageCount >= 3, "a volume has several pages");
            }
            break;
        }
        QCOMPARE(svc_.get("/files/covers/999999.png").status, 404);
        QCOMPARE(svc_.get("/files/books/0.pdf").status, 404);
        // A path that climbs out of the files area is answered like a missing file.
        QCOMPARE(svc_.get("/files/../CMakeLists.txt").status, 404);
    }

    void requestLog()
    {
        // Makes a request with known fields first, so that the last line of the log can be
        // predicted whatever ran before. The file is read right after the answer without a retry,
        // so the line must be written by then.
        QCOMPARE(svc_.post("getBooks", {{"section_id", "5"}, {"search", "ژیانی"}}).status, 200);
        QFile log(logPath_);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // One JSON object per line. Trimming removes the final line break, which would otherwise
        // leave an empty last element.
        const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
        QVERIFY(lines.size() > 10);
        const QJsonObject last = QJsonDocument::fromJson(lines.last()).object();
        QCOMPARE(last["endpoint"].toString(), QStringLiteral("getBooks"));
        // The whole object is compared, so an extra field fails too. Values are logged as the text
        // that was sent: "5", not 5.
        QCOMPARE(last["fields"].toObject(), (QJsonObject{{"section_id", "5"}, {"search", "ژیانی"}}));
        QCOMPARE(last["status"].toInt(), 200);
        for (const QByteArray &line : lines)
            QVERIFY(!QJsonDocument::fromJson(line).isNull());
    }

    // --- flags -------------------------------------------------------------------------------

    void faultFlags()
    {
        // Has an instance of its own, so these faults cannot disturb the tests on the shared one.
        // It is stopped when the function ends.
        Service faulty;
        const QString error =
            faulty.start({"--fail", "getPosts=500", "--fail", "3.pdf=503", "--malformed", "getSections", "--delay",
                          "getAuthors=400", "--cut-file", "books/2.pdf", "--page-size", "4", "--pdf-size-mb", "2"});
        QVERIFY2(error.isEmpty(), qPrintable(error));

        QCOMPARE(faulty.post("getPosts").status, 500);
        const Reply malformed = faulty.post("getSections");
        QCOMPARE(malformed.status, 200);
        // The status is 200, so nothing but parsing the body reveals the fault.
        QVERIFY(malformed.json().isUndefined());
        QCOMPARE(faulty.get("/files/books/3.pdf").status, 503);

        QElapsedTimer timer;
        timer.start();
        QCOMPARE(faulty.post("getAuthors").status, 200);
        // Only a lower limit is tested, because a slow machine can lengthen the answer but not
        // shorten it.
        QVERIFY(timer.elapsed() >= 400);

        const Reply cut = faulty.get("/files/books/2.pdf");
        // A broken transfer can be seen in two ways: the client reports a failure, giving status
        // 0, or it hands over fewer bytes than were announced. Either is accepted.
        QVERIFY2(cut.status == 0 || std::size_t(cut.body.size()) < cut.announcedLength, "the transfer must break off");
        QCOMPARE(faulty.get("/files/books/4.pdf").status, 200); // other files are whole

        const QJsonObject page = faulty.post("getBooks", {{"section_id", "7"}}).object();
        // Section 7 has 7 books. With --page-size 4 the first page holds 4, and 7 / 4 rounded up
        // gives 2 pages.
        QCOMPARE(page["data"].toArray().size(), 4);
        QCOMPARE(page["last_page"].toInt(), 2);

        const Reply big = faulty.get("/files/books/1.pdf");
        QCOMPARE(big.status, 200);
        // The range holds both meanings of 2 MB, 2000000 and 2097152 bytes, with some room for the
        // structure of the PDF.
        QVERIFY2(big.body.size() > 1900000 && big.body.size() < 2600000, qPrintable(QString::number(big.body.size())));
    }

    void refusesBadCommandLines_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("not a loopback host") << QStringList{"--host", "0.0.0.0"};
        QTest::newRow("unknown flag") << QStringList{"--verbose", "1"};
        QTest::newRow("fail without status") << QStringList{"--fail", "getPosts"};
        QTest::newRow("page size 0") << QStringList{"--page-size", "0"};
    }

    void refusesBadCommandLines()
    {
        QFETCH(QStringList, args);
        // Uses QProcess directly, since Service::start would wait for a port line that must not
        // come here.
        QProcess p;
        p.start(QStringLiteral(SERVICE_PATH), QStringList{"--port", "0"} + args);
        // A service that accepted the arguments would keep running and fail here after 5 seconds;
        // the process is then killed when p is destroyed.
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 2);
        // No port line may appear, or a program waiting for one would take the service as started.
        QVERIFY(p.readAllStandardOutput().isEmpty());
    }
};

// Creates a QCoreApplication without a window system. Its event loop is needed by
// QNetworkAccessManager and by the polling checks. The moc output is included below because the
// class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(ServiceTest)
#include "tst_service.moc"
