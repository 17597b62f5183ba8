// A service that answers every request badly: each load of the program ends (no loading state
// for ever, no crash), and the same load shows the real answer once the service behaves.
//
// The test server stands in front of the stand-in library service: in good mode it passes each
// request through to it, in a hostile mode it answers every endpoint with the case's fault,
// built from the real answer where the fault is a distortion of it.

#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "core/services/preferences_store.h"
#include "features/authors/author_notifier.h"
#include "features/authors/author_providers.h"
#include "features/books/book_notifier.h"
#include "features/books/book_providers.h"
#include "features/posts/post_notifier.h"
#include "features/posts/post_providers.h"
#include "features/sections/section_notifier.h"
#include "features/sections/section_providers.h"
#include "features/support/support_notifier.h"
#include "features/support/support_providers.h"
#include "support/coro.h"
#include "support/http_test_server.h"
#include "support/stand_in_service.h"
#include "support/testenv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtTest>

#include <functional>
#include <optional>

using Reply = HttpTestServer::Reply;

namespace {
// The stand-in service's sample reader and the ticket with the long chat.
constexpr int kDemoUser = 7;
constexpr int kDemoTicket = 1;
// Short enough to keep the silent cases quick, long enough for a slow machine (or the sanitizers)
// to answer the good requests.
constexpr int kStallMs = 2000;
// The drip's pace: a hundred drops, far closer together than the stall time-out.
constexpr int kDripMs = 20;
constexpr int kDrops = 100;

// Sends `request` as it came to the stand-in service on `port` and hands back its answer; the
// service is another process, so waiting here blocks nobody it needs.
Reply passThrough(quint16 port, const HttpTestServer::Request &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return Reply::drop();
    QByteArray out = request.method + ' ' + request.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto &[name, value] : request.headers) {
        const QByteArray lower = name.toLower();
        if (lower != "host" && lower != "connection" && lower != "content-length")
            out += name + ": " + value + "\r\n";
    }
    out += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\nConnection: close\r\n\r\n";
    socket.write(out + request.body);
    QByteArray in;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        in += socket.readAll();
    in += socket.readAll();

    const qsizetype headEnd = in.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return Reply::drop();
    const QList<QByteArray> lines = in.left(headEnd).split('\n');
    Reply reply;
    reply.status = lines.value(0).split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.toLower().startsWith("content-type:"))
            reply.headers.append({"Content-Type", line.mid(13).trimmed()});
    }
    reply.body = in.mid(headEnd + 4);
    return reply;
}

// The real answer with every value below the top replaced by what `change` makes of it.
QJsonValue distort(const QJsonValue &value, const std::function<QJsonValue(const QJsonValue &)> &change, int depth = 0)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = distort(it.value(), change, depth + 1);
        return depth > 0 ? change(object) : QJsonValue(object);
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it)
            *it = distort(*it, change, depth + 1);
        return depth > 0 ? change(array) : QJsonValue(array);
    }
    return change(value);
}

QByteArray distorted(const QByteArray &body, const std::function<QJsonValue(const QJsonValue &)> &change)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue top = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    const QJsonValue result = distort(top, change);
    return result.isObject() ? QJsonDocument(result.toObject()).toJson(QJsonDocument::Compact)
                             : QJsonDocument(result.toArray()).toJson(QJsonDocument::Compact);
}

// How a hostile case answers, given the real answer to the same request.
using Fault = std::function<Reply(const Reply &real)>;

