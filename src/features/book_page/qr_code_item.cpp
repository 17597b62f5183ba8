/*
 * Encodes a text into a grid of modules and draws it as a picture with joined, rounded shapes and
 * a logo. Setting the text encodes it at once and keeps the grid, so painting and colour changes
 * reuse it. Encoding and rendering are static and need no item.
 */
#include "features/book_page/qr_code_item.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <qrencode.h>

QrCodeItem::QrCodeItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void QrCodeItem::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Encoded before the signal, because valid notifies through textChanged and reads the new
    // matrix.
    m_matrix = encode(text);
    Q_EMIT textChanged();
    update();
}

void QrCodeItem::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

QrMatrix QrCodeItem::encode(const QString &text)
{
    QrMatrix matrix;
    if (text.isEmpty())
        return matrix;
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest code that fits the bytes at this level.
    QRcode *code = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                                     QR_ECLEVEL_H);
    if (!code)
        return matrix;
    matrix.size = code->width;
    matrix.dark.resize(qsizetype(code->width) * code->width);
    // The lowest bit of each byte says whether the module is dark; the other bits are dropped.
    for (int i = 0; i < code->width * code->width; ++i)
        matrix.dark[i] = (code->data[i] & 1) != 0;
    // The library allocated the code, so it is released here once its modules are copied.
    QRcode_free(code);
    return matrix;
}

QImage QrCodeItem::render(const QrMatrix &matrix, int side, const QColor &color)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    if (matrix.size <= 0 || side <= 0)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int border = kQuietModules;
    // With 21 modules and a side of 290, a module is 290 / (21 + 8) = 10 pixels and the first one
    // starts at 40.
    const qreal module = qreal(side) / (matrix.size + 2 * border);
    const qreal radius = module * 0.5;

    // Each dark module is a rounded square; neighbours are joined so that runs of modules read
    // as smooth strokes.
    QPainterPath path;
    // The shapes overlap; the default odd-even rule would leave holes there.
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < matrix.size; ++y) {
        for (int x = 0; x < matrix.size; ++x) {
            if (!matrix.at(x, y))
                continue;
            const QRectF cell((x + border) * module, (y + border) * module, module, module);
            path.addRoundedRect(cell, radius, radius);
            // The cell shifted by half a module covers the facing rounded halves of both
            // neighbours. Looking only right and down joins each pair once, and at() gives false
            // past the edge.
            if (matrix.at(x + 1, y))
                path.addRect(cell.adjusted(module / 2, 0, module / 2, 0));
            if (matrix.at(x, y + 1))
                path.addRect(cell.adjusted(0, module / 2, 0, module / 2));
        }
    }
    painter.fillPath(path.simplified(), color);

    // The logo in the middle, on a white ground.
    const qreal logoSide = side * 0.2;
    // For a side of 290 the logo spans 116 to 174.
    const QRectF logoRect((side - logoSide) / 2, (side - logoSide) / 2, logoSide, logoSide);
    QPainterPath ground;
    ground.addRoundedRect(logoRect.adjusted(-module / 2, -module / 2, module / 2, module / 2), module, module);
    painter.fillPath(ground, Qt::white);
    const QImage logo(QStringLiteral(":/assets/images/logo.png"));
    if (!logo.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(logoRect, logo);
    }
    return image;
}

void QrCodeItem::paint(QPainter *painter)
{
    const int side = int(qMin(width(), height()));
    if (side <= 0)
        return;
    // Rendered in device pixels to stay sharp: a side of 100 at ratio 2 gives a 200-pixel image,
    // still drawn 100 wide.
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    QImage image = render(m_matrix, int(side * dpr), m_color);
    image.setDevicePixelRatio(dpr);
    painter->drawImage(QPointF((width() - side) / 2, (height() - side) / 2), image);
}
