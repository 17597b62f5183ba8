/*
 * Works out texts, orders and addresses for the QML side, and passes focus news and file opening
 * on to the platform. Its functions are static and keep no state between calls beyond their
 * compiled patterns. linkRuns() is the one place that decides what a web link is: links() filters
 * its runs and linkRichText() turns them into HTML, so the two agree on every link. dialogName()
 * tries a popup's own properties before firstText() walks its items.
 */
#include "core/services/tool_core.h"

#include "core/models/chat_side.h"
#include "core/services/platform_share.h"
#include "core/services/themes.h"

#include <QAccessible>
#include <QQuickItem>
#include <QRegularExpression>
#include <QVariantMap>

QString ToolCore::dialogPicture(bool error, bool success, bool warning)
{
    if (error)
        return QStringLiteral("cross");
    if (success)
        return QStringLiteral("check");
    if (warning)
        return QStringLiteral("warning");
    return {};
}

namespace {
// The words of a shown text: without markup, one space between words.
QString plainWords(const QString &text)
{
    // Tags go before the spaces are joined, so blanks left on both sides of a removed tag become
    // one: "Delete <b> file</b>" gives "Delete file".
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString plain = text;
    plain.remove(tags);
    return plain.replace(spaces, QStringLiteral(" ")).trimmed();
}

// The first text shown at or below `item`, in the order the items are laid out.
QString firstText(QQuickItem *item)
{
    // A hidden or fully transparent item ends the search for its whole subtree, so text nobody
    // sees never becomes a dialog's name.
    if (!item || !item->isVisible() || item->opacity() <= 0)
        return {};
    if (item->inherits("QQuickText")) {
        if (QString words = plainWords(item->property("text").toString()); !words.isEmpty())
            return words;
    }
    // Depth first: everything below one child is searched before the next child, and a text that
    // is empty without its markup does not stop the search.
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QString words = firstText(child); !words.isEmpty())
            return words;
    }
    return {};
}
} // namespace

QString ToolCore::dialogName(QObject *popup)
{
    if (!popup)
        return {};
    // A property the popup does not have reads as an empty text, so popups without a title or a
    // question simply fall through to their content.
    for (const char *property : {"title", "text"}) {
        if (QString words = plainWords(popup->property(property).toString()); !words.isEmpty())
            return words;
    }
    return firstText(popup->property("contentItem").value<QQuickItem *>());
}

void ToolCore::tellFocus(QObject *item)
{
    // With no assistive tool listening, the event is not even built.
    if (!item || !QAccessible::isActive())
        return;
    QAccessibleEvent event(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

QStringList ToolCore::galleryOrder(const QStringList &links, int start)
{
    QStringList ordered = links;
    // Position 0 is in front already, and a position outside the list leaves the order as it was.
    // For [a, b, c] and start 2 the result is [c, a, b].
    if (start > 0 && start < ordered.size())
        ordered.prepend(ordered.takeAt(start));
    return ordered;
}

QVariantList ToolCore::linkRuns(const QString &text)
{
    // A link ends at any white space: tabs and line ends, every Unicode space separator (no-break,
    // typographic and ideographic spaces), line and paragraph separators, and the zero-width
    // no-break space.
    static const QRegularExpression link(QStringLiteral("(https?:\\/\\/[^\\s\\p{Z}\\x{FEFF}]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QVariantList runs;
    qsizetype at = 0;
    auto it = link.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        if (match.capturedStart() > at)
            runs.append(QVariantMap{{QStringLiteral("text"), text.mid(at, match.capturedStart() - at)},
                                    {QStringLiteral("link"), false}});
        runs.append(QVariantMap{{QStringLiteral("text"), match.captured(1)}, {QStringLiteral("link"), true}});
        at = match.capturedEnd();
    }
    // No empty run follows a text that ends in a link, but an empty text still gives one empty
    // plain run, so callers can count on at least one.
    if (at < text.size() || runs.isEmpty())
        runs.append(QVariantMap{{QStringLiteral("text"), text.mid(at)}, {QStringLiteral("link"), false}});
    return runs;
}

QStringList ToolCore::links(const QString &text)
{
    QStringList found;
    const QVariantList runs = linkRuns(text);
    for (const QVariant &run : runs) {
        const QVariantMap part = run.toMap();
        if (part.value(QStringLiteral("link")).toBool())
            found << part.value(QStringLiteral("text")).toString();
    }
    return found;
}

QString ToolCore::linkRichText(const QString &text, int side, bool dark)
{
    const QString plain = side == ChatSide::kReader ? QStringLiteral("#F5F5F5")
                                                    : (dark ? QStringLiteral("white") : QStringLiteral("black"));
    const auto escaped = [](const QString &s) {
        // Escaping comes first: done after the line ends are replaced, it would turn the <br> tags
        // into visible text.
        return s.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    };
    const QVariantList runs = linkRuns(text);
    QString html;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const QVariantMap run = runs.at(i).toMap();
        const QString content = escaped(run.value(QStringLiteral("text")).toString());
        if (run.value(QStringLiteral("link")).toBool()) {
            // On the reader's own bubble a link keeps the text's colour, underlined; elsewhere it
            // takes the theme's link colour, which reads on either theme's background.
            const QString colour = side == ChatSide::kReader ? plain : CustomTheme::link(dark).name();
            // The three values go in with a single arg() call. Chained calls would search the text
            // already filled in, and a link holding "%20" would have that taken for a place
            // marker.
            html += QStringLiteral("<a href=\"%1\"><span style=\"color:%3; text-decoration:underline; "
                                   "font-size:16px\">%2</span></a>")
                        .arg(run.value(QStringLiteral("text")).toString().toHtmlEscaped(), content, colour);
        } else if (i == runs.size() - 1) {
            // Only a plain run at the very end lands here; when the text ends in a link, every
            // plain run gets the fixed size.
            html += QStringLiteral("<span style=\"color:%1\">%2</span>").arg(plain, content);
        } else {
            html += QStringLiteral("<span style=\"color:%1; font-size:16px\">%2</span>").arg(plain, content);
        }
    }
    return html;
}

QString ToolCore::tintedSource(const QString &name, const QColor &color)
{
    if (name.isEmpty())
        return {};
    return QStringLiteral("image://tinted/") + name + QLatin1Char('?') + color.name(QColor::HexArgb);
}

bool ToolCore::openFile(const QString &path)
{
    return PlatformShare::openWithDefaultApp(path);
}
