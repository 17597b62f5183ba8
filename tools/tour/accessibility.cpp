#include "accessibility.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {
// Roles a reader acts on; an object with one of them, or with actions of its own, does something.
bool actionRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::Link:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::EditableText:
        return true;
    default:
        return false;
    }
}

bool doesSomething(QAccessibleInterface *iface)
{
    // A scroll bar says nothing more with a name: a reader announces it by its role.
    if (iface->role() == QAccessible::ScrollBar)
        return false;
    if (actionRole(iface->role()))
        return true;
    QAccessibleActionInterface *actions = iface->actionInterface();
    return actions && !actions->actionNames().isEmpty();
}

// What a reader hears as the object's name. Offscreen, a control learns that the accessibility
// layer is active only after its text was set (see wakeControls), so Qt has not yet made a
// button's text its name, as it does when a bridge is there from the start: the text stands in.
QString nameOf(QAccessibleInterface *iface)
{
    const QString name = iface->text(QAccessible::Name).trimmed();
    if (!name.isEmpty())
        return name;
    QObject *object = iface->object();
    if (object && object->inherits("QQuickAbstractButton"))
        return object->property("text").toString().trimmed();
    return name;
}

QString describe(QAccessibleInterface *iface)
{
    QObject *object = iface->object();
    QString what = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?");
    if (object && !object->objectName().isEmpty())
        what += QLatin1Char('"') + object->objectName() + QLatin1Char('"');
    return what;
}

bool shown(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (!i->isVisible() || i->opacity() <= 0)
            return false;
    }
    return item->width() > 0 && item->height() > 0;
}

void walkTree(QAccessibleInterface *iface, AccessibilityReport &report, QSet<QObject *> &seen, int depth)
{
    if (!iface || !iface->isValid() || depth > 200)
        return;
    if (iface->state().invisible)
        return;
    if (QObject *object = iface->object())
        seen.insert(object);
    if (doesSomething(iface)) {
        if (nameOf(iface).isEmpty())
            report.problems << describe(iface) + QStringLiteral(": does something and has no name");
        else
            ++report.namedActions;
    }
    for (int i = 0; i < iface->childCount(); ++i)
        walkTree(iface->child(i), report, seen, depth + 1);
}

// Cards stand for what they show; a reader hears their text as their name.
const QRegularExpression kCard(QStringLiteral("^(section|book|pinnedBook|newBook|post|myBook)Card$"));

// The accessible object that stands for `item`: its own, or its nearest ancestor's.
QAccessibleInterface *standIn(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(i))
            return iface;
    }
    return nullptr;
}

// The card itself, or the first object in the tree inside it, has a name.
bool readsItsText(QQuickItem *card, const QSet<QObject *> &seen)
{
    if (seen.contains(card)) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(card);
        return iface && !nameOf(iface).isEmpty();
    }
    const auto children = card->childItems();
    return std::any_of(children.begin(), children.end(),
                       [&](QQuickItem *child) { return shown(child) && readsItsText(child, seen); });
}

// A text's words as a reader hears them: without markup, one space between words.
QString words(const QString &text)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString plain = text;
    plain.remove(tags);
    plain.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    plain.replace(QChar(0x2028), QLatin1Char(' '));
    return plain.replace(spaces, QStringLiteral(" ")).trimmed();
}

// A visible text is in the tree: as an object of its own with its words, or within the name or
// description of the object it belongs to: one at or above it, or one beside it in the item that
// holds them both (a card's press area), up to a few levels up.
bool textInTree(QQuickItem *text, const QSet<QObject *> &seen)
{
    const QString said = words(text->property("text").toString());
    if (said.isEmpty())
        return true;
    QQuickItem *holder = text;
    for (int level = 0; holder && level < 4; ++level, holder = holder->parentItem()) {
        for (QObject *object : seen) {
            auto *item = qobject_cast<QQuickItem *>(object);
            if (!item || (item != holder && !holder->isAncestorOf(item) && !item->isAncestorOf(text)))
                continue;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
            if (!iface)
                continue;
            const QString heard = words(nameOf(iface) + QLatin1Char(' ') + iface->text(QAccessible::Description) +
                                        QLatin1Char(' ') + iface->text(QAccessible::Value));
            if (heard.contains(said))
                return true;
        }
    }
    return false;
}

