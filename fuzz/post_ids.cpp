// The ids of the posts the reader reacted to ("reacts") and has seen ("views"): the stored text,
// whatever it holds, read through the preferences store by the posts' local data source (both
// keys are read the same way). Never throws: what is not a list gives no ids, and an element
// that is not a whole number is left out.

#include "support/fuzz_store.h"

#include "core/services/local_cache.h"
#include "features/posts/post_sources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(Fuzz::bytes(data, size));
    Fuzz::storeText(QStringLiteral("reacts"), text);
    static PostLocalDataSourceImpl *posts = new PostLocalDataSourceImpl(&Fuzz::memoryStore());
    const QList<int> ids = posts->reactedIds();
    QJsonArray list;
    Fuzz::read([&] { list = LocalCache::listOfText(text, QStringLiteral("reacts")); });
    if (ids.size() > list.size())
        Fuzz::broken("more post ids than the list holds");
    if (!ids.isEmpty())
        posts->storeReactedIds(ids);
    if (!ids.isEmpty() && posts->reactedIds() != ids)
        Fuzz::broken("the ids do not read back as they were written");
    return 0;
}
