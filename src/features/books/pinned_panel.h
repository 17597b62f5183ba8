#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The coloured panel of a pinned book's card: a diagonal gradient from `color` to the same colour
// at 70 % opacity, from the cover's side away, its corners rounded on the side away from the
// cover only (the right side, or the left one when `mirrored`). Drawn in C++: a page of pinned
// cards opens without a script canvas each.
class PinnedPanel : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
public:
    explicit PinnedPanel(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool mirrored() const { return m_mirrored; }
    void setMirrored(bool mirrored);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    QColor m_color;
    bool m_mirrored = false;
    qreal m_radius = 14;
};
