#pragma once

#include <QColor>
#include <QString>

struct ColorScheme {
    bool dark;
    QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface, background, onBackground;
};

struct ThemeData {
    bool dark;
    QString fontFamily;
    QColor primaryColor;       // the theme's primary colour
    QColor scaffoldBackground; // page background
    QColor appBarBackground;   // title bar background
    ColorScheme scheme;
};

const ThemeData &lightTheme();
const ThemeData &darkTheme();

// Extra colours derived from whether the colour scheme is dark.
namespace CustomTheme {
QColor baseColorShimmer(bool darkScheme);
QColor highlightColorShimmer(bool darkScheme);
QColor black(bool darkScheme);
// Web links in texts on the page's background.
QColor link(bool darkScheme);
// A switch's track: on, and the outline of an off track (whose inside is the panel's).
QColor switchOn(bool darkScheme);
QColor switchOff(bool darkScheme);
} // namespace CustomTheme

// WCAG's contrast ratio of two colours (1 to 21); a translucent foreground is laid on the
// background first.
double contrastRatio(const QColor &foreground, const QColor &background);
