/*
 * Plays the posts service for tests over a real HTTP connection. Constructing the fixture points
 * TOVREL_API_BASE at its own server, and each request then goes through answer(), which asks
 * `fault` first and otherwise builds the reply from the public fields. Those fields are read at
 * the time of the request, so a test can change them between two requests. goOffline() and
 * goOnline() work apart from the server: they swap the connectivity probe.
 */
#pragma once

#include "core/network/network_providers.h"
#include "support/http_test_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <functional>
#include <optional>

// A feed of `total` posts (ids 1, 2, … in the service's order, ten a page) on a local HTTP
// server, with "addReact", "removeReact", "addViews" and "findPostById" answered 200. A test
// can put a fault in front of any request.
class FeedFixture
{
public:
    using Reply = HttpTestServer::Reply;
    using Request = HttpTestServer::Request;

    // Also the highest id that "findPostById" knows; ids outside 1 to `total` get a 404.
    int total = 25;
    int pageSize = 10;
    // Pictures of post `id` (0 by default).
    std::function<int(int id)> pictures = [](int) { return 0; };
    // The answer to "getBooks" with "new" = "1".
    QJsonArray newBooks{newBook(30, "کتێبی سێیەم", 1, "2024-01-05T09:00:00.000000Z"),
                        newBook(12, "دووەم", 99, "2023-12-31T10:00:00.000000Z"),
                        newBook(7, "یەکەم", 2, "2023-11-02T08:30:00.000000Z")};
    // Answers a request in place of the feed when it returns a reply.
    std::function<std::optional<Reply>(const Request &)> fault;

    // The old value is taken in the initializer list, before the body overwrites the variable.
    FeedFixture() : m_previousBase(qgetenv("TOVREL_API_BASE"))
    {
        // The handler captures `this`, so the fixture has to stay where it is while the server
        // answers.
        server.setHandler([this](const Request &request) { return answer(request); });
        qputenv("TOVREL_API_BASE", server.url(QStringLiteral("/public/api/")).toEncoded());
    }
    // The variable is put back while the server still exists, as members go after this body.
    ~FeedFixture() { qputenv("TOVREL_API_BASE", m_previousBase); }

    // A book in the service's form: by an author, in section `sectionId`, added at `createdAt`.
    static QJsonObject newBook(int id, const QString &name, int sectionId, const QString &createdAt)
    {
        return {{"id", id},
                {"name", name},
                {"description", "وەسف"},
                {"downloadNumber", 4},
                {"onlineViews", 10},
                {"imageUrl", "https://example.org/cover.jpg"},
                {"language", "کوردی"},
                {"pageNumber", 212},
                {"deepLinkName", QJsonValue::Null},
                {"bookType", "کتێب"},
                {"pinned", 0},
                {"isBadini", 0},
                {"section_id", sectionId},
                {"author_id", 5},
                {"translator_id", QJsonValue::Null},
                {"created_at", createdAt},
                {"author", QJsonObject{{"id", 5}, {"name", "مامۆستا ئەحمەد"}}},
                {"translator", QJsonValue::Null},
                {"links", QJsonArray{QJsonObject{{"id", 1}, {"link", "https://example.org/1.pdf"}}}}};
    }

    QJsonObject post(int id) const
    {
        QJsonArray images;
        // Picture ids derive from the post: post 3 with two pictures gets 30 and 31. They stay
        // distinct up to ten pictures a post. The links name port 1, not this server, so fetching
        // them adds nothing to its request list.
        for (int i = 0; i < pictures(id); ++i)
            images.append(QJsonObject{{"id", id * 10 + i},
                                      {"link", QStringLiteral("http://127.0.0.1:1/p/%1.jpg").arg(id * 10 + i)}});
        // The counts follow the id so that a test can tell posts apart: post 7 has 107 views and
        // 17 reactions.
        return {{"id", id},          {"content", QStringLiteral("پۆستی ژمارە %1").arg(id)},
                {"views", 100 + id}, {"share", 2},
                {"react", 10 + id},  {"images", images}};
    }

    QJsonArray page(int number) const
    {
        QJsonArray data;
        // With 25 posts, page 3 runs from 21 to 25; page 4 would start at 31, so its array is
        // empty.
        for (int id = (number - 1) * pageSize + 1; id <= std::min(total, number * pageSize); ++id)
            data.append(post(id));
        return data;
    }

    // The requests made to `endpoint` ("getPosts", "addViews", …).
    QList<Request> requestsTo(const QString &endpoint) const
    {
        QList<Request> found;
        for (const Request &request : server.requests()) {
            if (request.path == "/public/api/" + endpoint.toUtf8())
                found.append(request);
        }
        return found;
    }

    // Gives the first match. A missing field and an empty one both come back as an empty string.
    static QString field(const Request &request, const QString &name)
    {
        for (const auto &[key, value] : request.formFields()) {
            if (key == name)
                return value;
        }
        return {};
    }

    HttpTestServer server;

private:
    QByteArray m_previousBase;

    Reply answer(const Request &request) const
    {
        // A fault that returns std::nullopt lets the request through to the normal answer.
        if (fault) {
            if (std::optional<Reply> reply = fault(request))
                return *reply;
        }
        const QByteArray endpoint = request.path.mid(QByteArray("/public/api/").size());
        if (endpoint == "getPosts") {
            // A request without "page" is taken as page 1.
            const QString asked = field(request, QStringLiteral("page"));
            const int number = asked.isEmpty() ? 1 : asked.toInt();
            QJsonObject answer{{"data", page(number)}, {"current_page", number}, {"per_page", pageSize}};
            // Only the request without "page" is told the total; numbered pages leave it out.
            if (asked.isEmpty())
                answer.insert("total", total);
            return Reply::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        }
        if (endpoint == "addReact" || endpoint == "removeReact" || endpoint == "addViews")
            return Reply::json(R"({"message":"ok"})");
        if (endpoint == "getBooks" && field(request, QStringLiteral("new")) == QLatin1String("1"))
            return Reply::json(QJsonDocument(newBooks).toJson(QJsonDocument::Compact));
        if (endpoint == "findPostById") {
            // A missing or non-numeric id becomes 0 and so ends in the 404 below.
            const int id = field(request, QStringLiteral("id")).toInt();
            if (id < 1 || id > total)
                return Reply::json(R"({"message":"Post not found"})", 404);
            return Reply::json(QJsonDocument(post(id)).toJson(QJsonDocument::Compact));
        }
        return Reply::json(R"({"message":"no such endpoint"})", 404);
    }
};

// The probe reports no connection, and a service on this machine no longer counts as reachable.
inline void goOffline()
{
    setConnectivityProbeForTests(std::make_unique<FixedConnectivityProbe>(), false);
}

// Differs from goOffline() only in the probe, which reports one Wi-Fi connection.
inline void goOnline()
{
    setConnectivityProbeForTests(std::make_unique<FixedConnectivityProbe>(QList<ConnectionKind>{ConnectionKind::Wifi}),
                                 false);
}
