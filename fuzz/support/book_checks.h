#pragma once

// The check the targets that read books share: books are kept in the caches ("cached_books<id>",
// "cached_books<id>Pins", "cached_new_books") as BookModel::listToJsonText writes them, and must
// read back from that text equal.

#include "fuzz_target.h"

#include "features/books/book_records.h"

namespace Fuzz {

inline void checkCachedBooks(const QList<BookModel> &books)
{
    QList<BookModel> back;
    try {
        back = BookModel::listFromJson(cachedArray(BookModel::listToJsonText(books)));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        broken("kept books cannot be read back");
    }
    if (back != books)
        broken("kept books do not read back as they were written");
}

inline void checkCachedBooks(const QList<BookEntityPtr> &books)
{
    checkCachedBooks(BookEntityToModel::toModels(books));
}

} // namespace Fuzz
