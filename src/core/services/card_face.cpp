/*
 * Paints the rounded gradient box and takes every change of its look through one path. The four
 * setters hand their field to assign(), which stores a differing value, asks for a repaint and
 * emits lookChanged. paint() reads the fields afresh, so several changes before the next frame
 * cost one painting.
 */
#include "core/services/card_face.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

CardFace::CardFace(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

template <typename T> void CardFace::assign(T &field, const T &value)
{
    // An equal value stops here: a binding that writes the same value again costs no repaint and
    // no signal.
    if (field == value)
        return;
    field = value;
    update();
    Q_EMIT lookChanged();
}

void CardFace::setColor(const QColor &color)
{
    assign(m_color, color);
}

void CardFace::setRadius(qreal radius)
{
    assign(m_radius, radius);
}

void CardFace::setBorderColor(const QColor &color)
{
    assign(m_borderColor, color);
}

void CardFace::setBorderWidth(qreal width)
{
    assign(m_borderWidth, width);
}

void CardFace::paint(QPainter *painter)
{
    const qreal w = width();
    const qreal h = height();
    if (w <= 0 || h <= 0)
        return;
    // With a width of 4 the inset is 2, and the stroke covers 0 to 4 from the edge.
    const bool bordered = m_borderWidth > 0 && m_borderColor.alpha() > 0;
    // The border's middle runs half its width inside the edge, so that all of it shows.
    const qreal inset = bordered ? m_borderWidth / 2 : 0;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(inset, inset, w - 2 * inset, h - 2 * inset), m_radius, m_radius);

    QColor middle = m_color;
    middle.setAlpha(90);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, m_color);
    gradient.setColorAt(0.5, middle);
    gradient.setColorAt(1, m_color);

    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(shape, gradient);
    if (bordered)
        painter->strokePath(shape, QPen(m_borderColor, m_borderWidth));
}
