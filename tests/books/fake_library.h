#pragma once

#include "support/http_test_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>
#include <functional>
#include <optional>

// A small library behind "getBooks" on a test server: sections of books with pinned ones,
// the four filters, search by part of the name, and pages of ten. Every request is recorded by
// the server; `fault` may answer a request in its place (a status, a dropped connection, a held
// answer).
struct FakeBook {
    qint64 id = 0;
    int section = 0;
    QString name;
    bool badini = false;
    bool booklet = false;
    int downloads = 0;
    bool pinned = false;
};

class FakeLibrary
{
public:
    using Fields = QMap<QString, QString>;
    using Reply = HttpTestServer::Reply;

    QList<FakeBook> books;
    // The answer's "sections" for getSections: {id, name, language, …} objects.
    QJsonArray sections;
    int pageSize = 10;
    // Answers a request instead of the library when it returns a reply.
    std::function<std::optional<Reply>(const Fields &fields, int requestNumber)> fault;

    explicit FakeLibrary(HttpTestServer &server) : m_server(server)
    {
        server.setHandler([this](const HttpTestServer::Request &request) { return answer(request); });
    }

    // `count` books in `section`, newest (highest id) first in answers; ids from `firstId`.
    // Every third is Badini, every fourth a booklet; the first `pinned` are pinned.
    void addSection(int section, int count, int firstId, int pinned = 0)
    {
        for (int i = 0; i < count; ++i) {
            FakeBook b;
            b.id = firstId + i;
            b.section = section;
            b.name = QStringLiteral("کتێبی %1").arg(b.id);
            b.badini = i % 3 == 0;
            b.booklet = i % 4 == 0;
            b.downloads = (i * 37) % 101;
            b.pinned = i < pinned;
            books.append(b);
        }
    }

    void addSectionRecord(int id, const QString &name, const QString &language)
    {
        sections.append(QJsonObject{{"id", id},
                                    {"name", name},
                                    {"language", language},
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

    // The fields of the requests to getBooks, in order.
    QList<Fields> requests() const
    {
        QList<Fields> list;
        for (const HttpTestServer::Request &request : m_server.requests()) {
            if (request.path.endsWith("/getBooks"))
                list.append(fieldsOf(request));
        }
        return list;
    }

    // Covers are asked of the same server, which has none (404): cards show their placeholder.
    QJsonObject bookJson(const FakeBook &b) const
    {
        const bool hasAuthor = b.id % 5 != 0;
        return {{"id", b.id},
                {"name", b.name},
                {"description", QStringLiteral("دەربارەی کتێبی %1").arg(b.id)},
                {"downloadNumber", b.downloads},
                {"onlineViews", 3},
                {"imageUrl", m_server.url(QStringLiteral("/covers/%1.png").arg(b.id)).toString()},
                {"language", "کوردی"},
                {"pageNumber", 100},
                {"deepLinkName", QStringLiteral("kteb-%1").arg(b.id)},
                {"bookType", b.booklet ? "نامیلکە" : "کتێب"},
                {"pinned", b.pinned ? 1 : 0},
                {"isBadini", b.badini ? 1 : 0},
                {"section_id", b.section},
                {"author_id", hasAuthor ? QJsonValue(2) : QJsonValue()},
                {"translator_id", QJsonValue()},
                {"created_at", "2024-03-05T09:07:00.000000Z"},
                {"author", hasAuthor ? QJsonValue(QJsonObject{{"id", 2}, {"name", "نووسەر"}}) : QJsonValue()},
                {"translator", QJsonValue()},
                {"links", QJsonArray{QJsonObject{{"id", b.id * 10}, {"link", m_server.url("/1.pdf").toString()}}}}};
    }

    // The answer the library gives for `fields`.
    QJsonObject page(const Fields &fields) const
    {
        const int section = fields.value("section_id").toInt();
        const auto flag = [&](const char *name) { return fields.value(QLatin1String(name)) == QLatin1String("1"); };
        QList<FakeBook> found;
        for (const FakeBook &b : books) {
            if (section > 0 && b.section != section)
                continue;
            if (flag("isBadini") && !b.badini)
                continue;
            if (flag("isBook") != flag("isNamilka") && b.booklet != flag("isNamilka"))
                continue;
            if (fields.contains("search") && !b.name.contains(fields.value("search"), Qt::CaseInsensitive))
                continue;
            found.append(b);
        }
        const bool byDownloads = flag("orderByDownloadNumber");
        std::stable_sort(found.begin(), found.end(), [byDownloads](const FakeBook &a, const FakeBook &b) {
            if (byDownloads && a.downloads != b.downloads)
                return a.downloads > b.downloads;
            return a.id > b.id;
        });
        const int pageNumber = std::max(1, fields.value("page", "1").toInt());
        QJsonArray data;
        for (qsizetype i = qsizetype(pageNumber - 1) * pageSize;
             i < found.size() && i < qsizetype(pageNumber) * pageSize; ++i)
            data.append(bookJson(found[i]));
        const QJsonObject books{{"current_page", pageNumber}, {"data", data}, {"total", found.size()}};
        if (!flag("pinned"))
            return books;
        QJsonArray pinned;
        for (const FakeBook &b : this->books) {
            if (b.pinned && (section <= 0 || b.section == section))
                pinned.append(bookJson(b));
        }
        return {{"pinned", pinned}, {"books", books}};
    }

private:
    Reply answer(const HttpTestServer::Request &request)
    {
        if (request.path.endsWith("/getSections"))
            return Reply::json(QJsonDocument(QJsonObject{{"sections", sections}, {"sliders", QJsonArray{}}})
                                   .toJson(QJsonDocument::Compact));
        if (!request.path.endsWith("/getBooks"))
            return Reply{404, {}, "{}", false};
        const Fields fields = fieldsOf(request);
        ++m_count;
        if (fault) {
            if (std::optional<Reply> reply = fault(fields, m_count))
                return *reply;
        }
        return Reply::json(QJsonDocument(page(fields)).toJson(QJsonDocument::Compact));
    }

    HttpTestServer &m_server;
    int m_count = 0;
};
