#pragma once

#include "core/models/entity_list_model.h"

#include <QByteArray>
#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// The one JSON form of a catalogue book, shared by every answer that carries books (section
// lists, pinned books, searches, an author's books, new books, a book found by its link) and
// by the caches that keep books as JSON text.
//
// Reading: numbers are any JSON number cut toward zero (12.7 gives 12); a required key that
// is missing, null or of another type, or a "created_at" that is not an ISO-8601 date-time,
// throws std::runtime_error, and the whole list that held the book fails with it.

// One downloadable PDF volume: {"id", "link"}.
struct LinkModel {
    qint64 id = 0;
    QString link; // absolute address of the PDF

    static LinkModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const LinkModel &) const = default;
};

// An author or a translator as a book names them: {"id", "name"}.
struct SubAuthorModel {
    qint64 id = 0;
    QString name;

    static SubAuthorModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const SubAuthorModel &) const = default;
};

// A book as the service sends it and the caches keep it. Nineteen keys; "deepLinkName",
// "author_id", "translator_id", "author" and "translator" may be null or absent, every other
// key is required ("links" may be an empty list).
struct BookModel {
    qint64 id = 0;
    QString name;
    QString description;
    int downloadNumber = 0;
    int onlineViews = 0;
    QString imageUrl;
    QString language; // "کوردی", "عەرەبی" or "ئینگلیزی" (a key of the language tables)
    int pageNumber = 0;
    std::optional<QString> deepLinkName; // last segment of the book's web link
    QString bookType;                    // "کتێب" (a book) or "نامیلکە" (a booklet)
    int pinned = 0;                      // the service's pin mark; carried through, not read
    int isBadini = 0;                    // 1: written in the Badini dialect
    int sectionId = 0;                   // "section_id"
    std::optional<int> authorId;         // "author_id"
    std::optional<int> translatorId;     // "translator_id"
    QDateTime createdAt;                 // "created_at": UTC when the text had a zone, else local time
    int createdAtMicros = -1;            // its microseconds past the millisecond when written with six
                                         // fraction digits (0-999), else -1
    std::optional<SubAuthorModel> author;
    std::optional<SubAuthorModel> translator;
    QList<LinkModel> links; // volume order: the first volume first

    static BookModel fromJson(const QJsonObject &json);
    // Every element of `list` must be a book object.
    static QList<BookModel> listFromJson(const QJsonArray &list);
    // All nineteen keys, absent values as null.
    QJsonObject toJson() const;
    // `books` as one JSON array text whose objects keep the keys in their declared order
    // ("id", "name", …, "links"); the form the caches keep.
    static QByteArray listToJsonText(const QList<BookModel> &books);

    // Field by field; "created_at" must be the same instant with the same kind of zone.
    bool operator==(const BookModel &other) const;
};

// "created_at" as written: 2024-03-05T09:07:00.000Z for a UTC value, no zone for a local one;
// six fraction digits when `micros` (0-999) gives the microseconds past the millisecond.
QString bookTimeText(const QDateTime &time, int micros = -1);
// A cover's address as the service gave it, when it is an http or https address with a host;
// empty otherwise (the card then shows its placeholder picture).
QUrl bookCoverUrl(const QString &text);
// "created_at" as read; an invalid QDateTime when `text` is not an ISO-8601 date-time.
QDateTime parseBookTime(QStringView text);
// The microseconds past the millisecond of a "created_at" text with at least six fraction
// digits (0-999); -1 for any other.
int bookTimeMicros(QStringView text);

size_t qHash(const LinkModel &model, size_t seed = 0);
size_t qHash(const SubAuthorModel &model, size_t seed = 0);
size_t qHash(const BookModel &model, size_t seed = 0);
// "BookModel(id: 1, name: …, …)": every field in declared order.
QDebug operator<<(QDebug debug, const LinkModel &model);
QDebug operator<<(QDebug debug, const SubAuthorModel &model);
QDebug operator<<(QDebug debug, const BookModel &model);

// The records pages, cards and state holders use. A book is shared by std::shared_ptr between
// the list that loaded it and every card and page that shows it; only `downloadNumber`
// changes after construction (a finished download adds one in place, so every holder sees it).
struct LinkEntity {
    qint64 id = 0;
    QString link;
};

struct SubAuthorEntity {
    qint64 id = 0;
    QString name;
};

struct BookEntity {
    qint64 id = 0;
    QString name;
    QString description;
    int downloadNumber = 0;
    int onlineViews = 0;
    QString imageUrl;
    QString language;
    int pageNumber = 0;
    std::optional<QString> deepLinkName;
    QString bookType;
    int pinned = 0;
    int isBadini = 0;
    int sectionId = 0;
    std::optional<int> authorId;
    std::optional<int> translatorId;
    QDateTime createdAt;
    int createdAtMicros = -1;
    std::optional<SubAuthorEntity> author;
    std::optional<SubAuthorEntity> translator;
    QList<LinkEntity> links;
};

