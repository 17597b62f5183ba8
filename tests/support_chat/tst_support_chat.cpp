/*
 * Tests the support feature from its JSON records up to the QML window. FakeDesk plays the service
 * over real HTTP, and the notifier, page and chat models reach it through the address in
 * TOVREL_API_BASE. A test makes the server first, then the desk, then sets the stored user where
 * one is needed, and only then asks for the notifier, which starts its load from that state.
 * Timing is steered by holding an endpoint's answers and releasing them later. The checks read
 * both the requests the server recorded and the rows the models show.
 */
#include "app/link_router.h"
#include "core/network/network_providers.h"
#include "core/registry/provider_registry.h"
#include "core/services/preferences_store.h"
#include "features/support/chat_screen_model.h"
#include "features/support/support_notifier.h"
#include "features/support/support_page_model.h"
#include "features/support/support_providers.h"
#include "features/support/support_records.h"
#include "support/coro.h"
#include "support/http_test_server.h"
#include "support/paging_probe.h"
#include "support/qml_harness.h"
#include "support/testenv.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QQuickItem>
#include <QtTest>

#include <algorithm>
#include <optional>
#include <stdexcept>

using Reply = HttpTestServer::Reply;
using Request = HttpTestServer::Request;

// QCOMPARE finds this overload through the type of its argument when it prints a mismatch, so it
// stands outside the unnamed namespace below. The text is allocated by QTest::toString, and the
// test library frees it.
char *toString(const SupportModel &model)
{
    return QTest::toString(QJsonDocument(model.toJson()).toJson(QJsonDocument::Compact));
}

char *toString(const ChatModel &model)
{
    return QTest::toString(QJsonDocument(model.toJson()).toJson(QJsonDocument::Compact));
}

namespace {
// Gives the full path as the server records it. The prefix has to match the one FakeDesk puts into
// TOVREL_API_BASE, or requestsTo() finds nothing.
QByteArray api(const char *endpoint)
{
    return QByteArray("/public/api/") + endpoint;
}

// Returns the first value under the name. A field that was not sent gives an empty string, just
// like one sent empty; where the difference counts, use hasField().
QString field(const Request &request, const QString &name)
{
    for (const auto &[key, value] : request.formFields()) {
        if (key == name)
            return value;
    }
    return {};
}

bool hasField(const Request &request, const QString &name)
{
    // Held in a local so that both iterators below come from the same list.
    const auto fields = request.formFields();
    return std::any_of(fields.cbegin(), fields.cend(), [&](const auto &f) { return f.first == name; });
}

// Returns copies of the matching requests in the order the server lists them, so constFirst() is
// the earliest entry and constLast() the latest.
QList<Request> requestsTo(const HttpTestServer &server, const char *endpoint)
{
    QList<Request> found;
    for (const Request &request : server.requests()) {
        if (request.path == api(endpoint))
            found.append(request);
    }
    return found;
}

const QDateTime kTime = QDateTime::fromString(QStringLiteral("2024-03-05T09:07:00.000Z"), Qt::ISODateWithMs);

// The library's support desk, small enough to script: tickets and chat messages held here,
// answered over real HTTP. An endpoint can fail with a status, or have its answers held back
// until the test lets them go (the answer is made when the request arrives).
class FakeDesk
{
public:
    struct Message {
        int id;
        QString text;
        // 2 is the reader, 1 the staff: the chat's "own" flag is true for 2, and a sent message
        // carries 2.
        int side;
        int ticket;
    };
    struct Ticket {
        int id;
        int user;
        // 1 once the staff have answered; a ticket with 0 is listed but does not open.
        int isAnswer;
        QString name;
        QString message;
    };

    // Limits a page of tickets as well as the answers of getChat and getOlderChat. getNewChat is
    // not limited.
    int pageSize = 10;
    // The identity given to the next createSupport that carries no user; it then goes up by one.
    int nextUser = 1001;
    // Makes createSupport answer user, ticket_code, isAnswer and isClosed as strings. Listed
    // tickets carry numbers either way.
    bool numbersAsText = true;
    QList<Ticket> tickets;   // ascending id
    QList<Message> messages; // ascending id
    // Endpoint name, without its path, to the HTTP status it answers with. An entry stays in force
    // until the test removes it.
    QHash<QByteArray, int> failing;
    // Endpoint names whose answers are held back. Taking a name out affects later requests only;
    // answers already held wait for the server's release().
    QSet<QByteArray> holding;
    // Answers a request in place of the desk when it returns a reply.
    std::function<std::optional<Reply>(const QByteArray &endpoint, const Request &)> fault;

    explicit FakeDesk(HttpTestServer &server) : m_server(server)
    {
        server.setHandler([this](const Request &request) { return answer(request); });
        // Replaces the closed port that TestEnv set in init(), so a desk made inside a test
        // function wins over it.
        qputenv("TOVREL_API_BASE", server.url("/public/api/").toEncoded());
    }

    // Ids run through all tickets together: after message 12 the next is 13, whichever ticket it
    // belongs to. Appending the last id plus one keeps the list ascending, which the newest-first
    // walks over it rely on.
    int addMessage(int ticket, const QString &text, int side)
    {
        const int id = messages.isEmpty() ? 1 : messages.constLast().id + 1;
        messages.append({id, text, side, ticket});
        return id;
    }

    // Every ticket whose id divides by four is left unanswered. With 23 tickets in an empty desk
    // those are 4, 8, 12, 16 and 20.
    void addTickets(int user, int count)
    {
        for (int i = 0; i < count; ++i) {
            const int id = tickets.isEmpty() ? 1 : tickets.constLast().id + 1;
            tickets.append({id, user, id % 4 == 0 ? 0 : 1, QStringLiteral("ناو"), QStringLiteral("پەیام %1").arg(id)});
        }
    }

    // The ids the service holds for a ticket, newest first.
    QList<int> idsOf(int ticket) const
    {
        QList<int> ids;
        for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
            if (it->ticket == ticket)
                ids.append(it->id);
        }
        return ids;
    }

private:
    // The time is derived from the id, one minute for each, so a newer message also has a later
    // time: id 3 gives 09:10 UTC.
    static QJsonObject messageJson(const Message &m)
    {
        return {{"id", m.id},
                {"message", m.text},
                {"side", m.side},
                {"support_id", m.ticket},
                {"created_at", kTime.addSecs(m.id * 60).toString(Qt::ISODateWithMs)}};
    }

    // The code is 1000 plus the id, so a test can tell it from the id: ticket 2 has code 1002. The
    // time is the same for all tickets, so only the id orders them.
    static QJsonObject ticketJson(const Ticket &t)
    {
        return {{"id", t.id},
                {"user", t.user},
                {"ticket_code", 1000 + t.id},
                {"isAnswer", t.isAnswer},
                {"isClosed", 0},
                {"name", t.name},
                {"message", t.message},
                {"created_at", kTime.toString(Qt::ISODateWithMs)}};
    }

    Reply answer(const Request &request)
    {
        // Keeps what follows the last slash: "/public/api/getChat" becomes "getChat", the form
        // used as key in `failing` and `holding`.
        const QByteArray endpoint = request.path.mid(request.path.lastIndexOf('/') + 1);
        Reply reply = make(endpoint, request);
        // Read after make(), so a `fault` that adds or removes the endpoint in `holding` decides
        // about this very reply. The "slow" case of the paging test depends on that order.
        reply.hold = holding.contains(endpoint);
        return reply;
    }

