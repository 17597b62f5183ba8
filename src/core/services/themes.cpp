#include "core/services/themes.h"

#include "app/my_app.h"
#include "app/providers.h"

#include <QQmlEngine>

namespace {
constexpr int kThemeChangeMs = 200;
}

const ThemeData &lightTheme()
{
    static const ThemeData theme{
        false,
        QStringLiteral("kurdish"),
        QColor(0xFF77B0AA),
        QColor(Qt::white),
        QColor(0xFF77B0AA),
        ColorScheme{false, QColor(0xFF77B0AA), QColor(Qt::white), QColor(0xFFDFE5F1), QColor(Qt::black),
                    QColor(0xFFB00020), QColor(Qt::white), QColor(Qt::white), QColor(Qt::black),
                    QColor(Qt::white), QColor(Qt::black)},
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
                    QColor(0xFFCF6679), QColor(Qt::black), QColor(0xFF121212), QColor(Qt::white),
                    QColor(0xFF121212), QColor(Qt::white)},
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
    return darkScheme ? QColor(0xFFEAEAEA) : QColor(0xFF111111);
}

ThemeColors::ThemeColors(QObject *parent)
    : QObject(parent)
{
    m_animation.setDuration(kThemeChangeMs);
    m_animation.setEasingCurve(QEasingCurve::Linear);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toDouble();
        Q_EMIT changed();
    });
    MyApp *app = myAppProvider();
    m_dark = app->isDark();
    m_t = m_dark ? 1.0 : 0.0;
    connect(app, &MyApp::isDarkChanged, this, [this, app] { follow(app->isDark()); });
}

ThemeColors *ThemeColors::create(QQmlEngine *, QJSEngine *)
{
    auto *self = ProviderRegistry::instance().entry<ThemeColors>("themeProvider", [] { return new ThemeColors(nullptr); });
    QQmlEngine::setObjectOwnership(self, QQmlEngine::CppOwnership);
    return self;
}

void ThemeColors::follow(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    m_animation.stop();
    m_animation.setStartValue(m_t);
    m_animation.setEndValue(dark ? 1.0 : 0.0);
    m_animation.start();
    Q_EMIT changed();
}

void ThemeColors::finishAnimation()
{
    m_animation.stop();
    m_t = m_dark ? 1.0 : 0.0;
    Q_EMIT changed();
}

QColor ThemeColors::lerp(const QColor &a, const QColor &b, double t)
{
    if (t <= 0.0)
        return a;
    if (t >= 1.0)
        return b;
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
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
