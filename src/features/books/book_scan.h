#pragma once

#include "features/books/book_records.h"

#include <QByteArrayView>

#include <optional>

// A page of books read from the answer's bytes straight into records (see JsonScan): the same
// records readBooksAnswer makes of the parsed answer, at about the cost of
// parsing it alone. Nothing when the bytes need the ordinary reader: anything but plain JSON,
// a key given twice, a value of another type than a book's, a list longer than the program
// takes (see ListLimits) — every answer the ordinary reader refuses, and the few odd ones it
// reads by its own rules.
namespace BookScan {
std::optional<BooksAnswer> readAnswer(QByteArrayView bytes, bool withPinned);
} // namespace BookScan
