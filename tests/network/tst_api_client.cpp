/*
 * Drives ApiClient against a local HTTP server and checks both what goes out on the wire and what
 * comes back. Typically a test gives HttpTestServer a canned reply for a path, builds a client on
 * the server's base URL, drives post() to its end with run() or transportError(), then looks at
 * the answer and at the requests the server recorded. A slot ending in _data fills the rows that
 * the slot of the same name fetches. The tests that go through clientProvider() share the process
 * environment, so they set TOVREL_API_BASE before asking for the client and unset it on leaving.
 */
#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "core/registry/provider_registry.h"
#include "support/coro.h"
#include "support/http_test_server.h"
#include "support/testenv.h"

#include <QCoroTask>
#include <QTcpServer>
#include <QtTest>

#include <exception>
#include <optional>

namespace {
// The message of the ApiTransportError that `task` throws, or nothing when it throws none.
std::optional<QString> transportError(QCoro::Task<ApiResponse> task)
{
    try {
        // The caller has already evaluated post() by the time this runs, so only an error carried
        // by the task is caught here. An exception of another type passes through and fails the
        // test.
        run(std::move(task));
    } catch (const ApiTransportError &e) {
        return e.message();
    }
    // An answer with any status ends here, since its content is dropped: a 404 gives nothing, just
    // as a 200 does.
    return std::nullopt;
}

// The trailing slash is part of the contract: the endpoint name is joined straight on, and a base
// without the slash is refused, as a row further down checks.
const QString kApiPath = QStringLiteral("/public/api/");
} // namespace

// Lets a Reply be a column of a data table, which addColumn and QFETCH need. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(HttpTestServer::Reply)

class TestApiClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formFieldsAreSentInOrderAsUtf8FormText()
    {
        HttpTestServer server;
        server.setReply("/public/api/getBooks", HttpTestServer::Reply::json("[]"));
        ApiClient client(server.url(kApiPath));

        // The values cover what encoding can get wrong: text outside ASCII, the separators & and
        // =, a plus sign, a space, and a null string. The fields are not in alphabetical order, so
        // a client that sorted them would fail.
        const FormFields fields{{QStringLiteral("search"), QStringLiteral("نوێژ")},
                                {QStringLiteral("section_id"), QStringLiteral("1")},
                                {QStringLiteral("q"), QStringLiteral("a&b=c+d e")},
                                {QStringLiteral("empty"), QString()},
                                {QStringLiteral("page"), QStringLiteral("2")}};
        const ApiResponse response = run(client.post(QStringLiteral("getBooks"), fields));
        QCOMPARE(response.status, 200);
        QCOMPARE(response.body, QStringLiteral("[]"));

        // QCOMPARE leaves the slot when it fails, so first() below is not reached with an empty
        // list.
        QCOMPARE(server.requests().size(), 1);
        const HttpTestServer::Request &request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/public/api/getBooks"));
        // Text becomes percent-encoded UTF-8, so the first letter of the search value turns into
        // %D9%86. A space is sent as %20 and a plus as %2B, which keeps the two apart for a server
        // that reads + as a space. The empty field still travels, as "empty=".
        QCOMPARE(request.body,
                 QByteArray("search=%D9%86%D9%88%DB%8E%DA%98&section_id=1&q=a%26b%3Dc%2Bd%20e&empty=&page=2"));
        // The count is checked along with the value, so a header sent twice fails even when both
        // copies are right.
        QCOMPARE(request.headerCount("Content-Type"), 1);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
        QCOMPARE(request.headerCount("Accept"), 1);
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.formFields(), fields);
        // Nothing that identifies the reader travels with a request.
        QVERIFY(!request.hasHeader("Cookie"));
        QVERIFY(!request.hasHeader("Authorization"));
    }

    void withoutFieldsThereIsNoBodyAndNoContentType()
    {
        HttpTestServer server;
        server.setReply("/public/api/getSections", HttpTestServer::Reply::json("[]"));
        ApiClient client(server.url(kApiPath));

        QCOMPARE(run(client.post(QStringLiteral("getSections"))).status, 200);

        QCOMPARE(server.requests().size(), 1);
        const HttpTestServer::Request &request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/public/api/getSections"));
        QVERIFY(request.body.isEmpty());
        QVERIFY2(!request.hasHeader("Content-Type"), request.header("Content-Type").constData());
        QVERIFY(!request.hasHeader("Transfer-Encoding"));
        // A POST without a body may leave the length out or give it as 0; either is accepted here.
        if (request.hasHeader("Content-Length"))
            QCOMPARE(request.header("Content-Length"), QByteArray("0"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    }

    void anyStatusIsReturnedAndRedirectsAreNotFollowed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not found") << 404 << QByteArray("{\"message\":\"no route\"}");
        QTest::newRow("server error") << 500 << QByteArray("Server Error");
        QTest::newRow("bad request") << 400 << QByteArray("bad");
        QTest::newRow("moved") << 301 << QByteArray();
        QTest::newRow("found") << 302 << QByteArray("elsewhere");
    }
    // An HTTP status is an answer, not a transport error: run() would let an exception through and
    // fail the row.
    void anyStatusIsReturnedAndRedirectsAreNotFollowed()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        HttpTestServer server;
        HttpTestServer::Reply reply = HttpTestServer::Reply::json(body, status);
        // The Location header is added for the error rows too, and its target has a reply of its
        // own. A client that followed it would come back with status 200 and "{}", and would leave
        // a second request on the server.
        reply.headers.append({"Location", server.url(QStringLiteral("/public/api/other")).toEncoded()});
        server.setReply("/public/api/getPosts", reply);
        server.setReply("/public/api/other", HttpTestServer::Reply::json("{}"));
        ApiClient client(server.url(kApiPath));

        const ApiResponse response = run(client.post(QStringLiteral("getPosts"), FormFields{{"page", "1"}}));
        QCOMPARE(response.status, status);
        QCOMPARE(response.body, QString::fromUtf8(body));
        QCOMPARE(server.requests().size(), 1);
    }

    void transportErrorsAreThrown()
    {
        // A port that was just free: nothing listens there any more.
        QTcpServer probe;
        // Port 0 lets the system pick a free port, which is read before the probe closes.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        ApiClient refusedClient(QUrl(QStringLiteral("http://127.0.0.1:%1/public/api/").arg(closedPort)));
        const auto refused = transportError(refusedClient.post(QStringLiteral("getSections")));
        QVERIFY(refused.has_value());
        QVERIFY2(refused->contains(QStringLiteral("refused"), Qt::CaseInsensitive), qPrintable(*refused));

        // The server takes the request and hangs up without answering.
        HttpTestServer server;
        server.setReply("/public/api/getSections", HttpTestServer::Reply::drop());
        ApiClient droppedClient(server.url(kApiPath));
        const auto dropped = transportError(droppedClient.post(QStringLiteral("getSections"), FormFields{{"a", "1"}}));
        QVERIFY(dropped.has_value());
        // Only the presence of a text is checked here, not its words.
        QVERIFY(!dropped->isEmpty());
    }

    // A server that reads the request and hangs up without answering: Qt's network layer sends
    // the request once more on a new connection by itself. A request that changes something
    // reaches the service once and fails; a question may be asked again.
    void aRequestThatChangesSomethingIsSentAtMostOnce_data()
    {
        QTest::addColumn<bool>("once");
        QTest::newRow("at most once") << true;
        QTest::newRow("may repeat") << false;
    }
    void aRequestThatChangesSomethingIsSentAtMostOnce()
    {
        QFETCH(bool, once);
        const auto delivery = once ? ApiClient::Delivery::AtMostOnce : ApiClient::Delivery::MayRepeat;
        HttpTestServer server;
        server.setReply("/public/api/addChat", HttpTestServer::Reply::drop());
        server.setReply("/public/api/getSections", HttpTestServer::Reply::json("[]"));
        ApiClient client(server.url(kApiPath));
        const FormFields fields{{"message", "سڵاو"}, {"side", "1"}, {"support_id", "7"}};
        // Both rows must end in an error, because the reply drops every attempt; they differ only
        // in how many requests the server saw.
        QVERIFY(transportError(client.post(QStringLiteral("addChat"), fields, delivery)).has_value());
        if (once) {
            QCOMPARE(server.requests().size(), 1);
            QCOMPARE(server.requests().first().formFields(), fields);
        } else {
            // This row guards the premise of the other one. If the network layer stopped repeating
            // by itself, a single request would no longer show that AtMostOnce has any effect.
            QVERIFY2(server.requests().size() > 1, "the network layer no longer sends a dropped request again");
        }
        // The same client goes on: a once-only request that is answered arrives whole, once.
        server.clearRequests();
        // Replaces the dropping reply for this path. The dropped attempts were cleared just
        // before, so the count below covers this request alone.
        server.setReply("/public/api/addChat", HttpTestServer::Reply::json(R"({"id":1})"));
        const ApiResponse answered = run(client.post(QStringLiteral("addChat"), fields, delivery));
        QCOMPARE(answered.status, 200);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().formFields(), fields);
        QCOMPARE(server.requests().first().header("Content-Type"),
                 QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
    }

    // A hostile or broken server: an answer past the cap, announced or streamed, and a transfer
    // that stalls, each end as a transport error instead of filling memory or waiting for ever.
    void oversizedAndStalledAnswersFail_data()
    {
        QTest::addColumn<HttpTestServer::Reply>("reply");
        QTest::addColumn<QString>("expected");
        // One byte over the cap, the smallest body that has to fail.
        const QByteArray big(ApiClient::kMaxAnswerBytes + 1, ' ');
        QTest::newRow("body past the cap") << HttpTestServer::Reply::json(big) << "answer too large";
        // Only one byte arrives, but four times the cap is announced. The expected text shows that
        // the announced length alone ends the transfer; counting received bytes would leave it to
        // the stall time-out.
        QTest::newRow("length past the cap announced")
            << HttpTestServer::Reply::stall("[", ApiClient::kMaxAnswerBytes * 4) << "answer too large";
        // An empty expected text means that any transport error will do.
        QTest::newRow("stalled mid-body") << HttpTestServer::Reply::stall("[1,", 100) << "";
        // A byte each 100 ms keeps clear of the stall time-out; the deadline ends it.
        QTest::newRow("dripping past the deadline")
            << HttpTestServer::Reply::drip(HttpTestServer::Reply::json(QByteArray(1000, ' ') + "[]"), 100)
            << "no whole answer in time";
    }

    void oversizedAndStalledAnswersFail()
    {
        QFETCH(HttpTestServer::Reply, reply);
        QFETCH(QString, expected);
        HttpTestServer server;
        server.setReply("/public/api/getSections", reply);
        ApiClient client(server.url(kApiPath));
        // The order of the times matters: drips 100 ms apart stay under the 300 ms stall limit, so
        // that row can only end at the 1500 ms deadline. Its 1002 body bytes would otherwise take
        // about 100 seconds.
        client.setStallTimeoutMs(300);
        client.setDeadlineMs(1500);
        QElapsedTimer timer;
        timer.start();
        const auto error = transportError(client.post(QStringLiteral("getSections")));
        QVERIFY(error.has_value());
        if (!expected.isEmpty())
            QCOMPARE(*error, expected);
        // A loose upper bound that leaves room for slow machines while still catching a client
        // that waits on.
        QVERIFY(timer.elapsed() < 10000);

        // The same client still answers normally afterwards.
        server.setReply("/public/api/getSections", HttpTestServer::Reply::json("{}"));
        QCOMPARE(run(client.post(QStringLiteral("getSections"))).body, QStringLiteral("{}"));
    }

    void responseTextIsDecodedByItsCharset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QString kurdishJson = QStringLiteral("{\"name\":\"کتێبی نوێژ\",\"author\":\"ئیمامی نەوەوی\"}");
        QTest::newRow("json, no charset: UTF-8")
            << QByteArray("application/json") << kurdishJson.toUtf8() << kurdishJson;
        QTest::newRow("no content type: UTF-8") << QByteArray() << kurdishJson.toUtf8() << kurdishJson;
        QTest::newRow("charset named utf-8, quoted")
            << QByteArray("application/json; charset=\"UTF-8\"") << kurdishJson.toUtf8() << kurdishJson;
        // In both rows with a single-byte charset the bytes are not valid UTF-8, so a client that
        // ignored the charset could not produce the expected text.
        QTest::newRow("windows-1256") << QByteArray("text/plain; charset=windows-1256")
                                      << QByteArray("\xDF\xCA\xC7\xC8") << QStringLiteral("كتاب");
        QTest::newRow("ISO-8859-1") << QByteArray("text/html;charset=ISO-8859-1") << QByteArray("caf\xE9")
                                    << QStringLiteral("café");
        // A charset name that is not known falls back to UTF-8 rather than failing the request.
        QTest::newRow("unknown charset: UTF-8")
            << QByteArray("application/json; charset=x-no-such-set") << kurdishJson.toUtf8() << kurdishJson;
    }
    void responseTextIsDecodedByItsCharset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        HttpTestServer server;
        // The header list starts empty, so the row without a content type really has the client
        // decide without one.
        HttpTestServer::Reply reply{200, {}, body, false};
        if (!contentType.isEmpty())
            reply.headers.append({"Content-Type", contentType});
        server.setReply("/public/api/findBookByLink", reply);
        ApiClient client(server.url(kApiPath));

        QCOMPARE(run(client.post(QStringLiteral("findBookByLink"), FormFields{{"link", "x"}})).body, expected);
    }

    // A reset of the registry ends the requests still on their way: the work waiting for them
    // runs to its end instead of being left suspended for ever.
    void aResetEndsRequestsOnTheirWay()
    {
        TestEnv env;
        HttpTestServer server;
        HttpTestServer::Reply held = HttpTestServer::Reply::json("[1]");
        held.hold = true;
        server.setReply("/public/api/getSections", held);
        qputenv("TOVREL_API_BASE", server.url(kApiPath).toEncoded());
        // The guard also runs when a failing check leaves the slot early, so the address of a
        // server that is gone does not leak into later tests.
        const auto restore = qScopeGuard([] { qunsetenv("TOVREL_API_BASE"); });

        std::optional<QString> outcome;
        // The captures live in the lambda object and not in the coroutine's frame, so the lambda
        // is kept in a named variable that outlives the task. Calling a temporary lambda would
        // leave the coroutine with dangling references once it suspends.
        auto waiting = [&]() -> QCoro::Task<> {
            try {
                co_await clientProvider()->post(QStringLiteral("getSections"));
                outcome = QStringLiteral("answered");
            } catch (const ApiTransportError &e) {
                outcome = e.message();
            }
        };
        QCoro::Task<> task = waiting();
        Q_UNUSED(task);
        // Spins the event loop until the server holds the request. Without this wait the reset
        // could come before anything was on its way.
        QTRY_COMPARE(server.heldCount(), 1);
        QVERIFY(!outcome);
        ProviderRegistry::reset();
        // No event loop runs between the reset and this check, so reset() itself has to resume the
        // waiting coroutine and let it finish before returning.
        QVERIFY(outcome.has_value());
        QVERIFY(*outcome != QStringLiteral("answered"));
    }

    void theProcessClientUsesTheConfiguredBase()
    {
        TestEnv env;
        HttpTestServer server;
        server.setReply("/public/api/getSections", HttpTestServer::Reply::json("[1]"));
        qputenv("TOVREL_API_BASE", server.url(kApiPath).toEncoded());
        const auto restore = qScopeGuard([] { qunsetenv("TOVREL_API_BASE"); });

        ApiClient *client = clientProvider();
        // Two calls must give the same object, so callers share one client.
        QCOMPARE(client, clientProvider());
        QCOMPARE(run(client->post(QStringLiteral("getSections"))).body, QStringLiteral("[1]"));
        QCOMPARE(server.requests().size(), 1);
    }

    void aRefusedBaseIsNeverContacted_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("message");
        // The host would resolve and listen: only the refusal keeps the request away.
        QTest::newRow("plain http to a public host") << QStringLiteral("http://library.tovrel.example/public/api/")
                                                     << QStringLiteral("refused: insecure base URL");
        // The scheme is https here, so the missing slash is the only reason left to refuse.
        QTest::newRow("no trailing slash") << QStringLiteral("https://library.tovrel.example/public/api")
                                           << QStringLiteral("refused: malformed base URL");
    }
    void aRefusedBaseIsNeverContacted()
    {
        QFETCH(QString, base);
        QFETCH(QString, message);
        TestEnv env;
        qputenv("TOVREL_API_BASE", base.toUtf8());
        const auto restore = qScopeGuard([] { qunsetenv("TOVREL_API_BASE"); });

        ApiClient *client = clientProvider();
        // A refused base still yields a client; the refusal shows up as a transport error from
        // post(). The exact text matters, because a failed lookup or connection would also throw,
        // with other words.
        const auto thrown = transportError(client->post(QStringLiteral("getSections"), FormFields{{"a", "1"}}));
        QCOMPARE(thrown, std::optional<QString>(message));
    }

    void theLogNamesEndpointAndStatusButNoFieldValue()
    {
        // Turned on through a filter, which outranks the rules of the test environment.
        static QLoggingCategory::CategoryFilter previousFilter = nullptr;
        // The filter and the message handler are plain function pointers, so their lambdas cannot
        // capture and reach this state through statics. A static keeps its content between runs,
        // hence the clear().
        static QStringList lines;
        lines.clear();
        // The new filter runs before installFilter returns, so take the old one first.
        previousFilter = QLoggingCategory::installFilter(nullptr);
        QLoggingCategory::installFilter([](QLoggingCategory *category) {
            // The former filter goes first, so other categories keep their settings and the line
            // below has the last word on this one.
            previousFilter(category);
            if (qstrcmp(category->categoryName(), "tovrel.net") == 0)
                category->setEnabled(QtDebugMsg, true);
        });
        // While this handler is installed, messages of other categories are swallowed.
        const QtMessageHandler previousHandler =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
                if (qstrcmp(context.category, "tovrel.net") == 0)
                    lines.append(text);
            });
        // Declared before the server and the client, so it runs after both are destroyed and their
        // last messages still go to the handler above.
        const auto restore = qScopeGuard([previousHandler] {
            qInstallMessageHandler(previousHandler);
            QLoggingCategory::installFilter(previousFilter);
        });

        HttpTestServer server;
        // Status 201 instead of the usual 200 shows that the logged number comes from the answer.
        server.setReply("/public/api/addChat", HttpTestServer::Reply::json("{}", 201));
        ApiClient client(server.url(kApiPath));
        run(client.post(QStringLiteral("addChat"), FormFields{{"message", QStringLiteral("پەیامی نهێنی")}}));

        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("addChat")), qPrintable(lines.first()));
        QVERIFY2(lines.first().contains(QStringLiteral("201")), qPrintable(lines.first()));
        // Looks for one word of the value, so a log line that quoted only that part of the message
        // would fail too.
        QVERIFY(!lines.first().contains(QStringLiteral("نهێنی")));
    }
};

// Runs the tests under a QCoreApplication, which gives networking its event loop without needing a
// display. The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
