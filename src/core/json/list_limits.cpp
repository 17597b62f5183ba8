/*
 * Cuts an over-long JSON list to its leading elements and logs a warning with its name, real size
 * and bound.
 */
#include "core/json/list_limits.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLimits, "tovrel.json")

QJsonArray ListLimits::firstOf(const QJsonArray &list, qsizetype max, const char *what)
{
    // A list of exactly `max` elements passes uncut.
    if (list.size() <= max)
        return list;
    qCWarning(lcLimits).nospace() << what << ": " << list.size() << " elements, the first " << max
                                  << " kept and the rest dropped";
    QJsonArray kept;
    for (qsizetype i = 0; i < max; ++i)
        kept.append(list.at(i));
    return kept;
}