    Reply make(const QByteArray &endpoint, const Request &request)
    {
        // The order decides who wins: a reply from `fault` first, then a status in `failing`, then
        // the desk itself. In the first two cases nothing is stored, so a refused send leaves the
        // desk as it was.
        if (fault) {
            if (std::optional<Reply> reply = fault(endpoint, request))
                return *reply;
        }
        if (failing.contains(endpoint))
            return Reply::json(R"({"message":"Server Error"})", failing.value(endpoint));
        // A field that was not sent reads as 0. Without last_chat_id, getNewChat therefore returns
        // all messages of the ticket and getOlderChat none, as ids begin at 1.
        const int ticket = field(request, "support_id").toInt();
        const int last = field(request, "last_chat_id").toInt();
        QJsonArray list;
        if (endpoint == "getChat" || endpoint == "getNewChat" || endpoint == "getOlderChat") {
            for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
                if (it->ticket != ticket)
                    continue;
                // Both bounds leave out the given id itself. With messages 1 to 6 and last_chat_id
                // 3, getNewChat gives 6, 5, 4 and getOlderChat gives 2, 1.
                if (endpoint == "getNewChat" && it->id <= last)
                    continue;
                if (endpoint == "getOlderChat" && it->id >= last)
                    continue;
                // The walk runs from the newest, so stopping at the page size keeps the newest
                // ones that qualify: 12 messages with a page of 10 give 12 down to 3.
                if (endpoint != "getNewChat" && list.size() >= pageSize)
                    break;
                list.append(messageJson(*it));
            }
            return Reply::json(QJsonDocument(list).toJson());
        }
        if (endpoint == "addChat") {
            const int id = addMessage(ticket, field(request, "message"), field(request, "side").toInt());
            QJsonObject stored = messageJson(messages.constLast());
            // side and support_id go back as text, while the id stays a number. That is the form
            // ChatModel::fromAddedJson has to accept and ChatModel::fromJson refuses.
            stored["side"] = field(request, "side");
            stored["support_id"] = QString::number(ticket);
            Q_UNUSED(id);
            return Reply::json(QJsonDocument(stored).toJson());
        }
        if (endpoint == "createSupport") {
            // hasField() is needed here because field() would turn an absent user into 0. The
            // first ticket without a user gets 1001, and one that carries user 1001 keeps it
            // without using up a new number.
            const int user = hasField(request, "user") ? field(request, "user").toInt() : nextUser++;
            const int id = tickets.isEmpty() ? 1 : tickets.constLast().id + 1;
            // A new ticket is unanswered; nothing in the desk changes that later by itself.
            tickets.append({id, user, 0, field(request, "name"), field(request, "message")});
            QJsonObject stored = ticketJson(tickets.constLast());
            if (numbersAsText) {
                for (const char *key : {"user", "ticket_code", "isAnswer", "isClosed"})
                    stored[key] = QString::number(stored[key].toInt());
            }
            return Reply::json(QJsonDocument(stored).toJson());
        }
        if (endpoint == "getSupports") {
            const int user = field(request, "user").toInt();
            // Pages 0 and 1 both mean the first page. The list's first load asks for page 0 and is
            // told current_page 1, from which it goes on to page 2.
            const int page = std::max(1, field(request, "page").toInt());
            QList<Ticket> mine;
            for (auto it = tickets.crbegin(); it != tickets.crend(); ++it) {
                if (it->user == user)
                    mine.append(*it);
            }
            // Page 3 of 23 tickets by ten covers the places 20 to 22 and gives three tickets. A
            // page past the end gives an empty list, with the total still correct.
            for (qsizetype i = (page - 1) * pageSize; i < mine.size() && i < page * pageSize; ++i)
                list.append(ticketJson(mine[i]));
            return Reply::json(
                QJsonDocument(QJsonObject{{"data", list}, {"total", int(mine.size())}, {"current_page", page}})
                    .toJson());
        }
        // An endpoint the desk does not know is answered with 404, so a mistyped name shows as a
        // failed request and not as an empty answer.
        return Reply::json(R"({"message":"Not Found"})", 404);
    }

    HttpTestServer &m_server;
};

// Reads the ids in row order, top row first. A null list gives an empty result, so it can be used
// while a model has no list yet.
QList<int> idsOf(const EntityListModel *list)
{
    QList<int> ids;
    for (int row = 0; list && row < list->rowCount(); ++row)
        ids.append(list->get(row).value(QStringLiteral("chatId")).toInt());
    return ids;
}

// The same reading for the ticket list, whose rows carry their id under another role name.
QList<int> ticketIdsOf(const EntityListModel *list)
{
    QList<int> ids;
    for (int row = 0; list && row < list->rowCount(); ++row)
        ids.append(list->get(row).value(QStringLiteral("ticketId")).toInt());
    return ids;
}

// Looks for a neighbouring pair that does not fall. Equal ids count as such a pair, so 3, 2, 2
// fails and the check covers duplicates as well as order. Lists of none or one pass.
bool strictlyDescending(const QList<int> &ids)
{
    return std::adjacent_find(ids.cbegin(), ids.cend(), [](int a, int b) { return a <= b; }) == ids.cend();
}

void goOffline()
{
    setConnectivityProbeForTests(std::make_unique<FixedConnectivityProbe>(), false);
}

// kTicket and kTicketModel are the same ticket as JSON and as record; change them together. The
// time is written with six decimals here, where the desk sends three, so both forms get read.
const QJsonObject kTicket{
    {"id", 12},      {"user", 1001},        {"ticket_code", 1017}, {"isAnswer", 1},
    {"isClosed", 0}, {"name", "سارا عەلی"}, {"message", "سڵاو"},   {"created_at", "2024-03-05T09:07:00.000000Z"}};
const SupportModel kTicketModel{12, 1001, 1017, 1, 0, "سارا عەلی", "سڵاو", kTime};

// Pairs with kChatModel in the same way. The time has no fraction.
const QJsonObject kChat{{"id", 40},
                        {"message", "see https://example.org"},
                        {"side", 1},
                        {"support_id", 12},
                        {"created_at", "2024-03-05T09:07:00Z"}};
const ChatModel kChatModel{40, "see https://example.org", 1, 12, kTime};

// Takes the object by value, so the shared constants stay as they are. A key that is already there
// is replaced, a new one is added, and a null value is kept as null.
QJsonObject with(QJsonObject json, const QJsonObject &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

QJsonObject without(QJsonObject json, const QString &key)
{
    json.remove(key);
    return json;
}
} // namespace

