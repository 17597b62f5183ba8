// The cached lists of the sections ("cached_sections") and the slider pictures ("cached_sliders"):
// the stored text, whatever it holds, read by both readers as the local data source reads the
// text the preferences store gives back. A refused text throws std::exception, which the section
// notifier turns into its error state. What is read must read back from the form the program
// writes equal. (The store stays out of the runs: see caches.cpp.)

#include "support/fuzz_target.h"

#include "core/services/local_cache.h"
#include "features/sections/section_records.h"

namespace {
template <typename M> void readList(const QJsonArray &list, const char *key)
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
    readList<SectionModel>(list, "cached_sections");
    readList<SliderModel>(list, "cached_sliders");
    return 0;
}
