/*
 * Gives the registry the key and the factory for the shell's root object.
 */
#include "app/providers.h"

#include "app/my_app.h"
#include "core/registry/provider_registry.h"

MyApp *myAppProvider()
{
    return ProviderRegistry::instance().entry<MyApp>("myAppProvider", [] { return new MyApp(nullptr); });
}
