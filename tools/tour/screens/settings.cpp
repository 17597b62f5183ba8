/*
 * Lists the settings screens for the tour. Each entry pairs a name with a script and a setup
 * function, and the narrow ones add a window size. selectSettingsTab is the setup of every entry,
 * while the about and language entries also carry a script built by press. The constants at the
 * end hand over the list function and tie screen names to the objectNames of their controls.
 */
#include "../screens.h"

#include "app/providers.h"

namespace {
// Finds an item of the window by its objectName and presses it (a drop-down field opens).
QString press(const QString &objectName)
{
    // The search is depth-first, so the first match wins, and a name that is not found does
    // nothing. The name is pasted between double quotes without escaping, so it must not contain
    // one.
    return QStringLiteral(R"(
        function find(item, name) {
            if (item.objectName === name)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = find(children[i], name)
                if (found)
                    return found
            }
            return null
        }
        const target = find(root.contentItem, "%1")
        if (target && target.popup)
            target.popup.open()
        else if (target)
            target.clicked()
    )")
        .arg(objectName);
}

void selectSettingsTab()
{
    pageIndexProvider()->setValue(3);
}

QList<TourScreen> settingsScreens()
{
    // In the narrow entries the two {} hold the places of the readiness check and the service
    // flags, so that QSize lands in the size field.
    return {
        {QStringLiteral("settings"), QStringLiteral("the settings tab"), QString(), 600, selectSettingsTab},
        {QStringLiteral("settings-narrow"),
         QStringLiteral("the settings tab in a narrow window (400x800)"),
         QString(),
         600,
         selectSettingsTab,
         {},
         {},
         QSize(400, 800)},
        {QStringLiteral("settings-about"), QStringLiteral("the about sheet over the settings tab"),
         press(QStringLiteral("aboutButton")), 800, selectSettingsTab},
        {QStringLiteral("settings-about-narrow"),
         QStringLiteral("the about sheet in a narrow window (400x800)"),
         press(QStringLiteral("aboutButton")),
         800,
         selectSettingsTab,
         {},
         {},
         QSize(400, 800)},
        {QStringLiteral("settings-language"), QStringLiteral("the language field open on the settings tab"),
         press(QStringLiteral("languageField")), 600, selectSettingsTab},
    };
}

const TourScreenList registered(90, settingsScreens);
// Must stay above controls, which copies it: constants in one file are initialised in order of
// definition.
const QStringList kPanels{"hijriPanel",  "choicesPanel", "secondPdfSwitch", "pdfDarkSwitch", "socialLink0",
                          "socialLink1", "socialLink2",  "supportButton",   "aboutButton"};
const TourControls controls{
    {"settings", kPanels},
    {"settings-narrow", kPanels},
    {"settings-about", {"aboutContent", "aboutIntro"}},
    {"settings-about-narrow", {"aboutContent", "aboutIntro"}},
};
} // namespace
