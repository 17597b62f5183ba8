// A service that answers every request badly: each load of the program ends (no loading state
// for ever, no crash), and the same load shows the real answer once the service behaves.
//
// The test server stands in front of the stand-in library service: in good mode it passes each
// request through to it, in a hostile mode it answers every endpoint with the case's fault,
// built from the real answer where the fault is a distortion of it.

#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "core/services/image_cache.h"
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
#include "support/qml_harness.h"
#include "support/stand_in_service.h"
#include "support/testenv.h"
#include "support/window_probe.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QTcpSocket>
#include <QtTest>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using Reply = HttpTestServer::Reply;

// The few socket calls of EndlessServer, the same on Winsock and on POSIX.
namespace raw {
#ifdef _WIN32
using Socket = SOCKET;
using Length = int;
constexpr int kNoSignal = 0;
inline int waitFor(pollfd *fds, int ms)
{
    return ::WSAPoll(fds, 1, ms);
}
inline void closeSocket(Socket s)
{
    ::closesocket(s);
}
inline bool valid(Socket s)
{
    return s != INVALID_SOCKET;
}
inline void start()
{
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
}
#else
using Socket = int;
using Length = socklen_t;
constexpr int kNoSignal = MSG_NOSIGNAL;
inline int waitFor(pollfd *fds, int ms)
{
    return ::poll(fds, 1, ms);
}
inline void closeSocket(Socket s)
{
    ::close(s);
}
inline bool valid(Socket s)
{
    return s >= 0;
}
inline void start()
{
}
#endif
} // namespace raw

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
// One byte a second keeps a transfer clear of the stall time-out; the deadline of the whole
// answer has to end it.
constexpr int kDripSlowMs = 1000;
constexpr int kDeadlineMs = 5000;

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
    // A byte at a time, each closer than the stall time-out, never reaching the end: only the
    // deadline of the whole answer ends it.
    QTest::newRow("one byte a second past the deadline")
        << Fault([](const Reply &real) { return Reply::drip(real, kDripSlowMs, 1); }) << QStringLiteral("nothing");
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

// A catalogue answer with `sections` sections spread over `languages` languages and `sliders`
// slider pictures at `pictures` followed by a number.
QByteArray catalogue(int sections, int languages, int sliders, const QByteArray &pictures)
{
    QByteArray out = R"({"sections":[)";
    for (int id = 1; id <= sections; ++id) {
        out += (id > 1 ? "," : "") + QStringLiteral(R"({"id":%1,"name":"بەشی %1","language":"زمانی %2",)"
                                                    R"("locked":0,"orderSection":%1,"books_count":%3})")
                                         .arg(id)
                                         .arg(id % languages)
                                         .arg(id % 50)
                                         .toUtf8();
    }
    out += R"(],"sliders":[)";
    for (int n = 0; n < sliders; ++n)
        out += (n > 0 ? ",\"" : "\"") + pictures + QByteArray::number(n) + ".png\"";
    return out + "]}";
}

QByteArray smallPng()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(0x2e, 0x7d, 0x32));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A server on 127.0.0.1 that answers every request with the headers of a picture and then a
// body that never ends, written as fast as the reader takes it, on a thread of its own. It stops
// writing when the reader closes the connection, or after kMaxEndlessBytes.
class EndlessServer
{
public:
    static constexpr qint64 kMaxEndlessBytes = qint64(4) * 1024 * 1024 * 1024;

    EndlessServer()
    {
        raw::start();
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        raw::Length size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            qFatal("EndlessServer: cannot listen on 127.0.0.1");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~EndlessServer()
    {
        m_stop = true;
        m_thread.join();
        raw::closeSocket(m_listener);
    }
    QUrl url(const QString &path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)); }
    qint64 sent() const { return m_sent; }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            if (raw::waitFor(&waiting, 50) <= 0)
                continue;
            const raw::Socket connection = ::accept(m_listener, nullptr, nullptr);
            if (!raw::valid(connection))
                continue;
            QByteArray head;
            char byte;
            while (!head.endsWith("\r\n\r\n") && ::recv(connection, &byte, 1, 0) == 1)
                head += byte;
            const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n";
            ::send(connection, start.constData(), int(start.size()), raw::kNoSignal);
            const QByteArray chunk(64 * 1024, 'x');
            while (!m_stop && m_sent < kMaxEndlessBytes) {
                pollfd out{connection, POLLOUT, 0};
                if (raw::waitFor(&out, 50) <= 0)
                    continue;
                const auto n = ::send(connection, chunk.constData(), int(chunk.size()), raw::kNoSignal);
                if (n <= 0)
                    break;
                m_sent += n;
            }
            raw::closeSocket(connection);
        }
    }

    raw::Socket m_listener{};
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
    std::thread m_thread;
};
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
        preferencesProvider()->setInt("user", kDemoUser);
        clientProvider()->setStallTimeoutMs(kStallMs);
        clientProvider()->setDeadlineMs(kDeadlineMs);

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

    // Answers that are too much to hold or to draw, or that never end: the load ends, the
    // window thread keeps answering its ping within a second, and memory stays within a bound.
    void heavyAnswersStayBounded_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("sections");
        QTest::addColumn<int>("languages");
        QTest::addColumn<int>("sliders");
        QTest::addColumn<qint64>("memoryMb");
        QTest::newRow("100,000 sliders") << QStringLiteral("home") << 3 << 1 << 100000 << qint64(100);
        QTest::newRow("20,000 sections in 2,000 languages")
            << QStringLiteral("home") << 20000 << 2000 << 0 << qint64(250);
        // As many sections as the program keeps, in few languages: the home page lays them all out.
        QTest::newRow("20,000 sections in 3 languages") << QStringLiteral("home") << 20000 << 3 << 0 << qint64(250);
        QTest::newRow("one byte a second") << QStringLiteral("drip") << 3 << 1 << 2 << qint64(50);
        QTest::newRow("endless picture read slowly") << QStringLiteral("picture") << 0 << 0 << 0 << qint64(100);
    }

    void heavyAnswersStayBounded()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("memory figures mean nothing under AddressSanitizer");
