/*
 * Supplies the light and dark palettes, some extra colours picked by scheme, and the contrast
 * measure for a pair of colours. Each palette is a function's static: built on the first call,
 * then shared by reference. contrastRatio() flattens the foreground onto the background and
 * compares the luminance() of the two results.
 */
#include "core/services/themes.h"

#include <algorithm>
#include <cmath>

const ThemeData &lightTheme()
{
    // ColorScheme is filled by position and has ten colours in a row after its flag, so a swapped
    // pair would still compile: keep to the order of its fields.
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
    // The name fits the light scheme only: on a dark one this is a near-white.
    return darkScheme ? QColor(0xFFEAEAEA) : QColor(0xFF111111);
}

QColor CustomTheme::link(bool darkScheme)
{
    return darkScheme ? QColor(0xFF8AB4F8) : QColor(0xFF1A56C4);
}

QColor CustomTheme::switchOn(bool darkScheme)
{
    return darkScheme ? QColor(0xFF77B0AA) : QColor(0xFF3D7F78);
}

QColor CustomTheme::switchOff(bool darkScheme)
{
    return darkScheme ? QColor(0xFF8E95A3) : QColor(0xFF767676);
}

namespace {
double channel(double c)
{
    // Undoes the sRGB encoding, since the weights in luminance() apply to linear light.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
} // namespace

double contrastRatio(const QColor &foreground, const QColor &background)
{
    // Half-transparent black on white is measured as mid grey, a ratio of about 4 instead of 21.
    // The background's own alpha is not read, so the result holds for an opaque one.
    const double a = foreground.alphaF();
    const QColor laid = QColor::fromRgbF(float(foreground.redF() * a + background.redF() * (1 - a)),
                                         float(foreground.greenF() * a + background.greenF() * (1 - a)),
                                         float(foreground.blueF() * a + background.blueF() * (1 - a)));
    const double l1 = luminance(laid);
    const double l2 = luminance(background);
    // Black on white gives (1 + 0.05) / (0 + 0.05) = 21 and equal colours give 1; taking the
    // larger luminance first keeps the ratio from falling below 1.
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}
