/*
 * Draws a bundled picture and recolours it through its transparency. requestImage() splits the id
 * into file and colour, renders an SVG or reads a raster file into a premultiplied ARGB image,
 * then paints the colour over it. Only the picture's alpha survives, so a fully opaque one becomes
 * a filled rectangle.
 */
#include "core/services/tinted_icon_provider.h"

#include <QColor>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

TintedIconProvider::TintedIconProvider() : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage TintedIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // For "bell.svg?red" the mark is at 8, giving the file "bell.svg" and the colour "red";
    // without a mark the whole id is the file and the colour is black.
    const qsizetype mark = id.indexOf(QLatin1Char('?'));
    const QString file = mark < 0 ? id : id.left(mark);
    const QColor color(mark < 0 ? QStringLiteral("black") : id.mid(mark + 1));
    const QString path = QStringLiteral(":/assets/images/") + file;

    QImage image;
    if (file.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(path);
        QSize target = renderer.defaultSize();
        // A 24x24 drawing asked for at 48x96 becomes 48x48.
        if (requestedSize.isValid())
            target = renderer.defaultSize().scaled(requestedSize, Qt::KeepAspectRatio);
        // A QImage without width or height is null and cannot be painted on, hence at least one
        // pixel each way.
        image = QImage(target.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // This painter ends with the block, before the second one opens on the same image; two may
        // not be active on it at once.
        QPainter p(&image);
        renderer.render(&p);
    } else {
        // Read with the format its name gives: left to guess, the reader would first load every
        // picture plug-in of the system to ask each whether it reads the file.
        QImageReader reader(path, QFileInfo(file).suffix().toLatin1());
        reader.setAutoDetectImageFormat(false);
        image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (requestedSize.isValid() && !image.isNull())
            image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (!image.isNull()) {
        QPainter p(&image);
        // SourceIn scales the colour by the alpha already there: a half-transparent edge gets the
        // colour at half strength.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    if (size)
        *size = image.size();
    return image;
}
