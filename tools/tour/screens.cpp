/*
 * Gathers the screens and required controls that static objects register before main runs, and
 * searches a window's items for pictures still loading and for controls that do not show.
 * Registering only stores a function; tourScreens calls it later, once main is running, and
 * attaches the controls by screen name. Both searches start above the content item where it has a
 * parent, so that popups are covered too.
 */
#include "screens.h"

#include "core/services/rounded_image.h"

#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

#include <algorithm>
#include <map>

namespace {
std::multimap<int, std::function<QList<TourScreen>()>> &lists()
{
    // Built on first use, so a static object can register whatever order the program's statics are
    // constructed in.
    static std::multimap<int, std::function<QList<TourScreen>()>> all;
    return all;
}

QHash<QString, QStringList> &controlLists()
{
    static QHash<QString, QStringList> all;
    return all;
}
} // namespace

TourControls::TourControls(std::initializer_list<std::pair<QString, QStringList>> controls)
{
    // Names add up: a second registration for the same screen extends its list instead of
    // replacing it.
    for (const auto &[screen, names] : controls)
        controlLists()[screen] += names;
}

TourScreenList::TourScreenList(int order, std::function<QList<TourScreen>()> screens)
{
    lists().emplace(order, std::move(screens));
}

namespace {
bool settled(QQuickItem *item)
{
    // Only Loading holds the screen back; a picture that failed counts as settled, or one broken
    // file would use up the whole wait.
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
    for (TourScreen &screen : all)
        screen.controls += controlLists().value(screen.name);
    return all;
}

namespace {
bool shown(QQuickItem *item)
{
    // opacity() is the item's own value, so an opaque item inside a fully transparent parent is
    // found hidden only by climbing.
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (!i->isVisible() || i->opacity() <= 0)
            return false;
    }
    return item->width() > 0 && item->height() > 0;
}

void collectShown(QQuickItem *item, QSet<QString> &names)
{
    if (!item->objectName().isEmpty() && shown(item))
        names.insert(item->objectName());
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collectShown(child, names);
}
} // namespace

QStringList missingControls(QQuickWindow *window, const QStringList &names)
{
    QQuickItem *root = window->contentItem();
    while (root->parentItem())
        root = root->parentItem();
    QSet<QString> present;
    collectShown(root, present);
    QStringList missing;
    for (const QString &name : names) {
        if (!present.contains(name))
            missing << name;
    }
    return missing;
}