// One load of the program: starting it, and whether it ended, and with the real data.
struct Load {
    const char *name;
    // The page's first load (`again` false), or a load the reader asks for once more.
    std::function<void(bool again)> start;
    std::function<bool()> ended;
    std::function<bool()> showsData;
};
// Every load the program makes of the service's lists, run again on the same objects.
QList<Load> loads(int section, bool *booksDone)
{
    return {
        {"sections",
         [](bool again) {
             again ? void(sectionNotifierProvider()->build()) : sectionNotifierProvider()->ensureLoaded();
         },
         [] { return sectionNotifierProvider()->status() != SectionNotifier::Status::Loading; },
         [] {
             return sectionNotifierProvider()->status() == SectionNotifier::Status::Data &&
                    !sectionNotifierProvider()->sections().isEmpty();
         }},
        {"books of a section",
         [booksDone, section](bool) {
             *booksDone = false;
             [](bool *done, int id) -> QCoro::Task<> {
                 try {
                     co_await bookNotifierProvider()->fetchBooksForSection(id);
                 } catch (const std::exception &) {
                 }
                 *done = true;
             }(booksDone, section);
         },
         [booksDone] { return *booksDone; },
         [section] {
             const SectionBooks *entry = bookNotifierProvider()->sectionBooks(section);
             return entry && !entry->books.isEmpty();
         }},
        {"authors",
         [](bool again) { again ? void(authorNotifierProvider()->build()) : authorNotifierProvider()->ensureLoaded(); },
         [] { return authorNotifierProvider()->status() != AuthorNotifier::Status::Loading; },
         [] {
             return authorNotifierProvider()->status() == AuthorNotifier::Status::Data &&
                    !authorNotifierProvider()->authors().isEmpty();
         }},
        {"posts",
         [](bool again) { again ? void(postNotifierProvider()->build()) : postNotifierProvider()->ensureLoaded(); },
         [] { return postNotifierProvider()->status() != PostNotifier::Status::Loading; },
         [] {
             return postNotifierProvider()->status() == PostNotifier::Status::Data &&
                    postNotifierProvider()->posts()->count() > 0;
         }},
        {"new books",
         [](bool again) {
             again ? void(newBooksNotifierProvider()->build()) : newBooksNotifierProvider()->ensureLoaded();
         },
         [] { return newBooksNotifierProvider()->status() != NewBooksNotifier::Status::Loading; },
         [] {
             return newBooksNotifierProvider()->status() == NewBooksNotifier::Status::Data &&
                    !newBooksNotifierProvider()->books().isEmpty();
         }},
        {"tickets",
         [](bool again) {
             again ? void(supportNotifierProvider()->build()) : supportNotifierProvider()->ensureBuilt();
         },
         [] { return supportNotifierProvider()->status() != SupportNotifier::Status::Loading; },
         [] {
             return supportNotifierProvider()->status() == SupportNotifier::Status::Data &&
                    supportNotifierProvider()->tickets()->count() > 0;
         }},
        {"a ticket's chat", [](bool) { supportNotifierProvider()->getChats(kDemoTicket); },
         [] {
             const SupportChat *chat = supportNotifierProvider()->chat(kDemoTicket);
             return chat && chat->load() != SupportChat::Load::Loading;
         },
         [] {
             const SupportChat *chat = supportNotifierProvider()->chat(kDemoTicket);
             return chat && chat->load() == SupportChat::Load::Loaded && chat->messages()->count() > 0;
         }},
    };
}
// The hostile cases, each with what a bad answer may lead to.
void addHostileRows()
{
    QTest::addColumn<Fault>("fault");
    // What a bad answer may lead to: nothing shown, or (for distortions of the real answer
    // that readers may take in part) anything but a load that never ends; the drip is the
    // real answer, only slow.
    QTest::addColumn<QString>("outcome");
    const auto json = [](QByteArray body) { return [body](const Reply &) { return Reply::json(body); }; };
    QTest::newRow("malformed JSON") << Fault(json(R"({"data": [{"id": 1, "name": ")")) << QStringLiteral("nothing");
    QTest::newRow("numbers as text") << Fault([](const Reply &real) {
        return Reply::json(distorted(real.body, [](const QJsonValue &v) {
            return v.isDouble() ? QJsonValue(QString::number(v.toDouble())) : v;
        }));
    }) << QStringLiteral("any");
    QTest::newRow("every value null") << Fault([](const Reply &real) {
        return Reply::json(distorted(real.body, [](const QJsonValue &v) {
            return v.isObject() || v.isArray() ? v : QJsonValue(QJsonValue::Null);
        }));
    }) << QStringLiteral("any");
    QTest::newRow("arrays for objects") << Fault([](const Reply &real) {
        return Reply::json(distorted(real.body, [](const QJsonValue &v) {
            if (!v.isObject())
                return v;
            QJsonArray values;
            for (const QJsonValue &field : v.toObject())
                values.append(field);
            return QJsonValue(values);
        }));
    }) << QStringLiteral("any");
    QTest::newRow("text for the whole answer") << Fault(json(R"("ok")")) << QStringLiteral("nothing");
    QByteArray big = "{\"data\": [";
    big += QByteArray(50 * 1024 * 1024, ' ');
    big += "]}";
    QTest::newRow("50 MB body") << Fault(json(big)) << QStringLiteral("nothing");
    QTest::newRow("100,000 nested arrays")
        << Fault(json(QByteArray(100000, '[') + QByteArray(100000, ']'))) << QStringLiteral("nothing");
    // The real answer in a hundred drops, far apart but each closer than the stall time-out:
    // slow, and every drop keeps the transfer alive.
    QTest::newRow("slow drip") << Fault([](const Reply &real) {
        return Reply::drip(real, kDripMs, int(real.body.size() / kDrops) + 1);
    }) << QStringLiteral("data");
    QTest::newRow("silence after the headers")
        << Fault([](const Reply &real) { return Reply::stall(real.body.left(10), real.body.size()); })
        << QStringLiteral("nothing");
    QTest::newRow("connection closed mid-body")
        << Fault([](const Reply &real) { return Reply::cut(real.body.left(real.body.size() / 2), real.body.size()); })
        << QStringLiteral("nothing");
    const auto redirect = [](QByteArray location) {
        return [location](const Reply &) {
            Reply reply = Reply::json("", 302);
            reply.headers.append({"Location", location});
            return reply;
        };
    };
    QTest::newRow("redirect to file:") << Fault(redirect("file:///etc/passwd")) << QStringLiteral("nothing");
    QTest::newRow("redirect to another host")
        << Fault(redirect("https://elsewhere.example/public/api/getBooks")) << QStringLiteral("nothing");
    QTest::newRow("status 500") << Fault([](const Reply &) { return Reply::json("Server Error", 500); })
                                << QStringLiteral("nothing");
}
} // namespace