#endif
        QFETCH(QString, kind);
        QFETCH(int, sections);
        QFETCH(int, languages);
        QFETCH(int, sliders);
        QFETCH(qint64, memoryMb);
        TestEnv env;
        HttpTestServer server;
        const QByteArray png = smallPng();
        int pictureRequests = 0;
        HttpTestServer::Reply answer =
            HttpTestServer::Reply::json(catalogue(sections, languages, sliders, server.url("/slides/").toEncoded()));
        answer.hold = kind == QLatin1String("home");
        if (kind == QLatin1String("drip"))
            answer = Reply::drip(answer, kDripSlowMs, 1);
        server.setHandler([&](const HttpTestServer::Request &request) {
            if (!request.path.startsWith("/slides/"))
                return answer;
            ++pictureRequests;
            Reply picture;
            picture.headers.append({QByteArray("Content-Type"), QByteArray("image/png")});
            picture.body = png;
            return picture;
        });
        qputenv("TOVREL_API_BASE", server.url("/public/api/").toEncoded());
        clientProvider()->setStallTimeoutMs(kStallMs);

        std::optional<WindowProbe> probe;
        bool ended = false;
        if (kind == QLatin1String("home")) {
            // Shown as the program shows it, so that every frame is drawn for real.
            QmlHarness ui;
            QVERIFY(ui.loaded());
            ui.window()->show();
            QVERIFY(QTest::qWaitForWindowExposed(ui.window()));
            QTRY_COMPARE(server.heldCount(), 1);
            QTest::qWait(200);
            probe.emplace();
            server.release();
            QTRY_VERIFY_WITH_TIMEOUT(ui.find(QStringLiteral("homeCatalogue")), 30000);
            // The slider turns and its pictures come in meanwhile.
            QTest::qWait(3000);
            ended = true;
            qInfo() << "picture requests:" << pictureRequests;
            QVERIFY2(pictureRequests <= 10, qPrintable(QString::number(pictureRequests)));
        } else if (kind == QLatin1String("drip")) {
            // Every byte comes before the stall time-out: only the whole answer's deadline ends it.
            clientProvider()->setDeadlineMs(kDeadlineMs);
            probe.emplace();
            sectionNotifierProvider()->ensureLoaded();
            QTRY_VERIFY_WITH_TIMEOUT(sectionNotifierProvider()->status() != SectionNotifier::Status::Loading,
                                     kDeadlineMs + 5000);
            QCOMPARE(sectionNotifierProvider()->status(), SectionNotifier::Status::Error);
            ended = true;
        } else {
            EndlessServer endless;
            QNetworkAccessManager *manager = ImageCache::createManager(this);
            QObject receiver;
            bool failed = false;
            // A reader slowed down on purpose: the window thread is busy most of the time.
            QTimer slow;
            slow.setInterval(100);
            connect(&slow, &QTimer::timeout, this, [] { QThread::msleep(80); });
            probe.emplace();
            slow.start();
            PictureLoader::of(manager)->fetch(endless.url(QStringLiteral("/endless.png")), &receiver,
                                              [&](const QImage &image) {
                                                  ended = true;
                                                  failed = image.isNull();
                                              });
            QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);
            slow.stop();
            QVERIFY(failed);
            qInfo() << "the endless picture sent" << endless.sent() / (1024 * 1024) << "MB";
            delete manager;
        }
        QVERIFY(ended);
        qInfo().noquote() << QStringLiteral("%1: peak %2 MB (grew by %3 MB), longest stall %4 ms")
                                 .arg(QString::fromUtf8(QTest::currentDataTag()))
                                 .arg(probe->peakMb())
                                 .arg(probe->growthMb())
                                 .arg(probe->longestStallMs());
        QVERIFY2(probe->longestStallMs() < 1000, qPrintable(QString::number(probe->longestStallMs())));
        QVERIFY2(probe->growthMb() < memoryMb, qPrintable(QString::number(probe->growthMb())));
        qunsetenv("TOVREL_API_BASE");
    }
};

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
