#pragma once

#include <QQuickImageProvider>

// "image://tinted/<file>?<colour>": an asset picture of assets/images drawn in one colour
// (its shape kept, every pixel painted with the colour), at the asked size. An SVG source is
// shown from its pictures drawn at build time (assets/icons/<name>.png and <name>@2x.png).
class TintedIconProvider : public QQuickImageProvider
{
public:
    TintedIconProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
