#include "app/providers.h"

#include "app/my_app.h"
#include "core/registry/provider_registry.h"

namespace {
ValueProvider *valueEntry(const char *name, const QVariant &initial)
{
    return ProviderRegistry::instance().entry<ValueProvider>(name, [&] { return new ValueProvider(initial); });
}
} // namespace

MyApp *myAppProvider()
{
    return ProviderRegistry::instance().entry<MyApp>("myAppProvider", [] { return new MyApp(nullptr); });
}

ValueProvider *pageIndexProvider()
{
    return valueEntry("pageIndexProvider", 0);
}
ValueProvider *secPdfProvider()
{
    return valueEntry("secPdfProvider", false);
}
ValueProvider *secPdfDarkProvider()
{
    return valueEntry("secPdfDarkProvider", false);
}
ValueProvider *allNotifProvider()
{
    return valueEntry("allNotifProvider", true);
}
ValueProvider *bookNotifProvider()
{
    return valueEntry("bookNotifProvider", true);
}
ValueProvider *postNotifProvider()
{
    return valueEntry("postNotifProvider", true);
}
