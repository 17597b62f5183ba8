/*
 * Converts the JSON of authors and of their book pages to and from the records used by the
 * feature. Reading is strict: a bad value throws out of the whole conversion, so callers get a
 * complete record or none.
 */
#include "features/authors/author_records.h"

#include "core/json/json_read.h"
#include "core/json/list_limits.h"

#include <QJsonArray>

namespace {
// Reading and writing share these keys, so the two directions cannot drift apart.
constexpr QLatin1StringView kId("id");
constexpr QLatin1StringView kName("name");
constexpr QLatin1StringView kAbout("about");
constexpr QLatin1StringView kShortName("short_name");
constexpr QLatin1StringView kData("data");
constexpr QLatin1StringView kTotal("total");
constexpr QLatin1StringView kCurrentPage("current_page");
} // namespace

AuthorModel AuthorModel::fromJson(const QJsonObject &json)
{
    constexpr const char *record = "author";
    // The fields are read in this order, so with several bad keys the first one throws.
    return {
        .id = JsonRead::int64At(json, kId, record),
        .name = JsonRead::textAt(json, kName, record),
        .about = JsonRead::optionalTextAt(json, kAbout, record),
        .shortName = JsonRead::textAt(json, kShortName, record),
    };
}

QJsonObject AuthorModel::toJson() const
{
    // An absent text is written as null rather than left out, so the object has the same four keys
    // for each author.
    return {
        {kId, id},
        {kName, name},
        {kAbout, about ? QJsonValue(*about) : QJsonValue()},
        {kShortName, shortName},
    };
}

AuthorBooksAnswer AuthorBooksAnswer::fromJson(const QJsonObject &json)
{
    constexpr const char *record = "getAuthorBooks";
    AuthorBooksAnswer answer;
    answer.currentPage = JsonRead::intAt(json, kCurrentPage, record);
    answer.total = JsonRead::intAt(json, kTotal, record);
    // The list passes through the limit before any book is converted. The total stays as sent, so
    // it can exceed the number of books.
    answer.books =
        booksFromJson(ListLimits::firstOf(JsonRead::arrayAt(json, kData, record), ListLimits::kBooks, record));
    return answer;
}

QList<AuthorEntity> authorsFromJson(const QJsonObject &json)
{
    constexpr const char *record = "getAuthors";
    JsonRead::intAt(json, kTotal, record);
    JsonRead::intAt(json, kCurrentPage, record);
    // Each entry is read as a full AuthorModel, so one author without a name fails the whole list,
    // though only the id and short name are kept.
    QList<AuthorEntity> authors;
    for (const QJsonValue &author :
         ListLimits::firstOf(JsonRead::arrayAt(json, kData, record), ListLimits::kAuthors, record))
        authors.append(AuthorModelToEntity::toEntity(AuthorModel::fromJson(JsonRead::toObject(author, "an author"))));
    return authors;
}