class TestHostile : public QObject
{
    Q_OBJECT

private:
    std::optional<StandInService> m_service;
    quint16 m_servicePort = 0;
    int m_sectionWithBooks = 0;

    bool m_booksDone = false;

private Q_SLOTS:
    void initTestCase()
    {
        if (!StandInService::built())
            QSKIP("the stand-in service is not built");
        m_service.emplace();
        QVERIFY(m_service->running());
        m_servicePort = m_service->port();

        // A section that has books to show.
        HttpTestServer::Request request{"POST", "/public/api/getSections", "/public/api/getSections", {}, {}};
        const QJsonObject catalogue = QJsonDocument::fromJson(passThrough(m_servicePort, request).body).object();
        for (const QJsonValue &section : catalogue.value("sections").toArray()) {
            if (section["books_count"].toInt() > 0 && section["locked"].toInt() == 0) {
                m_sectionWithBooks = section["id"].toInt();
                break;
            }
        }
        QVERIFY(m_sectionWithBooks > 0);
    }

    void cleanupTestCase() { m_service.reset(); }

    void everyLoadEndsAndTheRealAnswerShowsAfterwards_data() { addHostileRows(); }

    void everyLoadEndsAndTheRealAnswerShowsAfterwards()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, outcome);
        const QString row = QString::fromUtf8(QTest::currentDataTag());
        TestEnv env;
        HttpTestServer server;
        bool hostile = true;
        const quint16 port = m_servicePort;
        server.setHandler([&](const HttpTestServer::Request &request) {
            const Reply real = passThrough(port, request);
            return hostile ? fault(real) : real;
        });
        qputenv("TOVREL_API_BASE", server.url("/public/api/").toEncoded());
        QVERIFY(preferencesProvider()->setInt("user", kDemoUser));
        clientProvider()->setStallTimeoutMs(kStallMs);

        for (const Load &load : loads(m_sectionWithBooks, &m_booksDone)) {
            const QString what = row + ": " + QString::fromLatin1(load.name);
            hostile = true;
            load.start(false);
            QTRY_VERIFY2_WITH_TIMEOUT(load.ended(), qPrintable(what + " never ended"), 30000);
            if (outcome == QLatin1String("nothing"))
                QVERIFY2(!load.showsData(), qPrintable(what + " showed data from a bad answer"));
            else if (outcome == QLatin1String("data"))
                QVERIFY2(load.showsData(), qPrintable(what + ": the slow answer is not shown"));

            hostile = false;
            load.start(true);
            QTRY_VERIFY2_WITH_TIMEOUT(load.ended(), qPrintable(what + ": the good answer never ended"), 30000);
            QVERIFY2(load.showsData(), qPrintable(what + ": the good answer is not shown"));
        }
    }
};

QTEST_GUILESS_MAIN(TestHostile)
#include "tst_hostile.moc"
