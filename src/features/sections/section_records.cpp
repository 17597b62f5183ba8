/*
 * Maps sections and slider pictures to and from JSON. Reading goes through JsonRead, which is
 * given the record's name along with the key, and toJson() writes under the same keys that
 * fromJson() reads.
 */
#include "features/sections/section_records.h"

#include "core/json/json_read.h"

namespace {
constexpr QLatin1StringView kId("id");
constexpr QLatin1StringView kName("name");
constexpr QLatin1StringView kLanguage("language");
constexpr QLatin1StringView kLocked("locked");
constexpr QLatin1StringView kOrderSection("orderSection");
constexpr QLatin1StringView kBooksCount("books_count");
constexpr QLatin1StringView kLink("link");
} // namespace

SectionModel SectionModel::fromJson(const QJsonObject &json)
{
    constexpr const char *record = "section";
    // "locked" is compared as a 64-bit number, so 4294967297 is not cut down to 1 and gives false.
    return {
        .id = JsonRead::intAt(json, kId, record),
        .name = JsonRead::textAt(json, kName, record),
        .language = JsonRead::textAt(json, kLanguage, record),
        .locked = JsonRead::int64At(json, kLocked, record) == 1,
        .orderSection = JsonRead::intAt(json, kOrderSection, record),
        .booksCount = JsonRead::intAt(json, kBooksCount, record),
    };
}

QJsonObject SectionModel::toJson() const
{
    // "locked" goes out as 1 or 0 and not as a JSON bool, because fromJson() reads a number there.
    return {
        {kId, id},
        {kName, name},
        {kLanguage, language},
        {kLocked, locked ? 1 : 0},
        {kOrderSection, orderSection},
        {kBooksCount, booksCount},
    };
}

SliderModel SliderModel::fromJson(const QJsonObject &json)
{
    return {JsonRead::textAt(json, kLink, "slider")};
}

QJsonObject SliderModel::toJson() const
{
    return {{kLink, link}};
}
