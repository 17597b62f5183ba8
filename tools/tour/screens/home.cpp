/*
 * Describes the home tab in its different states: loaded, narrow, offline, loading, failed and
 * with keyboard focus. Most of these need no script, as the state comes from the arguments, the
 * window size or the caches. The two focus screens use focusScript, which polls the page until the
 * wanted control exists. The offline screen depends on fillCaches, which loads the sections once
 * and leaves them for later runs.
 */
#include "../screens.h"

#include "core/services/preferences_store.h"
#include "features/sections/section_providers.h"

#include <QCoroTask>

namespace {
// Gives the keyboard's focus, as Tab would, to the first control of the home page that `pick`
// (a QML function of an item) chooses, once the section cards are there.
QString focusScript(const QString &pick)
{
    // The timer tries again every 100 ms and stops at the first match, since the cards do not
    // exist until the sections have loaded. The search goes depth first, so the earliest visible
    // match in the item tree wins. The reason passed to forceActiveFocus matters: Qt Quick
    // controls show their keyboard focus for a Tab reason, not for a plain focus change.
    return QStringLiteral(R"(
    const pick = %1
    function find(item) {
        if (item.visible && pick(item)) return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i])
            if (found) return found
        }
        return null
    }
    const timer = Qt.createQmlObject('import QtQuick; Timer { interval: 100; repeat: true }', root)
    timer.triggered.connect(function () {
        const target = find(root.contentItem)
        if (!target) return
        timer.stop()
        target.forceActiveFocus(Qt.TabFocusReason)
    })
    timer.start()
)")
        .arg(pick);
}

// The catalogue as an online run leaves it in the caches, for the offline screen.
void fillCaches()
{
    // With the sections already in the preferences nothing is requested. Otherwise the call waits
    // for the load to end, so that the cache is written before the screen needs it.
    if (!preferencesProvider()->contains(QStringLiteral("cached_sections")))
        QCoro::waitFor(sectionNotifierProvider()->build());
}

QList<TourScreen> homeScreens()
{
    // The members are given by position, so the empty braces keep the later ones, such as the
    // window size, in their places. For the card, `pick` accepts the focusable child and not the
    // card itself, which is why it tests the parent's objectName and indexInGroup.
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
        {QStringLiteral("home-focus-card"), QStringLiteral("the home tab with the keyboard's focus on a section card"),
         focusScript(QStringLiteral("item => item.activeFocusOnTab && item.parent && item.parent.objectName === "
                                    "'sectionCard' && item.parent.indexInGroup === 1")),
         1500},
        {QStringLiteral("home-focus-button"),
         QStringLiteral("the home tab with the keyboard's focus on the theme button"),
         focusScript(QStringLiteral("item => item.objectName === 'themeButton'")), 1500},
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
// The focus screens list focusRing beside the control that gets the focus. The loading and error
// screens name what takes the place of the section cards.
const TourControls controls{
    {"home", {"homeSlider", "homeSearch", "sectionCard", "themeButton", "tabBar"}},
    {"home-narrow", {"homeSlider", "homeSearch", "sectionCard", "themeButton", "tabBar"}},
    {"home-offline", {"homeSearch", "sectionCard", "themeButton"}},
    {"home-loading", {"homePlaceholder", "themeButton"}},
    {"home-focus-card", {"sectionCard", "focusRing"}},
    {"home-focus-button", {"themeButton", "focusRing"}},
    {"home-error", {"homeNoData", "themeButton"}},
};
} // namespace
