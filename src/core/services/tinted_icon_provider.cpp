#include "core/services/tinted_icon_provider.h"

#include <QColor>
#include <QImageReader>
#include <QPainter>

namespace {
QImage readPicture(const QString &path)
{
    // Read as PNG: left to guess, the reader would first load every picture plug-in of the
    // system to ask each whether it reads the file.
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
} // namespace

TintedIconProvider::TintedIconProvider() : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage TintedIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype mark = id.indexOf(QLatin1Char('?'));
    const QString file = mark < 0 ? id : id.left(mark);
    const QColor color(mark < 0 ? QStringLiteral("black") : id.mid(mark + 1));
    QImage image;
    if (file.endsWith(QLatin1String(".svg"))) {
        // The SVG sources are drawn at build time, at their own size and at twice it; the
        // larger is taken when the smaller would have to grow.
        const QString base = QStringLiteral(":/assets/icons/") + file.chopped(4);
        image = readPicture(base + QStringLiteral(".png"));
        if (requestedSize.isValid() && !image.isNull() &&
            (requestedSize.width() > image.width() || requestedSize.height() > image.height()))
            image = readPicture(base + QStringLiteral("@2x.png"));
    } else {
        image = readPicture(QStringLiteral(":/assets/images/") + file);
    }
    if (requestedSize.isValid() && !image.isNull()) {
        // An item not laid out yet asks for nothing: it gets a pixel, not a failure.
        const QSize target = image.size().scaled(requestedSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        if (target != image.size())
            image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (!image.isNull()) {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    if (size)
        *size = image.size();
    return image;
}
