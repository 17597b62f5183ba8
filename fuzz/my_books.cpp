// The reader's library ("myBooks"): the stored text, whatever it holds, read record by record
// as the library's one reader (DatabaseHelper) reads the text the preferences store gives back.
// A refused library throws std::exception, which the data source turns into its error state.
// The records read are written again in the library's own form (written by hand, keys in their
// stored order) and must read back equal.

#include "support/fuzz_target.h"

#include "core/json/json_read.h"
#include "features/my_books/my_book_records.h"

namespace {
QList<MyBookModel> readLibrary(const QByteArray &text)
{
    QList<MyBookModel> books;
    for (const QJsonValue &element : JsonRead::parseArray(text, "myBooks"))
        books.append(MyBookModel::fromJson(JsonRead::toObject(element, "myBooks record")));
    return books;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<MyBookModel> books;
    if (!Fuzz::read([&] { books = readLibrary(QString::fromUtf8(Fuzz::bytes(data, size)).toUtf8()); }))
        return 0;
    QList<MyBookModel> back;
    try {
        back = readLibrary(MyBookModel::listToJsonText(books).toUtf8());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        Fuzz::broken("a library written by the program cannot be read back");
    }
    if (back != books)
        Fuzz::broken("a library does not read back as it was written");
    return 0;
}
