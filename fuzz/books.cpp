// The answers of "getBooks" that the books pages read: a page of a section's books
// ({"data", "current_page", "total"}), the same with the section's pinned books
// ({"pinned": [...], "books": page}), and one book found by its link ("findBookByLink").
// bytes -> JSON object -> the repository's reader, as the program reads them; a refusal is a
// std::exception, which the caller turns into its error state. The books read are kept in the
// section's cache and must read back from it equal. The same bytes read straight into records
// (BookScan) must give what the ordinary reader gives, when they are read at all.

#include "support/book_checks.h"

#include "core/json/json_read.h"
#include "features/books/book_repository.h"
#include "features/books/book_scan.h"

namespace {
QList<BookModel> models(const std::optional<QList<BookEntityPtr>> &books)
{
    return books ? BookEntityToModel::toModels(*books) : QList<BookModel>{};
}

bool same(const BooksAnswer &a, const BooksAnswer &b)
{
    return a.currentPage == b.currentPage && a.total == b.total && a.pinned.has_value() == b.pinned.has_value() &&
           models(a.pinned) == models(b.pinned) && models(a.books) == models(b.books);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    std::optional<BooksAnswer> scanned[2];
    for (const bool withPinned : {false, true})
        scanned[withPinned] = BookScan::readAnswer(bytes, withPinned);
    QJsonObject answer;
    if (!Fuzz::read([&] { answer = JsonRead::parseObject(bytes, "getBooks"); })) {
        if (scanned[0] || scanned[1])
            Fuzz::broken("bytes the JSON parser refuses were read as books");
        return 0;
    }
    for (const bool withPinned : {false, true}) {
        const bool ordinaryRead = Fuzz::read([&] {
            const BooksAnswer read = readBooksAnswer(answer, withPinned);
            if (scanned[withPinned] && !same(*scanned[withPinned], read))
                Fuzz::broken("the books read from the bytes differ from those read from the document");
            if (withPinned != read.pinned.has_value())
                Fuzz::broken("pinned books read from an answer that was not asked for them");
            Fuzz::checkCachedBooks(read.books);
            if (read.pinned)
                Fuzz::checkCachedBooks(*read.pinned);
        });
        if (!ordinaryRead && scanned[withPinned])
            Fuzz::broken("an answer the ordinary reader refuses was read from its bytes");
    }
    // The book page opened by a link reads the answer as one book.
    Fuzz::read([&] { Fuzz::checkCachedBooks(QList<BookModel>{BookModel::fromJson(answer)}); });
    return 0;
}
