#pragma once

#include "core/json/json_read.h"
#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "features/books/book_records.h"
#include "support/coro.h"
#include "support/stand_in_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

// Books of the catalogue the program's client points at (the stand-in service in these tests),
// asked for the way the program asks.
namespace Catalogue {
// A book of the catalogue by its link name.
inline BookEntityPtr bookByLink(const QString &name)
{
    const ApiResponse answer = run(
        clientProvider()->post(QStringLiteral("findBookByLink"), FormFields{{QStringLiteral("deepLinkName"), name}}));
    if (answer.status != 200)
        return {};
    return BookModelToEntity::toEntity(BookModel::fromJson(JsonRead::parseObject(answer.body.toUtf8(), "book")));
}
// The first book of section 1's first pages that `wanted` accepts.
template <typename Wanted> BookEntityPtr findBook(Wanted wanted)
{
    for (int page = 1; page <= 8; ++page) {
        const ApiResponse answer = run(clientProvider()->post(
            QStringLiteral("getBooks"), FormFields{{QStringLiteral("section_id"), QStringLiteral("1")},
                                                   {QStringLiteral("page"), QString::number(page)}}));
        const QJsonArray books = JsonRead::parseObject(answer.body.toUtf8(), "page").value("data").toArray();
        for (const BookEntityPtr &book : booksFromJson(books)) {
            if (wanted(*book))
                return book;
        }
    }
    return {};
}

// A book of the catalogue by its id (every section is looked through).
inline BookEntityPtr bookById(qint64 id)
{
    const ApiResponse sections = run(clientProvider()->post(QStringLiteral("getSections")));
    for (const QJsonValue &section :
         JsonRead::parseObject(sections.body.toUtf8(), "sections").value("sections").toArray()) {
        const QString sectionId = QString::number(section.toObject().value("id").toInteger());
        for (int page = 1;; ++page) {
            const ApiResponse answer = run(clientProvider()->post(
                QStringLiteral("getBooks"), FormFields{{QStringLiteral("section_id"), sectionId},
                                                       {QStringLiteral("page"), QString::number(page)}}));
            const QJsonArray books = JsonRead::parseObject(answer.body.toUtf8(), "page").value("data").toArray();
            if (books.isEmpty())
                break;
            for (const BookEntityPtr &book : booksFromJson(books)) {
                if (book->id == id)
                    return book;
            }
        }
    }
    return {};
}
// Where a catalogue address's file lies under the service's files: "books/7.pdf" for
// http://…/files/books/7.pdf.
inline QString fileOf(const QString &url)
{
    const QString path = QUrl(url).path();
    return path.mid(path.indexOf(QStringLiteral("/files/")) + 7);
}
} // namespace Catalogue
