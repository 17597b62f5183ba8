/*
 * Lists the tour screens of the application's frame: its tabs, dialogs, message bar, placeholders
 * and picture gallery. Most entries carry a short script that calls Tool inside the running QML
 * window. The tab entries leave the script empty and set the shared page index from C++ instead.
 * The root entry does neither, so it does not choose a tab itself.
 */
#include "../screens.h"

#include "app/providers.h"

namespace {
// This is the source text of a JavaScript array, not a C++ list. It is pasted unquoted into the
// gallery script, and the paths use single quotes inside it.
const QString kGalleryLinks =
    QStringLiteral("['qrc:/assets/images/logo.png', 'qrc:/assets/images/kteb.png', 'qrc:/assets/images/check.png',"
                   " 'qrc:/assets/images/warning.png', 'qrc:/assets/images/cross.png']");

const QString kShimmerPage = QStringLiteral(R"(
    const page = Qt.createQmlObject(`
        import QtQuick
        import Tovrel
        Item {
            Column {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 16
                BackWidget { title: "چاوەڕوانبە" }
                Shimmer { one: true; cardHeight: 160; cardWidth: width; oneRadius: 10 }
                Shimmer { wrap: true; count: 6; cardWidth: 160; cardHeight: 90; margin: ({left: 5, right: 5, top: 5, bottom: 5}) }
                Shimmer { column: true; count: 3; cardHeight: 60; margin: ({top: 2, bottom: 2}) }
            }
        }`, Tool.stack, "shimmerPage")
    Tool.navigate(page)
)");
} // namespace

namespace {
QList<TourScreen> shellScreens()
{
    // Entries that stop early leave the remaining fields at their defaults. The gallery index
    // counts from zero, so 2 opens picture 3 of the 5 in kGalleryLinks. The tab lambdas capture
    // nothing and write 1, 2 or 3 to the page index, the same value 3 that selectSettingsTab uses.
    return {
        {QStringLiteral("root"), QStringLiteral("the frame with the tab bar"), QString()},
        {QStringLiteral("dialog-error"), QStringLiteral("a message dialog with the error picture"),
         QStringLiteral("Tool.quickDialog(qsTr('کێشەیەک ڕوویدا'), { error: true })")},
        {QStringLiteral("dialog-success"), QStringLiteral("a message dialog with the success picture"),
         QStringLiteral("Tool.quickDialog(qsTr('بە سەرکەوتووی دابەزی'), { success: true })")},
        {QStringLiteral("dialog-warning"), QStringLiteral("a question with the warning picture and two buttons"),
         QStringLiteral("Tool.quickDialog(qsTr('دڵنیایت لە سڕینەوەی ئەم کتێبە؟'), "
                        "{ warning: true, buttonCancel: true, btnOkText: qsTr('بەڵێ') })")},
        {QStringLiteral("dialog-plain"), QStringLiteral("a message dialog without picture"),
         QStringLiteral("Tool.quickDialog(qsTr('ئینتەرنێت بەردەست نیە'))")},
        {QStringLiteral("loading"), QStringLiteral("the loading dialog"), QStringLiteral("Tool.loadingDialog()")},
        {QStringLiteral("snackbar"), QStringLiteral("a message bar"),
         QStringLiteral("Tool.showSnackBar(qsTr('لینکەکە کۆپی کرا'))")},
        {QStringLiteral("shimmer"), QStringLiteral("placeholders while loading: one, wrap and column"), kShimmerPage,
         700},
        {QStringLiteral("gallery"), QStringLiteral("the gallery opened at picture 3 of 5"),
         QStringLiteral("Tool.showImageDialogList(%1, 2)").arg(kGalleryLinks)},
        {QStringLiteral("tab-mybooks"), QStringLiteral("the shell with the my-books tab selected"), QString(), 500,
         [] { pageIndexProvider()->setValue(1); }},
        {QStringLiteral("tab-posts"), QStringLiteral("the shell with the notifications tab selected"), QString(), 500,
         [] { pageIndexProvider()->setValue(2); }},
        {QStringLiteral("tab-settings"), QStringLiteral("the shell with the settings tab selected"), QString(), 500,
         [] { pageIndexProvider()->setValue(3); }},
    };
}

const TourScreenList registered(10, shellScreens);
// The keys repeat names from shellScreens, so renaming a screen means changing both places.
// Screens such as loading and gallery have no entry here.
const TourControls controls{
    {"root", {"bottomNavigation", "tabBar"}},     {"dialog-warning", {"okButton", "cancelButton"}},
    {"tab-mybooks", {"myBookPage", "tabBar"}},    {"tab-posts", {"postsPage", "tabBar"}},
    {"tab-settings", {"settingsPage", "tabBar"}},
};
} // namespace
