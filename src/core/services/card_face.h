#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The face of a card: a rounded box filled with a gradient from its top-left corner to its
// bottom-right one (the colour, the same colour at 90/255 in the middle, the colour again), with
// an optional border inside its edge. Drawn in C++: cards come and go by the dozen as a list is
// filtered, and a scripted canvas costs them each a script run and a picture of their own.
class CardFace : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    // No border while it is transparent or its width is 0.
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY lookChanged)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY lookChanged)
public:
    explicit CardFace(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void lookChanged();

private:
    // Sets one part of the look, and draws the face again when it changed.
    template <typename T> void assign(T &field, const T &value);

    QColor m_color;
    qreal m_radius = 0;
    QColor m_borderColor = Qt::transparent;
    qreal m_borderWidth = 0;
};
