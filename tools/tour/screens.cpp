#include "screens.h"

#include "core/services/rounded_image.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <map>

namespace {
std::multimap<int, std::function<QList<TourScreen>()>> &lists()
{
    static std::multimap<int, std::function<QList<TourScreen>()>> all;
    return all;
}
} // namespace

TourScreenList::TourScreenList(int order, std::function<QList<TourScreen>()> screens)
{
    lists().emplace(order, std::move(screens));
}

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

} // namespace

bool picturesSettled(QQuickWindow *window)
{
    return settled(window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem());
}

QList<TourScreen> tourScreens()
{
    QList<TourScreen> all;
    for (const auto &[order, screens] : lists())
        all += screens();
    return all;
}
