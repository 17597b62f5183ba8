#include "features/reader/reader_renderer.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>

#include <algorithm>
#include <cmath>

namespace {
// The pictures kept for pages off screen, the least recently used dropped first: about seven A4
// pages at the width of a 1280-pixel window, or thirty on a small screen. The pages on screen
// keep their own pictures besides.
constexpr int kCacheKilobytes = 64 * 1024;
} // namespace

size_t qHash(const ReaderRenderer::Key &key, size_t seed)
{
    return qHashMulti(seed, key.page, key.width, key.height, key.night);
}

ReaderRenderer::ReaderRenderer(QObject *parent) : QObject(parent), m_cache(kCacheKilobytes)
{
    m_pool.setMaxThreadCount(1);
}

ReaderRenderer::~ReaderRenderer()
{
    m_queue.clear();
    m_pool.waitForDone();
}

void ReaderRenderer::close()
{
    m_pool.waitForDone();
    ++m_opened;
    m_busy = false;
    m_queue.clear();
    m_cache.clear();
    m_sizes.clear();
    m_document.reset();
}

ReaderRenderer::OpenError ReaderRenderer::open(const QString &path)
{
    close();
    m_document = std::make_unique<QPdfDocument>();
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return OpenError::Missing;
    switch (m_document->load(path)) {
    case QPdfDocument::Error::None:
        break;
    case QPdfDocument::Error::FileNotFound:
        return OpenError::Missing;
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return OpenError::Password;
    default:
        return OpenError::NotPdf;
    }
    const int count = m_document->pageCount();
    if (count <= 0)
        return OpenError::NotPdf;
    m_sizes.reserve(count);
    for (int page = 0; page < count; ++page) {
        QSizeF size = m_document->pagePointSize(page);
        if (size.width() <= 0 || size.height() <= 0)
            size = QSizeF(595, 842); // an unreadable page still takes the room of an A4 page
        m_sizes.append(size);
    }
    return OpenError::None;
}

QSizeF ReaderRenderer::pageSize(int page) const
{
    return page >= 0 && page < m_sizes.size() ? m_sizes[page] : QSizeF();
}

QSize ReaderRenderer::drawnSize(const Key &key) const
{
    const QSizeF points = pageSize(key.page);
    if (points.isEmpty() || key.width <= 0)
        return {};
    // Exactly the size shown (no scaling when it is drawn), unless that takes too much memory.
    QSizeF size(key.width, key.height > 0 ? key.height : key.width * points.height() / points.width());
    const qreal pixels = size.width() * size.height();
    if (pixels > kMostPixels)
        size *= std::sqrt(kMostPixels / pixels);
    return QSize(std::max(1, int(size.width())), std::max(1, int(size.height())));
}

QImage ReaderRenderer::cached(const Key &key)
{
    const QImage *image = m_cache.object(key);
    return image ? *image : QImage();
}

void ReaderRenderer::request(const Key &key)
{
    if (key.page < 0 || key.page >= m_sizes.size() || key.width <= 0 || m_cache.contains(key))
        return;
    m_queue.removeAll(key);
    m_queue.append(key);
    pump();
}

void ReaderRenderer::release(const Key &key)
{
    m_queue.removeAll(key);
}

void ReaderRenderer::pump()
{
    if (m_busy || m_queue.isEmpty() || !m_document)
        return;
    const Key key = m_queue.takeLast();
    const QSize size = drawnSize(key);
    // The light picture, when it is cached, only needs turning dark.
    const QImage *cachedLight = key.night ? m_cache.object({key.page, key.width, key.height, false}) : nullptr;
    const QImage light = cachedLight ? *cachedLight : QImage();
    m_busy = true;
    QPdfDocument *document = m_document.get();
    const quint64 opened = m_opened;
    m_pool.start([this, document, opened, key, size, light] {
        QImage image = light;
        if (image.isNull()) {
            QPdfDocumentRenderOptions options;
            options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
            const QImage drawn = document->render(key.page, size, options);
            // The engine leaves the paper transparent: it goes on white paper here.
            image = QImage(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            if (!drawn.isNull()) {
                QPainter painter(&image);
                painter.drawImage(0, 0, drawn);
            }
        }
        if (key.night)
            image = nightImage(std::move(image));
        QMetaObject::invokeMethod(
            this, [this, opened, key, image] { finished(opened, key, image); }, Qt::QueuedConnection);
    });
}

void ReaderRenderer::finished(quint64 opened, const Key &key, const QImage &image)
{
    if (opened != m_opened)
        return; // drawn for a volume closed since
    m_busy = false;
    const qsizetype cost = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
    m_cache.insert(key, new QImage(image), cost);
    Q_EMIT pageReady(key.page, key.width, key.height, key.night, image);
    pump();
}

QImage ReaderRenderer::nightImage(QImage image)
{
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    // The paper becomes a dark grey (not black), the ink a soft white: easier on the eyes.
    constexpr int kPaper = 30;
    constexpr int kInk = 225;
    const int height = image.height();
    const int width = image.width();
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            const int high = std::max({r, g, b});
            const int low = std::min({r, g, b});
            const int chroma = high - low;
            // Greys, near-white tints (paper) and near-black tints (ink) turn over; colours
            // that are clearly colours, as in pictures, stay.
            const bool turn = chroma <= 40 || (high >= 225 && chroma <= 90) || high <= 40;
            if (!turn)
                continue;
            const int lightness = (high + low) / 2;
            const int turned = kPaper + (255 - lightness) * (kInk - kPaper) / 255;
            const int shift = turned - lightness; // keeps the tint: every channel moves alike
            line[x] = qRgb(std::clamp(r + shift, 0, 255), std::clamp(g + shift, 0, 255), std::clamp(b + shift, 0, 255));
        }
    }
    return image;
}
