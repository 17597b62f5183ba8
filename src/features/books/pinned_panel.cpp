/*
 * Paints a panel that is square on one side and rounded on the other, filled with a diagonal
 * gradient. Each setter ignores an unchanged value; a real change emits the signal and schedules a
 * repaint, which builds the shape afresh from the current size.
 */
#include "features/books/pinned_panel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

PinnedPanel::PinnedPanel(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PinnedPanel::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT changed();
    update();
}

void PinnedPanel::setMirrored(bool mirrored)
{
    if (mirrored == m_mirrored)
        return;
    m_mirrored = mirrored;
    Q_EMIT changed();
    update();
}

void PinnedPanel::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT changed();
    update();
}

void PinnedPanel::paint(QPainter *painter)
{
    const qreal w = width(), h = height();
    if (w <= 0 || h <= 0)
        return;
    // A radius of 14 on a panel 20 high becomes 10, and a negative one becomes 0.
    const qreal r = std::clamp(m_radius, qreal(0), std::min(w, h) / 2);
    // Square on the cover's side, rounded on the other.
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, w, h), r, r);
    path.addRect(m_mirrored ? QRectF(w - r, 0, r, h) : QRectF(0, 0, r, h));
    // The strip overlaps the rounded rectangle; under the default odd-even rule that overlap would
    // be left unpainted.
    path.setFillRule(Qt::WindingFill);
    QLinearGradient gradient(m_mirrored ? QPointF(w, 0) : QPointF(0, 0), m_mirrored ? QPointF(0, h) : QPointF(w, h));
    QColor faded = m_color;
    faded.setAlphaF(0.7f);
    gradient.setColorAt(0, m_color);
    gradient.setColorAt(1, faded);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path.simplified(), gradient);
}
