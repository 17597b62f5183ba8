#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// A picture cropped to fill its box, with rounded corners, drawn without shaders. Network
// pictures come through the engine's image cache (one request per address, however many items
// show it); local files only from the program's own data folder, read and decoded on a worker
// thread. A picture is decoded at the size its box shows (again, should the box grow), not
// whole, once the box's size is known.
class RoundedImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool fit READ fit WRITE setFit NOTIFY fitChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // The picture as decoded, once it is read (empty until then): no larger than its box needs.
    Q_PROPERTY(QSize sourceSize READ sourceSize NOTIFY statusChanged)
public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit RoundedImage(QQuickItem *parent = nullptr);
    ~RoundedImage() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    // Fit the whole picture in the box instead of cropping it to fill.
    bool fit() const { return m_fit; }
    void setFit(bool fit);
    Status status() const { return m_status; }
    QSize sourceSize() const { return m_image.size(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();
    void radiusChanged();
    void fitChanged();
    void statusChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    // Reads the picture; `keepShown` keeps the one shown until the new one comes (a box grown).
    void load(bool keepShown = false);
    void loadFromDataFolder(const QString &path, bool keepShown);
    // The box in pixels, rounded up to whole steps of 128 (so that a window resized step by
    // step does not decode its pictures at every step); empty while the item has no size.
    QSize boxPixels() const;
    void setStatus(Status status);
    void setImage(const QImage &image);
    void decodeLargerIfGrown();

    QUrl m_source;
    qreal m_radius = 0;
    bool m_fit = false;
    Status m_status = Null;
    QImage m_image;
    QSize m_box; // the box the picture was asked for at (empty: whole)
    int m_loads = 0;
};
