#include "core/services/rounded_image.h"

#include "core/services/image_cache.h"
#include "core/services/paths.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>

#include <algorithm>

Q_LOGGING_CATEGORY(lcRoundedImage, "tovrel.pictures.item")

namespace {
// A picture of the data folder (a cover), decoded once: a card made again as the reader types
// in a search field, or another volume of the same book, takes the decoded picture. The file's
// size and time are part of the key, so a cover written anew is read anew.
QImage dataFolderPicture(const QString &path)
{
    static QCache<QString, QImage> decoded(24 * 1024); // KiB
    const QFileInfo file(path);
    const QString key =
        QStringLiteral("%1|%2|%3").arg(path).arg(file.size()).arg(file.lastModified().toMSecsSinceEpoch());
    if (const QImage *found = decoded.object(key))
        return *found;
    QImage image(path);
    if (!image.isNull())
        decoded.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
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
}

void RoundedImage::load()
{
    ++m_loads; // an answer for an earlier source is dropped
    m_image = QImage();
    update();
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
        setImage(dataFolderPicture(path));
        return;
    }
    QQmlEngine *engine = qmlEngine(this);
    QNetworkAccessManager *manager = engine ? engine->networkAccessManager() : nullptr;
    if (!manager) {
        setStatus(Error);
        return;
    }
    setStatus(Loading);
    const int load = m_loads;
    PictureLoader::of(manager)->fetch(m_source, this, [this, load](const QImage &image) {
        if (load == m_loads)
            setImage(image);
    });
}

void RoundedImage::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QRectF box(0, 0, width(), height());
    QSizeF drawn = m_image.size();
    drawn.scale(box.size(), m_fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
                        drawn.height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(box, m_radius, m_radius);
    painter->setClipPath(clip);
    painter->drawImage(target, m_image);
}
