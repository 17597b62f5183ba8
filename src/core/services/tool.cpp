/*
 * Picks a dialog's picture, moves a gallery's chosen link to the front and cuts a text at its web
 * addresses. The functions work from their arguments alone and keep no state between calls apart
 * from the compiled link pattern, so they may be called in any order.
 */
#include "core/services/tool.h"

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

QStringList ToolCore::galleryOrder(const QStringList &links, int start)
{
    QStringList ordered = links;
    // Index 0 is already first, and a negative or too large one leaves the order as it was. With
    // a, b, c and start 2 the result is c, a, b.
    if (start > 0 && start < ordered.size())
        ordered.prepend(ordered.takeAt(start));
    return ordered;
}

QVariantList ToolCore::linkRuns(const QString &text)
{
    static const QRegularExpression link(QStringLiteral("(https?:\\/\\/[^\\s]+)"),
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
    // The rest after the last link; an empty text still gives one empty plain run.
    if (at < text.size() || runs.isEmpty())
        runs.append(QVariantMap{{QStringLiteral("text"), text.mid(at)}, {QStringLiteral("link"), false}});
    return runs;
}
