// The answers the authors pages read: the list of authors ("getAuthors") and a page of an
// author's own or translated books ("getAuthorBooks"). bytes -> JSON object -> the reader, as
// the repository reads them; a refusal is a std::exception, which the notifier turns into its
// error state. What is read must be whole: every author and book of the list, in order.

#include "support/book_checks.h"

#include "core/json/json_read.h"
#include "features/authors/author_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QJsonObject answer;
    if (!Fuzz::read([&] { answer = JsonRead::parseObject(Fuzz::bytes(data, size), "getAuthors"); }))
        return 0;
    Fuzz::read([&] {
        const QList<AuthorEntity> authors = authorsFromJson(answer);
        const QJsonArray list = answer.value(QLatin1StringView("data")).toArray();
        if (authors.size() != list.size())
            Fuzz::broken("an author list lost or gained an author");
        for (qsizetype i = 0; i < authors.size(); ++i) {
            const AuthorModel model = AuthorModel::fromJson(list.at(i).toObject());
            if (model.id != authors.at(i).id || model.shortName != authors.at(i).shortName)
                Fuzz::broken("an author is not the one of the answer");
            if (!(AuthorModel::fromJson(model.toJson()) == model))
                Fuzz::broken("an author does not read back as it was written");
        }
    });
    Fuzz::read([&] {
        const AuthorBooksAnswer page = AuthorBooksAnswer::fromJson(answer);
        if (page.books.size() != answer.value(QLatin1StringView("data")).toArray().size())
            Fuzz::broken("a page of an author's books lost or gained a book");
        Fuzz::checkCachedBooks(page.books);
    });
    return 0;
}
