#pragma once

#include <QLatin1StringView>

#include <array>

// The keys of a catalogue book and of the answers that carry books, listed once. Both readers
// of a book (the reader of a parsed answer in book_records.cpp and the fast reader of an
// answer's bytes in book_scan.cpp) and the writer of the caches' text find a book's fields
// through `BookFields::visit`, so a field added here and there is read on every page alike.
//
// Adding a field: its key to `Key` and `kKeys`, its member to BookModel and BookEntity, its
// case to `visit`; the readers then read it by the member's type: a std::optional member may
// be null or absent, any other is required.
namespace BookFields {

// In the order the service and the caches write them.
enum Key {
    Id,
    Name,
    Description,
    DownloadNumber,
    OnlineViews,
    ImageUrl,
    Language,
    PageNumber,
    DeepLinkName,
    BookType,
    Pinned,
    IsBadini,
    SectionId,
    AuthorId,
    TranslatorId,
    CreatedAt,
    Author,
    Translator,
    Links,
};
inline constexpr int kCount = Links + 1;

struct KeyName {
    Key key;
    QLatin1StringView name;
};
inline constexpr std::array<KeyName, kCount> kKeys{{
    {Id, QLatin1StringView("id")},
    {Name, QLatin1StringView("name")},
    {Description, QLatin1StringView("description")},
    {DownloadNumber, QLatin1StringView("downloadNumber")},
    {OnlineViews, QLatin1StringView("onlineViews")},
    {ImageUrl, QLatin1StringView("imageUrl")},
    {Language, QLatin1StringView("language")},
    {PageNumber, QLatin1StringView("pageNumber")},
    {DeepLinkName, QLatin1StringView("deepLinkName")},
    {BookType, QLatin1StringView("bookType")},
    {Pinned, QLatin1StringView("pinned")},
    {IsBadini, QLatin1StringView("isBadini")},
    {SectionId, QLatin1StringView("section_id")},
    {AuthorId, QLatin1StringView("author_id")},
    {TranslatorId, QLatin1StringView("translator_id")},
    {CreatedAt, QLatin1StringView("created_at")},
    {Author, QLatin1StringView("author")},
    {Translator, QLatin1StringView("translator")},
    {Links, QLatin1StringView("links")},
}};
static_assert([] {
    for (int k = 0; k < kCount; ++k)
        if (kKeys[k].key != k)
            return false;
    return true;
}());

constexpr QLatin1StringView name(Key key)
{
    return kKeys[key].name;
}

// A volume's link and an author or translator: {"id", "link"} and {"id", "name"}.
inline constexpr QLatin1StringView kPairId("id");
inline constexpr QLatin1StringView kLink("link");
inline constexpr QLatin1StringView kPersonName("name");

// A page of books {"data", "current_page", "total"}, and {"pinned", "books": page} when the
// pinned books were asked for.
inline constexpr QLatin1StringView kData("data");
inline constexpr QLatin1StringView kCurrentPage("current_page");
inline constexpr QLatin1StringView kTotal("total");
inline constexpr QLatin1StringView kPinnedBooks("pinned");
inline constexpr QLatin1StringView kPage("books");

// Hands the member of `book` (a BookModel or a BookEntity, const or not) that holds `key` to
// `field`: `field(member)`, or `field.time(createdAt, createdAtMicros)` for "created_at".
template <typename Book, typename Field> void visit(Book &book, Key key, Field &field)
{
    switch (key) {
    case Id:
        return field(book.id);
    case Name:
        return field(book.name);
    case Description:
        return field(book.description);
    case DownloadNumber:
        return field(book.downloadNumber);
    case OnlineViews:
        return field(book.onlineViews);
    case ImageUrl:
        return field(book.imageUrl);
    case Language:
        return field(book.language);
    case PageNumber:
        return field(book.pageNumber);
    case DeepLinkName:
        return field(book.deepLinkName);
    case BookType:
        return field(book.bookType);
    case Pinned:
        return field(book.pinned);
    case IsBadini:
        return field(book.isBadini);
    case SectionId:
        return field(book.sectionId);
    case AuthorId:
        return field(book.authorId);
    case TranslatorId:
        return field(book.translatorId);
    case CreatedAt:
        return field.time(book.createdAt, book.createdAtMicros);
    case Author:
        return field(book.author);
    case Translator:
        return field(book.translator);
    case Links:
        return field(book.links);
    }
}

} // namespace BookFields
