#include "app/providers.h"

#include "app/my_app.h"
#include "core/services/language.h"
#include "core/services/paths.h"
#include "core/services/preferences_store.h"

#include <memory>

namespace {
std::unique_ptr<ProviderRegistry> &registrySlot()
{
    static std::unique_ptr<ProviderRegistry> slot;
    return slot;
}

ValueProvider *valueEntry(const char *name, const QVariant &initial)
{
    return ProviderRegistry::instance().entry<ValueProvider>(name, [&] { return new ValueProvider(initial); });
}
} // namespace

ProviderRegistry &ProviderRegistry::instance()
{
    auto &slot = registrySlot();
    if (!slot)
        slot.reset(new ProviderRegistry);
    return *slot;
}

void ProviderRegistry::reset()
{
    registrySlot().reset();
}

PreferencesStore *preferencesProvider()
{
    return ProviderRegistry::instance().entry<PreferencesStore>(
        "preferencesProvider", [] { return new PreferencesStore(Paths::preferencesFile()); });
}

LanguageController *languageProvider()
{
    return ProviderRegistry::instance().entry<LanguageController>("languageProvider",
                                                                  [] { return new LanguageController(nullptr); });
}

MyApp *myAppProvider()
{
    return ProviderRegistry::instance().entry<MyApp>("myAppProvider", [] { return new MyApp(nullptr); });
}

ValueProvider *pageIndexProvider() { return valueEntry("pageIndexProvider", 0); }
ValueProvider *secPdfProvider() { return valueEntry("secPdfProvider", false); }
ValueProvider *secPdfDarkProvider() { return valueEntry("secPdfDarkProvider", false); }
ValueProvider *allNotifProvider() { return valueEntry("allNotifProvider", true); }
ValueProvider *bookNotifProvider() { return valueEntry("bookNotifProvider", true); }
ValueProvider *postNotifProvider() { return valueEntry("postNotifProvider", true); }