using BookEntityPtr = std::shared_ptr<BookEntity>;
Q_DECLARE_METATYPE(BookEntityPtr)

struct LinkModelToEntity {
    static LinkEntity toEntity(const LinkModel &model) { return {model.id, model.link}; }
};

struct LinkEntityToModel {
    static LinkModel toModel(const LinkEntity &entity) { return {entity.id, entity.link}; }
};

struct SubAuthorModelToEntity {
    static SubAuthorEntity toEntity(const SubAuthorModel &model) { return {model.id, model.name}; }
};

struct SubAuthorEntityToModel {
    static SubAuthorModel toModel(const SubAuthorEntity &entity) { return {entity.id, entity.name}; }
};

struct BookModelToEntity {
    static BookEntityPtr toEntity(const BookModel &model);
    static QList<BookEntityPtr> toEntities(const QList<BookModel> &models);
};

struct BookEntityToModel {
    static BookModel toModel(const BookEntity &entity);
    static QList<BookModel> toModels(const QList<BookEntityPtr> &entities);
};

// Books as cards show them, on every page that shows book cards. Roles: `entity` (the shared
// BookEntity, for the page a card opens), `bookId`, `name`, `description`, `cover` (the cover's
// address when it is a web address, else empty: the card then shows its placeholder picture),
// `sectionId`, `sectionName` (empty when the book's section is not in the loaded section list).
class BookListModel final : public EntityList<BookEntityPtr>
{
public:
    explicit BookListModel(QObject *parent = nullptr);

    // Makes the list equal to `books`: appends when `books` continues the list, else replaces it.
    void sync(const QList<BookEntityPtr> &books);

    // `text` when it is an http or https address with a host; empty otherwise.
    static QUrl coverUrl(const QString &text);
};

// Reads every element of `list` as a book and converts it; throws as BookModel::fromJson does.
QList<BookEntityPtr> booksFromJson(const QJsonArray &list);

// The query of a section's book list (or of a search). The filter sheet's flags, the free
// text and the page to ask for.
struct BookParams {
    QString search;                     // "" means none
    int sectionId = 0;                  // 0 means no section (every section)
    bool isBadini = false;              // only books in the Badini dialect
    bool isPinned = false;              // also ask for the pinned books (another answer shape)
    bool isNamilka = false;             // only booklets
    bool isBook = false;                // only books
    bool orderByDownloadNumber = false; // most downloaded first
    int nextPage = 0;                   // 0: the first page, sent without "page"

    // A search text or any of the four filter flags; `isPinned` and `nextPage` do not count.
    bool anyFilter() const { return !search.isEmpty() || isBadini || isBook || isNamilka || orderByDownloadNumber; }
    // This record's search, section and page with `other`'s four filter flags, never pinned.
    BookParams copyWithExceptKey(const BookParams &other) const
    {
        BookParams copy = *this;
        copy.isBadini = other.isBadini;
        copy.isNamilka = other.isNamilka;
        copy.isBook = other.isBook;
        copy.orderByDownloadNumber = other.orderByDownloadNumber;
        copy.isPinned = false;
        return copy;
    }
    bool operator==(const BookParams &) const = default;
};

// A page of books as the answers carry it ({"data", "current_page", "total"}), with the
// section's pinned books when they were asked for.
struct BooksAnswer {
    std::optional<QList<BookEntityPtr>> pinned; // only in an answer that was asked for them
    QList<BookEntityPtr> books;
    int currentPage = 1;
    int total = 0;
};

// The one reader of an answer of "getBooks", whichever page it is: the page object, or
// {"pinned": [...], "books": page} when `withPinned`. "current_page" counts as 1 and "total"
// as 0 when absent or null. Throws when it is of another shape.
BooksAnswer readBooksAnswer(const QJsonObject &answer, bool withPinned);
// The same from the answer's bytes, read straight into records where they allow it
// (BookScan, held to the reader above by its differential test), else parsed first; throws
// also when they are not a JSON object.
BooksAnswer readBooksAnswer(const QByteArray &bytes, bool withPinned);

// What a section's cache gives back: its books and its pinned books.
struct CacheReturnedParam {
    QList<BookModel> books;
    QList<BookModel> pins;
};

// A section's loaded list (or the search page's), with its query and its counters.
struct SectionBooks {
    QList<BookEntityPtr> books; // in answer order, later pages appended
    BookParams params;          // the applied filters and the page last applied
    QList<BookEntityPtr> pinned;
    int currentPage = 0; // the last page applied
    int total = 0;       // books the service counts for the query

    SectionBooks() = default;
    SectionBooks(QList<BookEntityPtr> books, int currentPage, BookParams params, int total)
        : books(std::move(books)), params(std::move(params)), currentPage(currentPage), total(total)
    {
    }
};
