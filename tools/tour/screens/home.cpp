#include "../screens.h"

#include "core/services/preferences_store.h"
#include "features/sections/section_providers.h"

#include <QCoroTask>

namespace {
// The catalogue as an online run leaves it in the caches, for the offline screen.
void fillCaches()
{
    if (!preferencesProvider()->contains(QStringLiteral("cached_sections")))
        QCoro::waitFor(sectionNotifierProvider()->build());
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
        {QStringLiteral("home-offline"),
         QStringLiteral("the home tab offline, from the caches"),
         QString(),
         1200,
         fillCaches,
         {},
         {},
         {},
         true},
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
const TourControls controls{
    {"home", {"homeSlider", "homeSearch", "sectionCard", "themeButton", "tabBar"}},
    {"home-narrow", {"homeSlider", "homeSearch", "sectionCard", "themeButton", "tabBar"}},
    {"home-offline", {"homeSearch", "sectionCard", "themeButton"}},
    {"home-loading", {"homePlaceholder", "themeButton"}},
    {"home-error", {"homeNoData", "themeButton"}},
};
} // namespace