// Some of the item lies inside the window.
bool onScreen(QQuickItem *item)
{
    const QRectF place = item->mapRectToScene(item->boundingRect());
    const QQuickWindow *window = item->window();
    return window && place.intersects(QRectF(0, 0, window->width(), window->height()));
}

void walkItems(QQuickItem *item, AccessibilityReport &report, const QSet<QObject *> &seen)
{
    if (!shown(item))
        return;
    if (item->inherits("QQuickText") && onScreen(item) && !textInTree(item, seen)) {
        report.unheard << QStringLiteral("a text a reader never hears: \"") +
                              words(item->property("text").toString()).left(60) + QLatin1Char('"');
    }
    // What Tab stops on is an object with a name.
    if (item->activeFocusOnTab() && item->isEnabled()) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        if (!iface || !seen.contains(item) || nameOf(iface).isEmpty())
            report.problems << QString::fromLatin1(item->metaObject()->className()) +
                                   (item->objectName().isEmpty()
                                        ? QString()
                                        : QLatin1Char('"') + item->objectName() + QLatin1Char('"')) +
                                   QStringLiteral(": Tab stops on it, but a reader cannot name it");
    }
    if (kCard.match(item->objectName()).hasMatch() && !readsItsText(item, seen))
        report.problems << item->objectName() + QStringLiteral(": a card that a reader cannot hear");
    // Something tappable must be an object that does something, with a name, in the tree.
    const auto objects = item->children();
    for (QObject *child : objects) {
        if (!child->inherits("QQuickTapHandler") || !child->property("enabled").toBool())
            continue;
        QAccessibleInterface *iface = standIn(item);
        if (!iface || !seen.contains(iface->object()) || !doesSomething(iface) || nameOf(iface).isEmpty()) {
            report.problems << QString::fromLatin1(item->metaObject()->className()) +
                                   (item->objectName().isEmpty()
                                        ? QString()
                                        : QLatin1Char('"') + item->objectName() + QLatin1Char('"')) +
                                   QStringLiteral(": tappable, but a reader cannot find or press it");
        }
        break;
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        walkItems(child, report, seen);
}

QQuickItem *rootItem(QQuickWindow *window)
{
    QQuickItem *root = window->contentItem();
    while (root->parentItem())
        root = root->parentItem();
    return root;
}

void dump(QAccessibleInterface *iface, int depth, QString &out)
{
    if (!iface || !iface->isValid() || depth > 200 || iface->state().invisible)
        return;
    out += QString(depth * 2, QLatin1Char(' ')) + QString::number(int(iface->role()), 16) + QLatin1Char(' ') +
           describe(iface) + QStringLiteral(" name=\"") + nameOf(iface) + QLatin1Char('"');
    if (iface->state().checkable)
        out += iface->state().checked ? QStringLiteral(" checked") : QStringLiteral(" unchecked");
    if (const QString description = iface->text(QAccessible::Description); !description.isEmpty())
        out += QStringLiteral(" description=\"") + description + QLatin1Char('"');
    out += QLatin1Char('\n');
    for (int i = 0; i < iface->childCount(); ++i)
        dump(iface->child(i), depth + 1, out);
}

void noUpdates(QAccessibleEvent *)
{
}

// Offscreen there is no bridge to assistive technology, so the accessibility layer never says
// it is active, and Qt Quick's controls only give themselves their role and name when they are
// told it became active. Telling them again reaches every control made since.
void wakeControls()
{
    QAccessible::setActive(true);
}
} // namespace

void activateAccessibility()
{
    // With no bridge to assistive technology, updates have nowhere to go.
    QAccessible::installUpdateHandler(noUpdates);
    wakeControls();
}

AccessibilityReport checkAccessibility(QQuickWindow *window)
{
    wakeControls();
    AccessibilityReport report;
    QSet<QObject *> seen;
    walkTree(QAccessible::queryAccessibleInterface(window), report, seen, 0);
    walkItems(rootItem(window), report, seen);
    report.problems.removeDuplicates();
    report.unheard.removeDuplicates();
    return report;
}

QString accessibilityTree(QQuickWindow *window)
{
    wakeControls();
    QString out;
    dump(QAccessible::queryAccessibleInterface(window), 0, out);
    return out;
}
