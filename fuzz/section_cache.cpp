// The cached lists of the sections ("cached_sections") and the slider pictures ("cached_sliders"):
// the stored text, whatever it holds, read back through the preferences store by both readers.
// A refused text throws std::exception, which the section notifier turns into its error state.
// What is read is written again and must read back the same.

#include "support/fuzz_target.h"

#include "core/services/local_cache.h"
#include "core/services/preferences_store.h"
#include "features/sections/section_records.h"

#include <exception>

namespace {
PreferencesStore &store()
{
    Fuzz::ensureApplication();
    static PreferencesStore *memory = new PreferencesStore(QStringLiteral(":memory:"));
    return *memory;
}

template <typename M> void readList(const QString &text)
{
    const QString key = QStringLiteral("cached_list");
    if (!store().setString(key, text))
        Fuzz::broken("the store refused a text");
    try {
        const QList<M> models = LocalCache::readModels<M>(store(), key);
        if (!LocalCache::storeModels(store(), key, models))
            Fuzz::broken("the store refused a list");
        if (LocalCache::readModels<M>(store(), key) != models)
            Fuzz::broken("a cached list does not read back as it was written");
    } catch (const std::exception &) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(Fuzz::bytes(data, size));
    readList<SectionModel>(text);
    readList<SliderModel>(text);
    return 0;
}
