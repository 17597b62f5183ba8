#include "../screens.h"

#include "core/network/network_info.h"
#include "core/network/network_providers.h"
#include "core/registry/provider_registry.h"
#include "core/services/preferences_store.h"
#include "features/sections/section_providers.h"

#include <QCoroTask>

namespace {
// The home page offline: the catalogue as the last online run left it in the caches.
void goOfflineWithCaches()
{
    if (!preferencesProvider()->contains(QStringLiteral("cached_sections"))) {
        QCoro::waitFor(sectionNotifierProvider()->build());
        ProviderRegistry::reset();
    }
    setConnectivityProbeForTests(std::make_unique<FixedConnectivityProbe>(), false);
}

QList<TourScreen> homeScreens()
{
    return {
        {QStringLiteral("home"), QStringLiteral("the home tab with the catalogue"), QString(), 1200},
        {QStringLiteral("home-narrow"),
         QStringLiteral("the home tab in a narrow window (400x800)"),
         QString(),
         1200,
         {},
         {},
         {},
         QSize(400, 800)},
        {QStringLiteral("home-offline"), QStringLiteral("the home tab offline, from the caches"), QString(), 1200,
         goOfflineWithCaches},
        {QStringLiteral("home-loading"),
         QStringLiteral("the home tab while the sections load"),
         QString(),
         800,
         {},
         {},
         {QStringLiteral("--delay"), QStringLiteral("getSections=60000")}},
        {QStringLiteral("home-error"),
         QStringLiteral("the home tab when the sections cannot be loaded"),
         QString(),
         800,
         {},
         {},
         {QStringLiteral("--fail"), QStringLiteral("getSections=500")}},
    };
}

const TourScreenList registered(20, homeScreens);
} // namespace
