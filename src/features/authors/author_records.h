#pragma once

#include "features/books/book_records.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A writer or translator as "getAuthors" sends them: {"id", "name", "about", "short_name"}.
// "about" may be null; every other key is required. Numbers with a fraction are cut to their
// whole part.
struct AuthorModel {
    qint64 id = 0;
    QString name;                 // the full name
    std::optional<QString> about; // a few words about them
    QString shortName;            // "short_name": the name shown on their page

    // Throws std::runtime_error when a required key is missing or a value has another type.
    static AuthorModel fromJson(const QJsonObject &json);
    // The four keys in that order, "about" as null when absent.
    QJsonObject toJson() const;
    bool operator==(const AuthorModel &) const = default;
};

// The author a page is opened for: a book's author or translator reference is enough.
struct AuthorEntity {
    qint64 id = 0;
    QString shortName;
};

struct AuthorModelToEntity {
    static AuthorEntity toEntity(const AuthorModel &model) { return {model.id, model.shortName}; }
};

// One paged list of an author's books (their own, or those they translated).
struct AuthorBookParams {
    int total = 0;       // books in the whole list, as the service last said; 0 before its first answer
    int currentPage = 0; // the last page applied; 0 before the first answer
    QList<BookEntityPtr> books;
};

// Both lists of one author.
struct AuthorParams {
    AuthorBookParams own;
    AuthorBookParams translate;

    AuthorBookParams &list(bool translated) { return translated ? translate : own; }
    const AuthorBookParams &list(bool translated) const { return translated ? translate : own; }
};

// What the two book requests ask for: the author and the page (0: the first, sent without a
// page number).
struct AuthorBooksParams {
    qint64 id = 0;
    int page = 0;
    bool operator==(const AuthorBooksParams &) const = default;
};

// A page of "getAuthorBooks": {"current_page", "total", "data": [books]}.
struct AuthorBooksAnswer {
    QList<BookEntityPtr> books;
    int currentPage = 0;
    int total = 0;

    // All three keys are required. Throws std::runtime_error otherwise, or when a book cannot
    // be read.
    static AuthorBooksAnswer fromJson(const QJsonObject &json);
};

// The "getAuthors" answer {"total", "current_page", "data": [authors]}: its authors. The two
// numbers must be there, though nothing uses them. Throws std::runtime_error otherwise.
QList<AuthorEntity> authorsFromJson(const QJsonObject &json);
