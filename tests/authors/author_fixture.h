#pragma once

#include "support/http_test_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <functional>
#include <optional>

// A small library of authors behind "getAuthors" and "getAuthorBooks" (and "getSections") on a
// test server. Each author has a number of own and translated books, served newest first in
// pages of ten. `fault` may answer a book request in the library's place.
class AuthorLibrary
{
public:
    using Fields = QMap<QString, QString>;
    using Reply = HttpTestServer::Reply;

    struct Author {
        int own = 0;
        int translated = 0;
    };

    QMap<qint64, Author> authors;
    // The "data" of the getAuthors answer.
    QJsonArray authorObjects{QJsonObject{{"id", 1}, {"name", "نووسەر"}, {"about", QJsonValue()}, {"short_name", "ن"}}};
    // The "sections" of the getSections answer: {id, name, language, …} objects.
    QJsonArray sections;
    int pageSize = 10;
    // Answers a getAuthorBooks request instead of the library when it returns a reply.
    std::function<std::optional<Reply>(const Fields &fields)> fault;

    explicit AuthorLibrary(HttpTestServer &server) : m_server(server)
    {
        server.setHandler([this](const HttpTestServer::Request &request) { return answer(request); });
    }

    void addSectionRecord(int id, const QString &name)
    {
        sections.append(QJsonObject{{"id", id},
                                    {"name", name},
                                    {"language", "کوردی"},
                                    {"locked", 0},
                                    {"orderSection", id},
                                    {"books_count", 0}});
    }

    static Fields fieldsOf(const HttpTestServer::Request &request)
    {
        Fields fields;
        for (const auto &[name, value] : request.formFields())
            fields.insert(name, value);
        return fields;
    }

    // The requests to `endpoint` as they came: their form fields, in the order sent.
    QList<QList<QPair<QString, QString>>> requests(const QByteArray &endpoint = "getAuthorBooks") const
    {
        QList<QList<QPair<QString, QString>>> list;
        for (const HttpTestServer::Request &request : m_server.requests()) {
            if (request.path.endsWith("/" + endpoint))
                list.append(request.formFields());
        }
        return list;
    }

    // Book ids: author * 1000 for own books, author * 1000 + 500 for translated ones, plus the
    // book's number; its section is the number modulo 3 plus 1.
    QJsonObject bookJson(qint64 author, bool translated, int number) const
    {
        const qint64 id = author * 1000 + (translated ? 500 : 0) + number;
        const QJsonObject person{{"id", author}, {"name", QStringLiteral("نووسەر %1").arg(author)}};
        return {{"id", id},
                {"name", QStringLiteral("کتێبی %1").arg(id)},
                {"description", ""},
                {"downloadNumber", 1},
                {"onlineViews", 2},
                {"imageUrl", m_server.url(QStringLiteral("/covers/%1.png").arg(id)).toString()},
                {"language", "کوردی"},
                {"pageNumber", 90},
                {"bookType", "کتێب"},
                {"pinned", 0},
                {"isBadini", 0},
                {"section_id", number % 3 + 1},
                {"author_id", translated ? QJsonValue() : QJsonValue(author)},
                {"translator_id", translated ? QJsonValue(author) : QJsonValue()},
                {"created_at", "2024-03-05T09:07:00.000000Z"},
                {"author", translated ? QJsonValue() : QJsonValue(person)},
                {"translator", translated ? QJsonValue(person) : QJsonValue()},
                {"links", QJsonArray{}}};
    }

    // The library's answer to a getAuthorBooks request.
    QJsonObject page(const Fields &fields) const
    {
        const qint64 author = fields.value("id").toLongLong();
        const bool translated = fields.value("translatedBook") == "1";
        const Author counts = authors.value(author);
        const int count = translated ? counts.translated : counts.own;
        const int pageNumber = std::max(1, fields.value("page", "1").toInt());
        QJsonArray data;
        for (int i = (pageNumber - 1) * pageSize; i < count && i < pageNumber * pageSize; ++i)
            data.append(bookJson(author, translated, count - i));
        return {{"current_page", pageNumber}, {"data", data}, {"total", count}};
    }

    static QByteArray text(const QJsonObject &json) { return QJsonDocument(json).toJson(QJsonDocument::Compact); }

private:
    Reply answer(const HttpTestServer::Request &request)
    {
        if (request.path.endsWith("/getSections"))
            return Reply::json(text({{"sections", sections}, {"sliders", QJsonArray{}}}));
        if (request.path.endsWith("/getAuthors"))
            return Reply::json(text({{"total", authorObjects.size()}, {"current_page", 1}, {"data", authorObjects}}));
        if (!request.path.endsWith("/getAuthorBooks"))
            return Reply{404, {}, "{}", false};
        const Fields fields = fieldsOf(request);
        if (fault) {
            if (std::optional<Reply> reply = fault(fields))
                return *reply;
        }
        return Reply::json(text(page(fields)));
    }

    HttpTestServer &m_server;
};