class TestSupportChat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Makes a new environment for each test function and data row; emplace() would also destroy
    // one still there before building the next.
    void init() { m_env.emplace(); }
    void cleanup()
    {
        // The test function's own objects, server and desk included, are already gone here, while
        // the shared providers live until this reset.
        m_env.reset();
        qunsetenv("TOVREL_API_BASE");
    }

    // --- records ---------------------------------------------------------------------------

    void readingATicket_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        // Chooses the reader: true for the answer of createSupport, which may carry some numbers
        // as text, false for a listed ticket.
        QTest::addColumn<bool>("created");
        QTest::addColumn<SupportModel>("expected");
        SupportModel code17 = kTicketModel;
        code17.ticketCode = 17;
        SupportModel user7 = kTicketModel;
        user7.user = 7;
        QTest::newRow("numbers") << QJsonObject{} << false << kTicketModel;
        QTest::newRow("numbers, created") << QJsonObject{} << true << kTicketModel;
        // Decimals are dropped, so 12.9 reads as 12 where rounding would give 13.
        QTest::newRow("fractions are cut")
            << QJsonObject{{"id", 12.9}, {"ticket_code", 1017.2}} << false << kTicketModel;
        QTest::newRow("created: ticket_code \"17\"") << QJsonObject{{"ticket_code", "17"}} << true << code17;
        QTest::newRow("created: user \"7\"") << QJsonObject{{"user", "7"}} << true << user7;
        // These four fields are the ones the desk turns into text under `numbersAsText`.
        QTest::newRow("created: all four as text")
            << QJsonObject{{"user", "1001"}, {"ticket_code", "1017"}, {"isAnswer", "1"}, {"isClosed", "0"}} << true
            << kTicketModel;
        QTest::newRow("time without fraction")
            << QJsonObject{{"created_at", "2024-03-05T09:07:00Z"}} << false << kTicketModel;
    }
    void readingATicket()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(bool, created);
        QFETCH(SupportModel, expected);
        const QJsonObject json = with(kTicket, changes);
        QCOMPARE(created ? SupportModel::fromCreatedJson(json) : SupportModel::fromJson(json), expected);
        // What toJson() writes must satisfy the strict reader too, so it has to write the numbers
        // as numbers. It is checked for the expected record, whichever reader the row used.
        QCOMPARE(SupportModel::fromJson(expected.toJson()), expected);
    }

    void aTicketThatCannotBeReadIsRefused_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("created");
        // One row for each key of kTicket, read with the reader that accepts more, so none of the
        // fields may be left out even in a created ticket.
        for (const QString &key : kTicket.keys())
            QTest::addRow("without %s", qPrintable(key)) << without(kTicket, key) << true;
        // The same text is accepted in a created ticket, as readingATicket() shows; only the
        // listed form refuses it.
        QTest::newRow("a listed ticket with ticket_code as text") << with(kTicket, {{"ticket_code", "17"}}) << false;
        // The id is not among the fields that may come as text, not even in a created ticket.
        QTest::newRow("id as text, created") << with(kTicket, {{"id", "12"}}) << true;
        QTest::newRow("user not a number") << with(kTicket, {{"user", "abc"}}) << true;
        QTest::newRow("user null") << with(kTicket, {{"user", QJsonValue()}}) << true;
        // The value is above 2147483647, the largest int. It has to be refused, not cut down to
        // some other user's number.
        QTest::newRow("user beyond an int") << with(kTicket, {{"user", "99999999999"}}) << true;
        QTest::newRow("name as number") << with(kTicket, {{"name", 3}}) << false;
        QTest::newRow("created_at not a time") << with(kTicket, {{"created_at", "yesterday"}}) << false;
    }
    void aTicketThatCannotBeReadIsRefused()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, created);
        // The exception must be a std::runtime_error or derived from it; another type fails the
        // row just as no exception does.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 created ? SupportModel::fromCreatedJson(json) : SupportModel::fromJson(json));
    }

    void readingAChatMessage()
    {
        QCOMPARE(ChatModel::fromJson(kChat), kChatModel);
        QCOMPARE(ChatModel::fromJson(kChatModel.toJson()), kChatModel);
        // The answer of addChat may carry side and support_id as text; a listed message may not.
        const QJsonObject added = with(kChat, {{"side", "1"}, {"support_id", "12"}});
        QCOMPARE(ChatModel::fromAddedJson(added), kChatModel);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ChatModel::fromJson(added));
        // Accepting text for side and support_id does not reach the id: "40" is refused where 40
        // is read. A message without its time is refused as well.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ChatModel::fromAddedJson(with(kChat, {{"id", "40"}})));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ChatModel::fromAddedJson(without(kChat, "created_at")));
    }

    void timeText_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        // The times are built in local time, so the expected text holds in whichever zone the
        // tests run. Hours and minutes are not padded, and two spaces part them from the date.
        QTest::newRow("no leading zeros") << QDateTime(QDate(2024, 3, 3), QTime(9, 5)) << "2024/3/3  9:5";
        QTest::newRow("two digits") << QDateTime(QDate(2024, 12, 25), QTime(23, 59)) << "2024/12/25  23:59";
        QTest::newRow("midnight") << QDateTime(QDate(2025, 1, 1), QTime(0, 0)) << "2025/1/1  0:0";
    }
    void timeText()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        // Read right to left: the mark puts the date at the right and the time at its left.
        QCOMPARE(ChatScreenModel::timeText(time), QStringLiteral("\u200F") + text);
        // A time of the service (UTC) is shown in local time.
        QCOMPARE(ChatScreenModel::timeText(time.toUTC()), QStringLiteral("\u200F") + text);
    }

    // --- tickets ---------------------------------------------------------------------------

    void theFirstTicketCarriesNoUserAndItsAnswerGivesTheIdentity_data()
    {
        QTest::addColumn<bool>("asText");
        QTest::newRow("user as text") << true;
        QTest::newRow("user as number") << false;
    }
    // Follows one identity through two tickets: the first goes out without a user, the desk
    // answers with 1001, and the second carries it. Both rows must end alike, whether the answer
    // writes the numbers as text or not.
    void theFirstTicketCarriesNoUserAndItsAnswerGivesTheIdentity()
    {
        QFETCH(bool, asText);
        HttpTestServer server;
        FakeDesk desk(server);
        desk.numbersAsText = asText;

        SupportNotifier *notifier = supportNotifierProvider();
        // Watches the model's signals and row counts for the rest of the test and reports an
        // inconsistency as a test failure.
        QAbstractItemModelTester tester(notifier->tickets(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(notifier->status(), SupportNotifier::Status::Data); // no identity: nothing to fetch
        QVERIFY(server.requests().isEmpty());

        SupportEntity first;
        first.name = QStringLiteral("ئەحمەد محەمەد");
        first.message = QStringLiteral("سڵاو، کتێبەکان چۆن دابگرم؟");
        QVERIFY(run(notifier->createSupport(first)));
        // Copied, not bound by reference: the list that requestsTo() returns is gone after this
        // statement.
        const Request sent = requestsTo(server, "createSupport").constFirst();
        // The whole list of fields is compared, so a user field sent with the first ticket would
        // fail here.
        QCOMPARE(sent.formFields(),
                 (QList<QPair<QString, QString>>{{"name", first.name}, {"message", first.message}, {"token", ""}}));
        // The number from the answer must reach both the stored preferences, where a later start
        // finds it, and the running notifier.
        QCOMPARE(preferencesProvider()->getInt("user"), std::optional<qint64>(1001));
        QCOMPARE(notifier->user(), 1001);

        SupportEntity second = first;
        second.user = notifier->user();
        second.message = QStringLiteral("دووەم");
        QVERIFY(run(notifier->createSupport(second)));
        QCOMPARE(field(requestsTo(server, "createSupport").constLast(), "user"), QStringLiteral("1001"));
        // The newest on top, without a reload.
        QCOMPARE(ticketIdsOf(notifier->tickets()), (QList<int>{2, 1}));
        // 1000 plus id 2, the code the desk made, so the row comes from the answer and not from
        // what was typed.
        QCOMPARE(notifier->tickets()->get(0).value("ticketCode").toInt(), 1002);
        QCOMPARE(notifier->total(), 2);
        // Both rows were added from the answers of createSupport; the list was not asked for.
        QVERIFY(requestsTo(server, "getSupports").isEmpty());
    }

    void aTicketThatIsNotStoredChangesNothing_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("offline");
        QTest::newRow("status 500") << Reply::json(R"({"message":"x"})", 500) << false;
        QTest::newRow("status 422") << Reply::json(R"({"message":"x"})", 422) << false;
        QTest::newRow("not JSON") << Reply::json("<html>") << false;
        // The status is 200 and the JSON is well formed, but the record cannot be read. Such an
        // answer counts as a failure like the others.
        QTest::newRow("a ticket without user")
            << Reply::json(QJsonDocument(without(kTicket, "user")).toJson()) << false;
        QTest::newRow("connection dropped") << Reply::drop() << false;
        // The reply prepared here would be accepted, so only being offline can make this row fail
        // to send.
        QTest::newRow("offline") << Reply::json(QJsonDocument(kTicket).toJson()) << true;
    }
    void aTicketThatIsNotStoredChangesNothing()
    {
        QFETCH(Reply, reply);
        QFETCH(bool, offline);
        HttpTestServer server;
        // This test does without FakeDesk: a fixed reply is set for the one endpoint, and the
        // address is set by hand below.
        server.setReply(api("createSupport"), reply);
        qputenv("TOVREL_API_BASE", server.url("/public/api/").toEncoded());
        if (offline)
            goOffline();

        SupportPageModel page;
        QSignalSpy sentSpy(&page, &SupportPageModel::ticketSent);
        QSignalSpy failedSpy(&page, &SupportPageModel::ticketFailed);
        page.openNewTicket();
        page.setName(QStringLiteral("ناو"));
        page.setMessage(QStringLiteral("پەیام"));
        page.sendTicket();
        QTRY_COMPARE(failedSpy.count(), 1);
        QCOMPARE(sentSpy.count(), 0);
        QVERIFY(!page.sending());
        // A failed ticket must leave no identity behind, or the next one would go out under a user
        // the service never gave.
        QVERIFY(!preferencesProvider()->contains("user"));
        QCOMPARE(page.tickets()->count(), 0);
        // (Qt sends a request again once when its connection drops.)
        QCOMPARE(server.requests().isEmpty(), offline);
    }

    // Goes through the form in the order a reader would: one field empty, then the other, then
    // both filled. Both errors are worked out anew on each sendTicket(), so filling the name
    // clears its error while the message gets one.
    void theFormIsCheckedOnSendAndSendsOneTicketAtATime()
    {
        HttpTestServer server;
        FakeDesk desk(server);
        SupportPageModel page;
        QSignalSpy sentSpy(&page, &SupportPageModel::ticketSent);
        const QString fillOut = QStringLiteral("ئەم خانەیە پڕکەرەوە");

        page.openNewTicket();
        QVERIFY(page.nameError().isEmpty()); // nothing is checked before Send
        page.setMessage(QStringLiteral("پەیام"));
        page.sendTicket();
        QCOMPARE(page.nameError(), fillOut);
        QCOMPARE(page.messageError(), QString());
        page.setName(QStringLiteral("ناو"));
        page.setMessage(QString());
        page.sendTicket();
        QCOMPARE(page.nameError(), QString());
        QCOMPARE(page.messageError(), fillOut);
        // Gives a request sent by mistake the time to arrive before the check that there is none.
        QTest::qWait(50);
        QVERIFY(server.requests().isEmpty());

        page.setMessage(QStringLiteral("پەیام"));
        // With the answer held back, the page stays in its sending state for as long as the second
        // press needs.
        desk.holding.insert("createSupport");
        page.sendTicket();
        QVERIFY(page.sending());
        page.sendTicket(); // a second press while the first is on its way
        QTRY_COMPARE(server.heldCount(), 1);
        // The wait leaves room for a second request to show up; the count of one would otherwise
        // prove little.
        QTest::qWait(50);
        QCOMPARE(requestsTo(server, "createSupport").size(), 1);
        server.release();
        QTRY_COMPARE(sentSpy.count(), 1);
        QVERIFY(!page.sending());
        QCOMPARE(ticketIdsOf(page.tickets()), QList<int>{1});

        // A new form starts empty.
        page.openNewTicket();
        QVERIFY(page.name().isEmpty() && page.message().isEmpty() && page.nameError().isEmpty());
    }

    void theTicketListIsPagedAsTheReaderScrolls()
    {
        HttpTestServer server;
        FakeDesk desk(server);
        desk.addTickets(7, 23);
        desk.addTickets(8, 3); // someone else's
        // Set before the notifier is asked for, because its first load goes by the stored user.
        // Without one it fetches nothing, as the test of the first ticket shows.
        preferencesProvider()->setInt("user", 7);

        SupportNotifier *notifier = supportNotifierProvider();
        QAbstractItemModelTester tester(notifier->tickets(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        SupportPageModel page(notifier);
        QCOMPARE(page.view(), SupportPageModel::View::Placeholder);
        QTRY_COMPARE(page.view(), SupportPageModel::View::Tickets);
        QCOMPARE(field(requestsTo(server, "getSupports").constFirst(), "user"), QStringLiteral("7"));
        QCOMPARE(field(requestsTo(server, "getSupports").constFirst(), "page"), QStringLiteral("0"));
        // The other user's tickets have the ids 24 to 26, so 23 on top shows that they were left
        // out.
        QCOMPARE(ticketIdsOf(page.tickets()).first(), 23);
        QCOMPARE(page.tickets()->count(), 10);
        QCOMPARE(notifier->total(), 23);
        QCOMPARE(notifier->currentPage(), 1);
        // Only an answered ticket opens.
        QCOMPARE(page.tickets()->get(0).value("canOpen").toBool(), true);
        // Row 3 holds 23 - 3 = 20, one of the ids that addTickets() leaves unanswered.
        QCOMPARE(page.tickets()->get(3).value("ticketId").toInt(), 20);
        QCOMPARE(page.tickets()->get(3).value("canOpen").toBool(), false);

        QSignalSpy loaded(&page, &SupportPageModel::pageLoaded);
        // The limit is 50, itself included: scrolled(51) asks for nothing, scrolled(50) further
        // down asks for the next page.
        page.scrolled(51);
        QTest::qWait(50);
        QCOMPARE(requestsTo(server, "getSupports").size(), 1);

        desk.holding.insert("getSupports");
        page.scrolled(50);
        QVERIFY(page.loadingMore());
        page.scrolled(0); // a page is on its way
        QTRY_COMPARE(server.heldCount(), 1);
        QCOMPARE(field(requestsTo(server, "getSupports").constLast(), "page"), QStringLiteral("2"));
        // Cleared before the release, so that the pages asked for later are answered at once. The
        // page held now still needs release().
        desk.holding.clear();
        server.release();
        QTRY_COMPARE(loaded.count(), 1);
        QVERIFY(!page.loadingMore());
        QCOMPARE(page.tickets()->count(), 20);
        QCOMPARE(notifier->currentPage(), 2);

        // A failing page leaves the list and the counter, and the list asks nothing more where it
        // stands; the reader scrolling towards the end again asks for it again.
        desk.failing.insert("getSupports", 500);
        page.scrolled(0);
        QTRY_VERIFY(!page.loadingMore());
        // The three requests are the first page, page 2 and the failed page 3.
        QCOMPARE(requestsTo(server, "getSupports").size(), 3);
        QCOMPARE(page.tickets()->count(), 20);
        QCOMPARE(notifier->currentPage(), 2);
        // Neither the same position again nor the view's own fetchMore() may repeat the failed
        // request, or a broken service would be asked without end.
        page.scrolled(0);
        page.fetchMore();
        QTest::qWait(50);
        QCOMPARE(requestsTo(server, "getSupports").size(), 3);
        desk.failing.clear();
        // Moving away to 300 and back to 0 counts as a new approach to the end. The page asked for
        // is 3 again, as the failure did not move the counter.
        page.scrolled(300);
        page.scrolled(0);
        QTRY_COMPARE(loaded.count(), 2);
        QCOMPARE(field(requestsTo(server, "getSupports").constLast(), "page"), QStringLiteral("3"));
        QCOMPARE(page.tickets()->count(), 23);
        QVERIFY(strictlyDescending(ticketIdsOf(page.tickets())));

        // Everything is held: no further request.
        const qsizetype asked = server.requests().size();
        // 23 tickets are held and the total is 23, so reaching the end has nothing left to ask
        // for.
        page.scrolled(0);
        QTest::qWait(50);
        QCOMPARE(server.requests().size(), asked);
    }

    void aTicketWrittenWhilePagingIsListedOnce()
    {
        HttpTestServer server;
        FakeDesk desk(server);
        desk.addTickets(7, 15);
        preferencesProvider()->setInt("user", 7);
        SupportNotifier *notifier = supportNotifierProvider();
        QTRY_COMPARE(notifier->tickets()->count(), 10);

        SupportEntity ticket;
        ticket.user = 7;
        ticket.name = QStringLiteral("ناو");
        ticket.message = QStringLiteral("نوێ");
        QVERIFY(run(notifier->createSupport(ticket)));
        // The service's pages moved by one: page 2 now begins with a ticket already held.
        QVERIFY(run(notifier->getAnotherSupports()));
        // The first page held 15 to 6, and the new ticket is 16. Page 2 now brings 6 to 1, of
        // which 6 is already there: 11 held and 6 brought, less the one repeated, make 16.
        const QList<int> ids = ticketIdsOf(notifier->tickets());
        QCOMPARE(ids.size(), 16);
        QCOMPARE(QSet<int>(ids.cbegin(), ids.cend()).size(), 16);
        QCOMPARE(ids.first(), 16);
        QCOMPARE(notifier->total(), 16);
    }

    void anOlderLoadEndingLastChangesNothing()
    {
        HttpTestServer server;
        FakeDesk desk(server);
        desk.addTickets(7, 3);
        preferencesProvider()->setInt("user", 7);
        desk.holding.insert("getSupports");
        SupportNotifier *notifier = supportNotifierProvider(); // its load is held: 3 tickets
        QTRY_COMPARE(server.heldCount(), 1);

        // Lets the second load pass while the first stays held. The held answer was made when
        // there were three tickets, so it is out of date by the time it is released.
        desk.holding.clear();
        desk.addTickets(7, 2);
        run(notifier->build());
        QCOMPARE(notifier->total(), 5);

        // The old answer is let go after the newer load is done. If it were taken, the total would
        // fall from 5 to 3.
        QCOMPARE(server.release(), 1);
        QTest::qWait(100);
        QCOMPARE(notifier->status(), SupportNotifier::Status::Data);
        QCOMPARE(notifier->total(), 5);
        QCOMPARE(ticketIdsOf(notifier->tickets()), (QList<int>{5, 4, 3, 2, 1}));
    }

    // Loads the list once online, then starts again from the same folder without a connection. The
    // server and the desk end with the inner block, so the second notifier can only show what was
    // kept.
    void offlineTheListComesFromTheKeptTickets()
    {
        {
            HttpTestServer server;
            FakeDesk desk(server);
            desk.addTickets(7, 4);
            preferencesProvider()->setInt("user", 7);
            QTRY_COMPARE(supportNotifierProvider()->tickets()->count(), 4);
        }
        // Drops the notifier with its list in memory, while the folder of this test's TestEnv
        // stays, so the next notifier has to read the tickets back from it.
        ProviderRegistry::reset();
        goOffline();
        SupportNotifier *notifier = supportNotifierProvider();
        QTRY_COMPARE(notifier->status(), SupportNotifier::Status::Data);
        QCOMPARE(ticketIdsOf(notifier->tickets()), (QList<int>{4, 3, 2, 1}));
        QCOMPARE(notifier->total(), 4);
        QCOMPARE(notifier->currentPage(), 1);

        // A fresh installation offline has nothing kept.
        preferencesProvider()->remove("supports");
        ProviderRegistry::reset();
        goOffline();
        QTRY_COMPARE(supportNotifierProvider()->status(), SupportNotifier::Status::Data);
        QCOMPARE(supportNotifierProvider()->tickets()->count(), 0);
    }

    // --- the chat --------------------------------------------------------------------------

    void aChatLoadsOnceNewestFirst()
    {
        HttpTestServer server;
        FakeDesk desk(server);
        // The ids are i + 1, so odd ids are the reader's and even ones the staff's.
        for (int i = 0; i < 12; ++i)
            desk.addMessage(5, QStringLiteral("پەیام %1").arg(i), i % 2 ? 1 : 2);
        SupportNotifier *notifier = supportNotifierProvider();

        // Held by pointer so that the screen can be closed in the middle of the test while the
        // notifier keeps the chat.
        auto screen = std::make_unique<ChatScreenModel>(notifier, 5);
        QAbstractItemModelTester tester(screen->messages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(screen->olderLoading());
        QVERIFY(screen->firstLoading());
        QTRY_VERIFY(!screen->olderLoading());
        QCOMPARE(field(requestsTo(server, "getChat").constFirst(), "support_id"), QStringLiteral("5"));
        // One page of ten out of twelve, newest first; 2 and 1 are left for loadOlder().
        QCOMPARE(idsOf(screen->messages()), (QList<int>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
        QCOMPARE(screen->messages()->get(0).value("own").toBool(), false); // 12: the staff's
        QCOMPARE(screen->messages()->get(1).value("own").toBool(), true);
        QVERIFY(!screen->empty());

        // Opened again: shown at once, not fetched again.
        screen.reset();
        ChatScreenModel again(notifier, 5);
        // Checked with no event loop run since the constructor, so the messages must come from the
        // chat the notifier still holds.
        QVERIFY(!again.olderLoading());
        QCOMPARE(again.messages()->count(), 10);
        QTest::qWait(50);
        QCOMPARE(requestsTo(server, "getChat").size(), 1);
    }

    // A failed first load must not count as loaded: the second screen on the same chat asks again,
    // whereas a loaded chat is shown without asking.
    void aChatWhoseFirstLoadFailedIsAskedForAgain()
    {
        HttpTestServer server;
        FakeDesk desk(server);
        desk.addMessage(5, QStringLiteral("سڵاو"), 2);
        desk.failing.insert("getChat", 500);
        SupportNotifier *notifier = supportNotifierProvider();
        {
            ChatScreenModel screen(notifier, 5);
            // Short enough that the wait below spans several ticks, so an empty getNewChat list
            // means the ticks were skipped and not that none came.
            screen.setPollInterval(20);
            QTRY_VERIFY(!screen.olderLoading());
            QVERIFY(screen.empty());
            QVERIFY(!screen.firstLoading());
            // Nothing to look for new messages after: polling sends nothing.
            QTest::qWait(150);
            QVERIFY(requestsTo(server, "getNewChat").isEmpty());
        }
        desk.failing.clear();
        ChatScreenModel screen(notifier, 5);
        QTRY_COMPARE(screen.messages()->count(), 1);
        // One request failed and one succeeded, both for the same ticket.
        QCOMPARE(requestsTo(server, "getChat").size(), 2);
    }

    void pollingBringsNewMessagesOneLookAtATime()
    {
        HttpTestServer server;
        FakeDesk desk(server);
        desk.addMessage(5, QStringLiteral("سڵاو"), 2);
        SupportNotifier *notifier = supportNotifierProvider();
        ChatScreenModel screen(notifier, 5);
        QTRY_COMPARE(screen.messages()->count(), 1);
        QVERIFY(screen.polling());

        desk.addMessage(5, QStringLiteral("وەڵام"), 1);
        // Put in place before the interval is shortened, so the first quick look is already held.
        desk.holding.insert("getNewChat");
        screen.setPollInterval(20);
        QTRY_COMPARE(server.heldCount("/public/api/getNewChat"), 1);
        QCOMPARE(field(requestsTo(server, "getNewChat").constFirst(), "last_chat_id"), QStringLiteral("1"));
        // Ticks while the look is on its way are skipped.
        QTest::qWait(150);
        QCOMPARE(requestsTo(server, "getNewChat").size(), 1);
        desk.holding.clear();
        server.release();
        QTRY_COMPARE(idsOf(screen.messages()), (QList<int>{2, 1}));
        QTRY_VERIFY(requestsTo(server, "getNewChat").size() >= 2);
        // Once message 2 has arrived, the looks move on and ask after it, which keeps them from
        // fetching it again.
        QCOMPARE(field(requestsTo(server, "getNewChat").constLast(), "last_chat_id"), QStringLiteral("2"));
    }

    void closingTheScreenStopsPolling()
    {
        HttpTestServer server;
        FakeDesk desk(server);
        desk.addMessage(5, QStringLiteral("سڵاو"), 2);
        SupportNotifier *notifier = supportNotifierProvider();
        auto screen = std::make_unique<ChatScreenModel>(notifier, 5);
        screen->setPollInterval(20);
        QTRY_VERIFY(requestsTo(server, "getNewChat").size() >= 2);

        // A look on its way when the screen closes, and a message sent just before.
        desk.holding = {"getNewChat", "addChat", "getOlderChat"};
        QTRY_COMPARE(server.heldCount(), 1);
        screen->setInput(QStringLiteral("خوا حافیز"));
        screen->send();
        screen->loadOlder();
        QTRY_COMPARE(server.heldCount(), 3);
        // The spies start after the three requests went out, so they count only what happens from
        // close() on.
        QSignalSpy changed(screen.get(), &ChatScreenModel::changed);
        QSignalSpy sent(screen.get(), &ChatScreenModel::sent);
        screen->close();
        QVERIFY(!screen->polling());
        const qsizetype looks = requestsTo(server, "getNewChat").size();
        desk.holding.clear();
        server.release();
        QTest::qWait(200);
        QCOMPARE(requestsTo(server, "getNewChat").size(), looks);
        // What came back joined the chat, but touched the closed screen in no way.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(sent.count(), 0);
        // A stored message normally clears the field. Here the answer came after close(), so the
        // text stays although the message did reach the chat.
        QCOMPARE(screen->input(), QStringLiteral("خوا حافیز"));
        QCOMPARE(idsOf(notifier->chat(5)->messages()), (QList<int>{2, 1}));

        // A screen that goes away with a look on its way.
        auto other = std::make_unique<ChatScreenModel>(notifier, 5);
        other->setPollInterval(20);
        desk.holding.insert("getNewChat");
        QTRY_COMPARE(server.heldCount(), 1);
        other.reset();
        desk.holding.clear();
        server.release();
        QTest::qWait(100);
        // Only the look that was held when the screen went away was added.
        QCOMPARE(requestsTo(server, "getNewChat").size(), looks + 1);
    }

    void olderMessagesUntilAnEmptyAnswer()
    {
        HttpTestServer server;
        FakeDesk desk(server);
        // Pages of four over six messages give three steps: 6 to 3, then 2 and 1, then an empty
        // answer.
        desk.pageSize = 4;
        for (int i = 0; i < 6; ++i)
            desk.addMessage(5, QStringLiteral("پەیام %1").arg(i), 1);
        SupportNotifier *notifier = supportNotifierProvider();
        ChatScreenModel screen(notifier, 5);
        QAbstractItemModelTester tester(screen.messages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(idsOf(screen.messages()), (QList<int>{6, 5, 4, 3}));

        // A failure keeps the More control.
        desk.failing.insert("getOlderChat", 500);
        screen.loadOlder();
        QVERIFY(screen.olderLoading());
        QTRY_VERIFY(!screen.olderLoading());
        QVERIFY(!screen.noMoreOlder());
        // The request goes out from the oldest message held, not from a page number, so a failed
        // try can simply be repeated.
        QCOMPARE(field(requestsTo(server, "getOlderChat").constLast(), "last_chat_id"), QStringLiteral("3"));

        desk.failing.clear();
        screen.loadOlder();
        QTRY_VERIFY(!screen.olderLoading());
        QCOMPARE(idsOf(screen.messages()), (QList<int>{6, 5, 4, 3, 2, 1}));
        // Two messages are fewer than a page, but that does not count as the end; only an empty
        // answer does.
        QVERIFY(!screen.noMoreOlder());

        screen.loadOlder();
        QTRY_VERIFY(!screen.olderLoading());
        QCOMPARE(field(requestsTo(server, "getOlderChat").constLast(), "last_chat_id"), QStringLiteral("1"));
        QVERIFY(screen.noMoreOlder());
        QCOMPARE(screen.messages()->count(), 6);
        // The control is gone for the life of the screen.
        screen.loadOlder();
        QTest::qWait(50);
        // The failed request, the one that brought 2 and 1, and the empty one. The last
        // loadOlder() added none.
        QCOMPARE(requestsTo(server, "getOlderChat").size(), 3);
    }

    void sending_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("offline");
        QTest::newRow("a message") << QStringLiteral("سوپاس https://example.org") << 200 << false;
        // The text is sent as typed: spaces are not trimmed, and a field of spaces does not count
        // as empty.
        QTest::newRow("only spaces are text too") << QStringLiteral("   ") << 200 << false;
        QTest::newRow("refused by the service") << QStringLiteral("سڵاو") << 500 << false;
        // The desk would accept the message, so the failure comes from the missing connection
        // alone.
        QTest::newRow("offline") << QStringLiteral("سڵاو") << 200 << true;
    }
    void sending()
    {
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(bool, offline);
        HttpTestServer server;
        FakeDesk desk(server);
        desk.addMessage(5, QStringLiteral("سڵاو"), 2);
        SupportNotifier *notifier = supportNotifierProvider();
        ChatScreenModel screen(notifier, 5);
        QTRY_COMPARE(screen.messages()->count(), 1);
        if (status != 200)
            desk.failing.insert("addChat", status);
        if (offline)
            goOffline();
        QSignalSpy sent(&screen, &ChatScreenModel::sent);
        QSignalSpy failed(&screen, &ChatScreenModel::sendFailed);

        screen.send(); // an empty field sends nothing
        QVERIFY(!screen.sending());
        screen.setInput(text);
        screen.send();
        // Offline the send is over before send() returns, so there is no sending state to look at
        // and no second press to try during it.
        if (!offline) { // (offline, the answer is at hand at once)
            QVERIFY(screen.sending());
            screen.send(); // one press, one message
        }
        QTRY_VERIFY(!screen.sending());
        QCOMPARE(requestsTo(server, "addChat").size(), offline ? 0 : 1);
        if (status == 200 && !offline) {
            const Request request = requestsTo(server, "addChat").constFirst();
            // Side 2 marks the message as the reader's. The list is compared whole, so a change in
            // the order of the fields fails too.
            QCOMPARE(request.formFields(),
                     (QList<QPair<QString, QString>>{{"message", text}, {"side", "2"}, {"support_id", "5"}}));
            QCOMPARE(sent.count(), 1);
            QVERIFY(screen.input().isEmpty());
            QCOMPARE(idsOf(screen.messages()), (QList<int>{2, 1}));
            QCOMPARE(screen.messages()->get(0).value("message").toString(), text);
            QCOMPARE(screen.messages()->get(0).value("own").toBool(), true);
        } else {
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed.constFirst().constFirst().toString(), QStringLiteral("کێشەیەک ڕوویدا"));
            // On failure the field keeps the text and the chat gets no row, so another press sends
            // the same message again.
            QCOMPARE(screen.input(), text); // kept for another try
            QCOMPARE(screen.messages()->count(), 1);
        }
    }

    // A look for new messages, a send and a request for older messages overlap; their answers
    // arrive in every order. Each message is held once, in the order of its id.
    void overlappingAnswersHoldEachMessageOnce_data()
    {
        QTest::addColumn<bool>("sendFirst");
        QTest::addColumn<QByteArrayList>("order");
        const QByteArrayList endpoints{"getNewChat", "addChat", "getOlderChat"};
        for (const bool sendFirst : {false, true}) {
            QByteArrayList order = endpoints;
            // next_permutation() ends after the last order in sorting order, so the list has to
            // start sorted to give all six. With the two ways to begin that makes twelve rows.
            std::sort(order.begin(), order.end());
            do {
                QTest::addRow("%s, answers: %s", sendFirst ? "sent before the look" : "look before the send",
                              order.join(", ").constData())
                    << sendFirst << order;
            } while (std::next_permutation(order.begin(), order.end()));
        }
    }
    // Holds three overlapping answers and lets them go in the order of the row. The first page
    // holds 25 to 16, the staff's message is 26, the reader's becomes 27, and the older page
    // brings 15 to 6.
    void overlappingAnswersHoldEachMessageOnce()
    {
        QFETCH(bool, sendFirst);
        QFETCH(QByteArrayList, order);
        HttpTestServer server;
        FakeDesk desk(server);
        for (int i = 0; i < 25; ++i)
            desk.addMessage(5, QStringLiteral("پەیام %1").arg(i), i % 2 ? 1 : 2);
        SupportNotifier *notifier = supportNotifierProvider();
        ChatScreenModel screen(notifier, 5);
        // An hour between looks keeps the timer quiet, so looks happen only where the test asks
        // for one.
        screen.setPollInterval(3600000);
        QAbstractItemModelTester tester(screen.messages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(screen.messages()->count(), 10);
        desk.addMessage(5, QStringLiteral("وەڵامی ستاف"), 1); // 26, written by the staff meanwhile

        desk.holding = {"getNewChat", "addChat", "getOlderChat"};
        // Shortens the interval until one look is held, then puts it back, so that no further look
        // starts while the answers are released.
        const auto look = [&] {
            screen.setPollInterval(10);
            QTRY_COMPARE(server.heldCount(api("getNewChat")), 1);
            screen.setPollInterval(3600000);
        };
        // The desk stores the message when the request arrives, not when the answer is released.
        // Sent first, 27 is already in the look's answer; sent after the look, it is not.
        const auto send = [&] {
            screen.setInput(QStringLiteral("پرسیارێک"));
            screen.send();
            QTRY_COMPARE(server.heldCount(api("addChat")), 1);
        };
        if (sendFirst) {
            send();
            look();
        } else {
            look();
            send();
        }
        screen.loadOlder();
        QTRY_COMPARE(server.heldCount(), 3);

        // Each answer is released alone, and the loop waits until it has been taken in before the
        // next one. Without that wait the answers could arrive together and the order of the row
        // would mean nothing.
        for (const QByteArray &endpoint : order) {
            QCOMPARE(server.release(api(endpoint.constData())), 1);
            if (endpoint == "addChat")
                QTRY_VERIFY(!screen.sending());
            else if (endpoint == "getOlderChat")
                QTRY_VERIFY(!screen.olderLoading());
            else
                QTRY_VERIFY(!notifier->chat(5)->polling());
        }
        QList<int> ids = idsOf(screen.messages());
        QVERIFY2(strictlyDescending(ids), qPrintable(QString::number(ids.size())));
        QVERIFY(ids.contains(27));

        // One more look leaves nothing out between the oldest held message and the newest.
        desk.holding.clear();
        const qsizetype looks = requestsTo(server, "getNewChat").size();
        screen.setPollInterval(10);
        // Looks do not overlap, so once a second new one has gone out, the first has been answered
        // in full.
        QTRY_VERIFY(requestsTo(server, "getNewChat").size() > looks + 1);
        QTRY_VERIFY(!notifier->chat(5)->polling());
        ids = idsOf(screen.messages());
        QVERIFY(strictlyDescending(ids));
        // Compared with as many of the desk's newest ids as are held, so a gap in the middle would
        // show even if the order were right.
        QCOMPARE(ids, desk.idsOf(5).mid(0, ids.size()));
        QCOMPARE(ids.size(), 22); // 10 + 10 older + the staff's + the reader's
    }

    // The reader's message can come back before a staff message written just ahead of it; the
    // next look still asks from the last message it saw itself.
    void aMessageWrittenJustBeforeTheReadersIsNotSkipped()
    {
        HttpTestServer server;
        FakeDesk desk(server);
        desk.addMessage(5, QStringLiteral("سڵاو"), 2);
        SupportNotifier *notifier = supportNotifierProvider();
        ChatScreenModel screen(notifier, 5);
        screen.setPollInterval(3600000);
        QTRY_COMPARE(screen.messages()->count(), 1);
        desk.addMessage(5, QStringLiteral("وەڵام"), 1);
        screen.setInput(QStringLiteral("پرسیار"));
        screen.send();
        // 3 is there from the answer of the send, while 2 has not been fetched yet.
        QTRY_COMPARE(idsOf(screen.messages()), (QList<int>{3, 1}));
        screen.setPollInterval(10);
        QTRY_COMPARE(idsOf(screen.messages()), (QList<int>{3, 2, 1}));
        // Asking after 3, the newest held, would leave message 2 out for good. The looks go by the
        // last id they saw themselves, which is still 1.
        QCOMPARE(field(requestsTo(server, "getNewChat").constFirst(), "last_chat_id"), QStringLiteral("1"));
    }

    // --- in the window ---------------------------------------------------------------------

    void theSupportLinkOpensThePageAndAnsweredTicketsTheirChat()
    {
        HttpTestServer server;
        FakeDesk desk(server);
        desk.addTickets(7, 4); // ticket 4 waits for the staff
        desk.addMessage(3, QStringLiteral("سڵاو"), 2);
        desk.addMessage(3, QStringLiteral("وەڵام"), 1);
        preferencesProvider()->setInt("user", 7);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        const auto depth = [&] { return ui.run(QStringLiteral("return Tool.stack.depth")).toInt(); };

        linkRouterProvider()->receive(QUrl(QStringLiteral("tovrel:///support")));
        QTRY_VERIFY(ui.find(QStringLiteral("supportPage")));
        QTRY_VERIFY(ui.find(QStringLiteral("ticket3")));
        QCOMPARE(depth(), 2);

        QObject *waiting = ui.find(QStringLiteral("ticket4"));
        QVERIFY(waiting);
        QMetaObject::invokeMethod(waiting, "clicked");
        // Leaves time for a screen to open by mistake; ticket 4 is unanswered, so the depth must
        // stay at 2.
        QTest::qWait(100);
        QCOMPARE(depth(), 2);

        QMetaObject::invokeMethod(ui.find(QStringLiteral("ticket3")), "clicked");
        QTRY_VERIFY(ui.find(QStringLiteral("chatScreen")));
        QCOMPARE(depth(), 3);
        QTRY_COMPARE(requestsTo(server, "getChat").size(), 1);

        // A failed send keeps the text in the field; a stored one clears it.
        auto *input = ui.find(QStringLiteral("chatInput"));
        QVERIFY(input);
        input->setProperty("text", QStringLiteral("سوپاس"));
        desk.failing.insert("addChat", 500);
        QMetaObject::invokeMethod(ui.find(QStringLiteral("sendButton")), "clicked");
        QTRY_COMPARE(requestsTo(server, "addChat").size(), 1);
        // The request reaches the server before its answer reaches the screen. Waiting for the
        // indicator to go makes sure the failure has been handled before the text is checked.
        QTRY_VERIFY(!ui.find(QStringLiteral("sendingIndicator"))->property("visible").toBool());
        QCOMPARE(input->property("text").toString(), QStringLiteral("سوپاس"));
        desk.failing.clear();
        QMetaObject::invokeMethod(ui.find(QStringLiteral("sendButton")), "clicked");
        QTRY_COMPARE(input->property("text").toString(), QString());

        // The timer runs while the screen is shown and stops when it closes.
        QTRY_VERIFY_WITH_TIMEOUT(!requestsTo(server, "getNewChat").isEmpty(), 5000);
        ui.run(QStringLiteral("Tool.popGator()"));
        QTRY_COMPARE(depth(), 2);
        // Taken after the stack is back at depth 2, so looks sent while the chat was still open
        // are not held against it.
        const qsizetype looks = requestsTo(server, "getNewChat").size();
        QTest::qWait(2600);
        QCOMPARE(requestsTo(server, "getNewChat").size(), looks);
    }

    // The ticket list, in a window its first page does not fill: a broken second page is asked
    // for at most once per reader action and appends nothing; a wheel turn asks again, and a good
    // answer is then appended.
    void aBrokenNextPageIsAskedForOncePerReaderAction_data() { addSecondPageFaultRows(); }
    void aBrokenNextPageIsAskedForOncePerReaderAction()
    {
        QFETCH(QString, fault);
        HttpTestServer server;
        FakeDesk desk(server);
        desk.addTickets(7, 25);
        bool broken = true;
        // Spoils only page 2 of getSupports, and only while `broken` is set; other requests return
        // nothing here and so go on to the desk.
        desk.fault = [&](const QByteArray &endpoint, const Request &request) -> std::optional<Reply> {
            if (endpoint != "getSupports")
                return std::nullopt;
            const bool second = broken && field(request, "page") == QLatin1String("2");
            // The slow row gets a correct answer from the desk, only held back. `holding` is set
            // here for page 2 and cleared for other pages, and answer() reads it right after this
            // returns.
            if (fault == "slow") {
                if (second)
                    desk.holding.insert("getSupports");
                else
                    desk.holding.remove("getSupports");
                return std::nullopt;
            }
            if (!second)
                return std::nullopt;
            if (fault == "status 500")
                return Reply::json(R"({"message":"Server Error"})", 500);
            // Well-formed and with a total of 25, but without rows: the list must not take this as
            // progress and ask on and on.
            if (fault == "empty")
                return Reply::json(R"({"current_page":2,"data":[],"total":25})");
            // The remaining kind of fault is a body that is not JSON, sent without an error
            // status.
            return Reply::json("<html>");
        };
        preferencesProvider()->setInt("user", 7);
        // Counts the requests for page 2 afresh on each call, so the probe can compare the number
        // before and after a reader's action.
        const auto pageTwo = [&] {
            const QList<Request> asked = requestsTo(server, "getSupports");
            return std::count_if(asked.cbegin(), asked.cend(),
                                 [](const Request &r) { return field(r, "page") == QLatin1String("2"); });
        };
        QmlHarness ui;
        QVERIFY(ui.loaded());
        // Tall enough that the first ten tickets leave room, so the view itself wants more rows
        // without any scrolling.
        ui.window()->resize(1280, 2400);
        linkRouterProvider()->receive(QUrl(QStringLiteral("tovrel:///support")));
        QTRY_VERIFY(ui.find(QStringLiteral("ticket25")));

        PagingProbe probe;
        probe.ui = &ui;
        probe.listName = "ticketList";
        probe.asked = pageTwo;
        probe.shown = [] { return supportNotifierProvider()->tickets()->count(); };
        // Clearing the flag is enough to mend the service, since the fault above reads it on each
        // request.
        probe.heal = [&] { broken = false; };
        probe.server = &server;
        probe.release = [&] { desk.holding.clear(); };
        checkBrokenSecondPage(probe, fault);
    }

    // What pages more in the window: the tickets' placeholder row while the next page loads,
    // and the chat's "More" above the oldest message, which brings the older ones.
    void thePagingControlsShowAndWork()
    {
        HttpTestServer server;
        FakeDesk desk(server);
        desk.addTickets(7, 25);
        // Fourteen messages on ticket 23, which is answered and can be opened. The chat first
        // shows ten, "More" brings the other four, and a further press gets an empty answer.
        for (int i = 0; i < 14; ++i)
            desk.addMessage(23, QStringLiteral("پەیامی %1").arg(i), i % 2 + 1);
        // Stays set for the whole test, so each page of tickets waits until the test releases it
        // and the placeholder can be seen.
        desk.holding.insert("getSupports");
        preferencesProvider()->setInt("user", 7);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        // An item that exists is not enough: it must be visible and have a size. An item that is
        // not found counts as not shown, so the same check serves for waiting until it goes.
        const auto shown = [&](const QString &name) {
            auto *item = qobject_cast<QQuickItem *>(ui.find(name));
            return item && item->isVisible() && item->width() > 0 && item->height() > 0;
        };

        linkRouterProvider()->receive(QUrl(QStringLiteral("tovrel:///support")));
        QTRY_VERIFY(shown(QStringLiteral("newTicketButton")));
        QTRY_COMPARE(server.heldCount(), 1);
        server.release();
        QTRY_VERIFY(ui.find(QStringLiteral("ticket25")));
        // Near the end of the list the next page is asked for (by the view itself when the list
        // fits), and its row stands in for it.
        auto *list = qobject_cast<QQuickItem *>(ui.find(QStringLiteral("ticketList")));
        QVERIFY(list);
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_COMPARE(server.heldCount(), 1);
        QTRY_VERIFY(shown(QStringLiteral("ticketMorePlaceholder")));
        server.release();
        // Ticket 15 is the first of the second page, which holds 15 to 6.
        QTRY_VERIFY(ui.find(QStringLiteral("ticket15")));
        QTRY_VERIFY(!shown(QStringLiteral("ticketMorePlaceholder")));

        // Back at the top: a view scrolled to its end may have let the first rows' items go
        // (how many it keeps depends on the fonts' heights).
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        QTRY_VERIFY(ui.find(QStringLiteral("ticket23")));
        QVERIFY(QMetaObject::invokeMethod(ui.find(QStringLiteral("ticket23")), "clicked"));
        QTRY_VERIFY(ui.find(QStringLiteral("chatScreen")));
        QTRY_VERIFY(shown(QStringLiteral("moreButton")));
        // Opening the chat must not fetch older messages by itself; only the press on "More" does.
        QVERIFY(requestsTo(server, "getOlderChat").isEmpty());
        auto *more = qobject_cast<QQuickItem *>(ui.find(QStringLiteral("moreButton")));
        QVERIFY(QMetaObject::invokeMethod(more, "clicked"));
        QTRY_COMPARE(requestsTo(server, "getOlderChat").size(), 1);
        // The four older messages came; an answer with none after them takes "More" away.
        QTRY_VERIFY(shown(QStringLiteral("moreButton")));
        QVERIFY(QMetaObject::invokeMethod(more, "clicked"));
        QTRY_COMPARE(requestsTo(server, "getOlderChat").size(), 2);
        QTRY_VERIFY(!shown(QStringLiteral("moreButton")));
    }

    // --- against the stand-in service ------------------------------------------------------

    void theStandInDeskAnswersAndWritesIntoTheChat()
    {
        // The path is set when the tests are built; an empty one skips the test and does not fail
        // it.
        if (QStringLiteral(TOVREL_SERVICE_PATH).isEmpty())
            QSKIP("the stand-in service is not built");
        QProcess service;
        // Port 0 lets the system choose a free one, which the service then reports in its first
        // line. The delays are short so that the staff's part fits into the waits below.
        service.start(QStringLiteral(TOVREL_SERVICE_PATH),
                      {"--port", "0", "--support-delay-ms", "150", "--staff-chatter-ms", "200"});
        // Runs on every way out, also when a check returns early. It is declared after the
        // process, so it stops the service before the QProcess object is destroyed.
        const auto stop = qScopeGuard([&service] {
            service.terminate();
            service.waitForFinished();
        });
        QVERIFY(service.waitForStarted());
        QTRY_VERIFY(service.canReadLine());
        const QByteArray line = service.readLine().trimmed();
        QVERIFY2(line.startsWith("port "), line.constData());
        // mid(5) cuts off "port ", so a line "port 4567" leaves "4567".
        qputenv("TOVREL_API_BASE", QByteArray("http://127.0.0.1:") + line.mid(5) + "/public/api/");

        SupportNotifier *notifier = supportNotifierProvider();
        SupportEntity ticket;
        ticket.name = QStringLiteral("ئەحمەد");
        ticket.message = QStringLiteral("سڵاو، کتێبێکی تەفسیر دەخوازم");
        QVERIFY(run(notifier->createSupport(ticket)));
        QVERIFY(notifier->user() >= 1000);
        const int ticketId = ticketIdsOf(notifier->tickets()).constFirst();

        // Once the staff have answered, a fresh list shows the ticket answered.
        QTest::qWait(300);
        // Drops the notifier, so the next one has to fetch the ticket from the service. The user
        // number is kept in this test's folder and lets it ask for the same tickets.
        ProviderRegistry::reset();
        SupportNotifier *fresh = supportNotifierProvider();
        QTRY_COMPARE(fresh->tickets()->count(), 1);
        QCOMPARE(fresh->tickets()->get(0).value("canOpen").toBool(), true);

        ChatScreenModel screen(fresh, ticketId);
        screen.setPollInterval(100);
        QTRY_VERIFY(screen.messages() && screen.messages()->count() >= 2);
        const int before = screen.messages()->count();
        screen.setInput(QStringLiteral("سوپاس"));
        screen.send();
        // The staff's reply and their own messages arrive through polling.
        QTRY_VERIFY_WITH_TIMEOUT(screen.messages()->count() >= before + 3, 5000);
        const QList<int> ids = idsOf(screen.messages());
        QVERIFY(strictlyDescending(ids));
        // The last row is the oldest message, and the service opens the chat with the ticket's own
        // text.
        QCOMPARE(screen.messages()->get(ids.size() - 1).value("message").toString(), ticket.message);
    }

private:
    // Optional so that init() and cleanup() decide its lifetime; a plain member would live as long
    // as the test object and share one folder between the tests.
    std::optional<TestEnv> m_env;
};

QTEST_MAIN(TestSupportChat)
#include "tst_support_chat.moc"
