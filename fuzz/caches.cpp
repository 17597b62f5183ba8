// The cached lists the feature pages read when the machine is offline: the stored text,
// whatever it holds, read by each reader of a list of records ("cached_books<section id>" and
// its "Pins", "cached_new_books", "cached_posts", "supports", "chats<ticket id>"), as the local
// data sources read the text the preferences store gives back. A refused list throws
// std::exception, which each caller turns into its error state; what is read must read back
// from the form the program writes equal.
// The store itself stays out of the runs: each of its statements costs more than all the
// readers together (post_ids goes through it).

#include "support/book_checks.h"

#include "core/services/local_cache.h"
#include "features/posts/post_records.h"
#include "features/support/support_records.h"

namespace {
template <typename M> void readModels(const QJsonArray &list, const char *key)
{
    Fuzz::read([&] { Fuzz::checkCachedForm(LocalCache::modelsOfList<M>(list, QString::fromLatin1(key)), key); });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QJsonArray list;
    if (!Fuzz::read([&] {
            list = LocalCache::listOfText(QString::fromUtf8(Fuzz::bytes(data, size)), QStringLiteral("cached"));
        }))
        return 0;
    Fuzz::read(
        [&] { Fuzz::checkCachedBooks(LocalCache::modelsOfList<BookModel>(list, QStringLiteral("cached_books1"))); });
    Fuzz::read([&] { Fuzz::checkCachedBooks(BookModel::listFromJson(list)); }); // "cached_new_books"
    readModels<PostModel>(list, "cached_posts");
    readModels<SupportModel>(list, "supports");
    readModels<ChatModel>(list, "chats1");
    return 0;
}
