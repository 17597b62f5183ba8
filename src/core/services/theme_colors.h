/*
 * Gives QML one object whose colours are worked out when read instead of being stored per theme.
 * The getters shown here take a light and a dark value and blend them at the shared position m_t,
 * so moving that one number moves the palette together. Apart from the font family, every property
 * announces itself through the same changed() signal, which makes bindings read their colours
 * again.
 */
#pragma once

#include "core/services/themes.h"

#include <QObject>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

// Only pointers to these two appear below, so the declarations are enough.
class QQmlEngine;
class QJSEngine;

// The colours pages bind to (QML `Theme`). They follow the theme state's isDark and move between
// the light and the dark theme over 200 ms when it changes.
class ThemeColors : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor appBarBackground READ appBarBackground NOTIFY changed)
    Q_PROPERTY(QColor schemePrimary READ schemePrimary NOTIFY changed)
    Q_PROPERTY(QColor schemeOnPrimary READ schemeOnPrimary NOTIFY changed)
    Q_PROPERTY(QColor schemeSecondary READ schemeSecondary NOTIFY changed)
    Q_PROPERTY(QColor schemeOnSecondary READ schemeOnSecondary NOTIFY changed)
    Q_PROPERTY(QColor schemeError READ schemeError NOTIFY changed)
    Q_PROPERTY(QColor schemeSurface READ schemeSurface NOTIFY changed)
    Q_PROPERTY(QColor schemeOnSurface READ schemeOnSurface NOTIFY changed)
    Q_PROPERTY(QColor schemeBackground READ schemeBackground NOTIFY changed)
    Q_PROPERTY(QColor schemeOnBackground READ schemeOnBackground NOTIFY changed)
    Q_PROPERTY(QColor baseColorShimmer READ baseColorShimmer NOTIFY changed)
    Q_PROPERTY(QColor highlightColorShimmer READ highlightColorShimmer NOTIFY changed)
    Q_PROPERTY(QColor black READ black NOTIFY changed)
    Q_PROPERTY(QColor link READ link NOTIFY changed)
    Q_PROPERTY(QColor switchOn READ switchOn NOTIFY changed)
    Q_PROPERTY(QColor switchOff READ switchOff NOTIFY changed)
public:
    // Not default-constructible, so that QML uses the registry's instance through create().
    explicit ThemeColors(QObject *parent);
    // The QML engine finds this function by its exact name and signature when it first needs the
    // singleton.
    static ThemeColors *create(QQmlEngine *, QJSEngine *);

    // Reads the flag and not m_t, so it is either true or false even while the colours are between
    // two themes.
    bool isDark() const { return m_dark; }
    // Taken from the light theme whichever theme is on, which is why the property can be CONSTANT.
    // A dark theme with another family would not show it here.
    QString fontFamily() const { return lightTheme().fontFamily; }
    // The member pointer names which colour to take, so one helper serves any QColor field of
    // ThemeData.
    QColor primary() const { return mix(&ThemeData::primaryColor); }
    QColor background() const { return mix(&ThemeData::scaffoldBackground); }
    QColor appBarBackground() const { return mix(&ThemeData::appBarBackground); }
    // A pointer to a ColorScheme member cannot be passed as one of ThemeData, hence the second
    // helper.
    QColor schemePrimary() const { return mixScheme(&ColorScheme::primary); }
    QColor schemeOnPrimary() const { return mixScheme(&ColorScheme::onPrimary); }
    QColor schemeSecondary() const { return mixScheme(&ColorScheme::secondary); }
    QColor schemeOnSecondary() const { return mixScheme(&ColorScheme::onSecondary); }
    QColor schemeError() const { return mixScheme(&ColorScheme::error); }
    QColor schemeSurface() const { return mixScheme(&ColorScheme::surface); }
    QColor schemeOnSurface() const { return mixScheme(&ColorScheme::onSurface); }
    QColor schemeBackground() const { return mixScheme(&ColorScheme::background); }
    QColor schemeOnBackground() const { return mixScheme(&ColorScheme::onBackground); }
    QColor baseColorShimmer() const;
    QColor highlightColorShimmer() const;
    QColor black() const;
    // These colours come from functions that take a dark flag, not from theme fields, so they call
    // lerp() directly. The light value goes first and the dark one second, to agree with m_t;
    // swapped, the colours would run backwards.
    QColor link() const { return lerp(CustomTheme::link(false), CustomTheme::link(true), m_t); }
    QColor switchOn() const { return lerp(CustomTheme::switchOn(false), CustomTheme::switchOn(true), m_t); }
    QColor switchOff() const { return lerp(CustomTheme::switchOff(false), CustomTheme::switchOff(true), m_t); }

    // Jumps to the end of a running change (the tour and tests).
    void finishAnimation();

Q_SIGNALS:
    // Carries no argument: one emission refreshes all the bound colours and isDark.
    void changed();

private:
    void follow(bool dark);
    QColor mix(QColor ThemeData::*field) const;
    QColor mixScheme(QColor ColorScheme::*field) const;
    static QColor lerp(const QColor &a, const QColor &b, double t);

    // Both defaults describe the light theme; change one and the other has to change with it.
    bool m_dark = false;
    double m_t = 0.0; // 0 = light, 1 = dark
    QVariantAnimation m_animation;
};
