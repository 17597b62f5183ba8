// The answers of "getBooks" that the books pages read: a page of a section's books
// ({"data", "current_page", "total"}), the same with the section's pinned books
// ({"pinned": [...], "books": page}), and one book found by its link ("findBookByLink").
// bytes -> JSON object -> the repository's reader, as the program reads them; a refusal is a
// std::exception, which the caller turns into its error state. The books read are kept in the
// section's cache and must read back from it equal.

#include "support/book_checks.h"

#include "core/json/json_read.h"
#include "features/books/book_repository.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QJsonObject answer;
    if (!Fuzz::read([&] { answer = JsonRead::parseObject(Fuzz::bytes(data, size), "getBooks"); }))
        return 0;
    for (const bool withPinned : {false, true}) {
        Fuzz::read([&] {
            const BooksAnswer read = BookRepositoryImpl::readAnswer(answer, withPinned);
            if (withPinned != read.pinned.has_value())
                Fuzz::broken("pinned books read from an answer that was not asked for them");
            Fuzz::checkCachedBooks(read.books);
            if (read.pinned)
                Fuzz::checkCachedBooks(*read.pinned);
        });
    }
    // The book page opened by a link reads the answer as one book.
    Fuzz::read([&] { Fuzz::checkCachedBooks(QList<BookModel>{BookModel::fromJson(answer)}); });
    return 0;
}
