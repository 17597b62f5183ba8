#pragma once

#include <QQuickImageProvider>

// "image://tinted/<file>?<colour>": an asset picture of assets/images drawn in one colour
// (its shape kept, every pixel painted with the colour). SVG files are drawn at the asked size.
class TintedIconProvider : public QQuickImageProvider
{
public:
    TintedIconProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
