#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QThreadPool>

#include <memory>

class QPdfDocument;

// The pages of one open volume as pictures: each page is drawn once per width (and per night
// reading) on a worker thread, then kept in a cache of bounded size. Pages asked for last are
// drawn first, so that the pages on screen come before the ones scrolled past.
class ReaderRenderer : public QObject
{
    Q_OBJECT
public:
    enum class OpenError { None, Missing, NotPdf, Password };

    explicit ReaderRenderer(QObject *parent = nullptr);
    // Waits for the page being drawn, if any.
    ~ReaderRenderer() override;

    // Opens the PDF at `path`; the pages are sized at once, none is drawn yet.
    OpenError open(const QString &path);
    // Closes the volume; nothing is drawn any more.
    void close();
    QPdfDocument *document() const { return m_document.get(); }
    int pageCount() const { return int(m_sizes.size()); }
    // The page's size in points (1/72 inch); an empty size outside the volume.
    QSizeF pageSize(int page) const;

    struct Key {
        int page = 0;
        int width = 0;  // in device pixels
        int height = 0; // in device pixels; 0: as the page's shape gives
        bool night = false;
        bool operator==(const Key &) const = default;
    };

    // The picture of `key` when it is drawn, else a null image.
    QImage cached(const Key &key);
    // Asks for `key` to be drawn; pageReady(key) follows unless release() comes first. A page
    // that would take more than kMostPixels is drawn smaller (it is shown stretched).
    void request(const Key &key);
    // The picture of `key` is no longer wanted (its page left the screen).
    void release(const Key &key);
    // How many bytes the cached pictures take.
    qint64 cachedBytes() const { return qint64(m_cache.totalCost()) * 1024; }

    // Night reading: the light background turns dark and dark text light; coloured regions
    // (pictures) keep their colours.
    static QImage nightImage(QImage image);

    // The most pixels one page's picture takes (48 MB): at a high zoom a page is not drawn
    // larger than this.
    static constexpr qint64 kMostPixels = 12 * 1024 * 1024;
    // The size `key` is drawn at.
    QSize drawnSize(const Key &key) const;

Q_SIGNALS:
    // The picture of a page asked for; the item that asked keeps it while it shows the page,
    // whether or not the cache still holds it.
    void pageReady(int page, int width, int height, bool night, const QImage &image);

private:
    void pump();
    void finished(quint64 opened, const Key &key, const QImage &image);

    std::unique_ptr<QPdfDocument> m_document;
    QList<QSizeF> m_sizes;
    QCache<Key, QImage> m_cache;
    QList<Key> m_queue; // asked for, not started; the last one goes first
    bool m_busy = false;
    quint64 m_opened = 0; // counts the volumes opened; a picture of an earlier one is dropped
    QThreadPool m_pool;
};

size_t qHash(const ReaderRenderer::Key &key, size_t seed = 0);
