/*
 * Holds the fixed colours of both themes. Each theme is built at the first call of its function
 * and then shared by reference for the rest of the run. The CustomTheme functions pick one of two
 * colours from the flag alone.
 */
#include "core/services/themes.h"

const ThemeData &lightTheme()
{
    // Filled by position, so the values must keep the member order of ThemeData and ColorScheme;
    // within the scheme each colour is followed by its on-colour.
    static const ThemeData theme{
        false,
        QStringLiteral("kurdish"),
        QColor(0xFF77B0AA),
        QColor(Qt::white),
        QColor(0xFF77B0AA),
        ColorScheme{false, QColor(0xFF77B0AA), QColor(Qt::white), QColor(0xFFDFE5F1), QColor(Qt::black),
                    QColor(0xFFB00020), QColor(Qt::white), QColor(Qt::white), QColor(Qt::black), QColor(Qt::white),
                    QColor(Qt::black)},
    };
    return theme;
}

const ThemeData &darkTheme()
{
    static const ThemeData theme{
        true,
        QStringLiteral("kurdish"),
        QColor(0xFF77B0AA),
        QColor(0xFF1C202A),
        QColor(0xFF1C202A),
        ColorScheme{true, QColor(0xFF313644), QColor(Qt::black), QColor(0xFFDFE5F1), QColor(Qt::black),
                    QColor(0xFFCF6679), QColor(Qt::black), QColor(0xFF121212), QColor(Qt::white), QColor(0xFF121212),
                    QColor(Qt::white)},
    };
    return theme;
}

QColor CustomTheme::baseColorShimmer(bool darkScheme)
{
    return darkScheme ? QColor(0xFF292D38) : QColor(0xFFF3F3F3);
}

QColor CustomTheme::highlightColorShimmer(bool darkScheme)
{
    return darkScheme ? QColor(0xFF272A34) : QColor(0xFFE2E2E2);
}

QColor CustomTheme::black(bool darkScheme)
{
    // Near white on a dark scheme: despite its name, the colour keeps its contrast with the page.
    return darkScheme ? QColor(0xFFEAEAEA) : QColor(0xFF111111);
}
