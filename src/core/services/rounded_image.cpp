#include "core/services/rounded_image.h"

#include "core/services/image_cache.h"
#include "core/services/paths.h"

#include <QCache>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QThreadPool>

#include <algorithm>
#include <functional>

Q_LOGGING_CATEGORY(lcRoundedImage, "tovrel.pictures.item")

namespace {
// A picture's cost in the caches below, in KiB.
qsizetype kib(const QImage &image)
{
    return std::max<qsizetype>(1, image.sizeInBytes() / 1024);
}

// Pictures of the data folder (covers), decoded once at the size of a box: a card made again
// as the reader types in a search field, or another volume of the same book, takes the decoded
// picture. The file's size and time are part of the key, so a cover written anew is read anew.
// Used on the window's thread only.
QCache<QString, QImage> &dataFolderPictures()
{
    static QCache<QString, QImage> decoded(24 * 1024); // KiB
    return decoded;
}

// The items waiting for a picture of the data folder that a worker is decoding, by its key.
QHash<QString, QList<std::function<void(const QImage &)>>> &dataFolderWaiters()
{
    static QHash<QString, QList<std::function<void(const QImage &)>>> waiting;
    return waiting;
}

// A picture drawn into its box (scaled, cropped or fitted, corners rounded), kept for the next
// item that shows the same picture in a box of the same size: cards of a list rebound to other
// records as the reader types show the same covers again and again, and scaling a cover down
// smoothly costs far more than copying the result. The picture's cache key names the decoded
// picture, so a picture read anew is drawn anew.
QImage drawnPicture(const QImage &image, const QSize &pixels, qreal ratio, qreal radius, bool fit)
{
    static QCache<QString, QImage> drawn(8 * 1024); // KiB
    const QString key = QStringLiteral("%1|%2x%3|%4|%5|%6")
                            .arg(image.cacheKey())
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(ratio)
                            .arg(radius)
                            .arg(fit);
    if (const QImage *found = drawn.object(key))
        return *found;
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::transparent);
    const QRectF box(QPointF(0, 0), QSizeF(pixels) / ratio);
    QSizeF size = image.size();
    size.scale(box.size(), fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                        size.height());
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    painter.setClipPath(clip);
    painter.drawImage(target, image);
    painter.end();
    drawn.insert(key, new QImage(out), kib(out));
    return out;
}
} // namespace

RoundedImage::RoundedImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

RoundedImage::~RoundedImage() = default;

void RoundedImage::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    if (isComponentComplete())
        load();
}

void RoundedImage::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void RoundedImage::setFit(bool fit)
{
    if (fit == m_fit)
        return;
    m_fit = fit;
    Q_EMIT fitChanged();
    update();
}

void RoundedImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void RoundedImage::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void RoundedImage::setImage(const QImage &image)
{
    m_image = image;
    setStatus(image.isNull() ? Error : Ready);
    update();
    decodeLargerIfGrown(); // the box may have grown while the picture was on its way
}

void RoundedImage::decodeLargerIfGrown()
{
    // A box that grew past the one the picture was scaled down for: decode it again, larger.
    if (!isComponentComplete() || m_box.isEmpty() || m_image.text(QStringLiteral("scaledFrom")).isEmpty())
        return;
    const QSize box = boxPixels();
    if (box.width() > m_box.width() || box.height() > m_box.height())
        load(true);
}

void RoundedImage::load(bool keepShown)
{
    ++m_loads; // an answer for an earlier source is dropped
    if (!keepShown) {
        m_image = QImage();
        update();
    }
    if (m_source.isEmpty()) {
        setStatus(Null);
        return;
    }
    // The program's own pictures: built in, or a file it keeps in its data folder. Any other
    // local path is refused: a link from the service never makes the program open a file.
    if (m_source.scheme() == QLatin1String("qrc")) {
        setImage(QImage(QLatin1Char(':') + m_source.path()));
        return;
    }
    if (m_source.isLocalFile()) {
        const QString path = m_source.toLocalFile();
        if (!Paths::isInsideDataDir(path)) {
            qCWarning(lcRoundedImage).noquote() << "refused local picture" << path;
            setStatus(Error);
            return;
        }
        loadFromDataFolder(path, keepShown);
        return;
    }
    QQmlEngine *engine = qmlEngine(this);
    QNetworkAccessManager *manager = engine ? engine->networkAccessManager() : nullptr;
    if (!manager) {
        setStatus(Error);
        return;
    }
    if (!keepShown)
        setStatus(Loading);
    const int load = m_loads;
    m_box = boxPixels();
    PictureLoader::of(manager)->fetch(
        m_source, this,
        [this, load](const QImage &image) {
            if (load == m_loads)
                setImage(image);
        },
        m_box);
}

QSize RoundedImage::boxPixels() const
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (QSizeF(width(), height()) * ratio).toSize();
    if (pixels.isEmpty())
        return {};
    constexpr int kStep = 128;
    return {(pixels.width() + kStep - 1) / kStep * kStep, (pixels.height() + kStep - 1) / kStep * kStep};
}

void RoundedImage::loadFromDataFolder(const QString &path, bool keepShown)
{
    m_box = boxPixels();
    const QFileInfo file(path);
    const QString key = QStringLiteral("%1|%2|%3|%4x%5|%6")
                            .arg(path)
                            .arg(file.size())
                            .arg(file.lastModified().toMSecsSinceEpoch())
                            .arg(m_box.width())
                            .arg(m_box.height())
                            .arg(m_fit);
    if (const QImage *found = dataFolderPictures().object(key)) {
        setImage(*found);
        return;
    }
    if (!keepShown)
        setStatus(Loading);
    const int load = m_loads;
    const QPointer<RoundedImage> self(this);
    auto &waiting = dataFolderWaiters()[key];
    waiting.append([self, load](const QImage &image) {
        if (self && self->m_loads == load)
            self->setImage(image);
    });
    if (waiting.size() > 1)
        return; // already on its way
    QThreadPool::globalInstance()->start([key, path, box = m_box, fit = m_fit] {
        QFile picture(path);
        QImage image;
        if (picture.open(QIODevice::ReadOnly))
            image = ImageCache::decode(&picture, box, fit);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [key, image] {
                if (!image.isNull())
                    dataFolderPictures().insert(key, new QImage(image), kib(image));
                const QList<std::function<void(const QImage &)>> waiters = dataFolderWaiters().take(key);
                for (const auto &done : waiters)
                    done(image);
            },
            Qt::QueuedConnection);
    });
}

void RoundedImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    decodeLargerIfGrown();
}

void RoundedImage::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (QSizeF(width(), height()) * ratio).toSize().expandedTo(QSize(1, 1));
    painter->drawImage(QPointF(0, 0), drawnPicture(m_image, pixels, ratio, m_radius, m_fit));
}
