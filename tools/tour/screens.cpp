#include "screens.h"

#include "app/providers.h"
#include "core/network/network_info.h"
#include "core/network/network_providers.h"
#include "core/services/preferences_store.h"
#include "core/services/rounded_image.h"
#include "features/sections/presentation/section_notifier.h"
#include "features/sections/section_providers.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
const QString kGalleryLinks = QStringLiteral(
    "['qrc:/assets/images/logo.png', 'qrc:/assets/images/kteb.png', 'qrc:/assets/images/check.png',"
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
        }`, root, "shimmerPage")
    Tool.navigate(page)
)");
} // namespace

namespace {
bool settled(QQuickItem *item)
{
    if (auto *rounded = qobject_cast<RoundedImage *>(item); rounded && rounded->status() == RoundedImage::Loading)
        return false;
    // Qt Quick's own Image: status 2 is Loading.
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 2)
        return false;
    const auto children = item->childItems();
    return std::all_of(children.begin(), children.end(), settled);
}

// The home page offline: the catalogue as the last online run left it in the caches.
void goOfflineWithCaches()
{
    if (!preferencesProvider()->contains(QStringLiteral("cached_sections"))) {
        QCoro::waitFor(sectionNotifierProvider()->build());
        ProviderRegistry::reset();
    }
    setConnectivityProbeForTests(std::make_unique<FixedConnectivityProbe>(), false);
}
} // namespace

bool picturesSettled(QQuickWindow *window)
{
    return settled(window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem());
}

QList<TourScreen> tourScreens()
{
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
        {QStringLiteral("home"), QStringLiteral("the home tab with the catalogue"), QString(), 1200},
        {QStringLiteral("home-narrow"), QStringLiteral("the home tab in a narrow window (400x800)"), QString(), 1200,
         {}, {}, {}, QSize(400, 800)},
        {QStringLiteral("home-offline"), QStringLiteral("the home tab offline, from the caches"), QString(), 1200,
         goOfflineWithCaches},
        {QStringLiteral("home-loading"), QStringLiteral("the home tab while the sections load"), QString(), 800,
         {}, {}, {QStringLiteral("--delay"), QStringLiteral("getSections=60000")}},
        {QStringLiteral("home-error"), QStringLiteral("the home tab when the sections cannot be loaded"), QString(),
         800, {}, {}, {QStringLiteral("--fail"), QStringLiteral("getSections=500")}},
    };
}
