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
} // namespace CustomTheme
