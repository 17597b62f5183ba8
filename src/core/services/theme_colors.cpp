/*
 * Blends the light and the dark theme into the colours shown at this moment. A change of the theme
 * state's isDark reaches follow(), which runs the animation; its steps store the mix position m_t
 * and emit changed(), and the getters then compute their colour from m_t on demand. No blended
 * colour is kept, so the getters agree on one position.
 */
#include "core/services/theme_colors.h"

#include "core/registry/provider_registry.h"
#include "core/services/theme_state.h"

#include <QQmlEngine>

namespace {
constexpr int kThemeChangeMs = 200;
}

ThemeColors::ThemeColors(QObject *parent) : QObject(parent)
{
    m_animation.setDuration(kThemeChangeMs);
    m_animation.setEasingCurve(QEasingCurve::Linear);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toDouble();
        Q_EMIT changed();
    });
    ThemeState *theme = themeStateProvider();
    m_dark = theme->isDark();
    // The starting theme is taken over directly, so the first colours appear without a transition.
    m_t = m_dark ? 1.0 : 0.0;
    connect(theme, &ThemeState::isDarkChanged, this, [this, theme] { follow(theme->isDark()); });
}

ThemeColors *ThemeColors::create(QQmlEngine *, QJSEngine *)
{
    auto *self =
        ProviderRegistry::instance().entry<ThemeColors>("themeProvider", [] { return new ThemeColors(nullptr); });
    // The object belongs to the C++ side; without this the QML engine could claim and delete what
    // the factory returned.
    QQmlEngine::setObjectOwnership(self, QQmlEngine::CppOwnership);
    return self;
}

void ThemeColors::follow(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    m_animation.stop();
    // Starting from the present mix avoids a jump when the theme flips midway: at m_t 0.3 a return
    // to light runs from 0.3 to 0, still over the full 200 ms.
    m_animation.setStartValue(m_t);
    m_animation.setEndValue(dark ? 1.0 : 0.0);
    m_animation.start();
    Q_EMIT changed();
}

void ThemeColors::finishAnimation()
{
    m_animation.stop();
    // stop() leaves the value where it was, so the end position is set by hand.
    m_t = m_dark ? 1.0 : 0.0;
    Q_EMIT changed();
}

QColor ThemeColors::lerp(const QColor &a, const QColor &b, double t)
{
    // The ends return the theme's own colour unconverted; between them each channel moves
    // linearly, so red 255 and red 28 give about 141.5 at t 0.5.
    if (t <= 0.0)
        return a;
    if (t >= 1.0)
        return b;
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor ThemeColors::mix(QColor ThemeData::*field) const
{
    return lerp(lightTheme().*field, darkTheme().*field, m_t);
}

QColor ThemeColors::mixScheme(QColor ColorScheme::*field) const
{
    return lerp(lightTheme().scheme.*field, darkTheme().scheme.*field, m_t);
}

QColor ThemeColors::baseColorShimmer() const
{
    return lerp(CustomTheme::baseColorShimmer(false), CustomTheme::baseColorShimmer(true), m_t);
}

QColor ThemeColors::highlightColorShimmer() const
{
    return lerp(CustomTheme::highlightColorShimmer(false), CustomTheme::highlightColorShimmer(true), m_t);
}

QColor ThemeColors::black() const
{
    return lerp(CustomTheme::black(false), CustomTheme::black(true), m_t);
}
