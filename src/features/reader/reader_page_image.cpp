#include "features/reader/reader_page_image.h"

#include "features/reader/reader_page_model.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>

ReaderPageImage::ReaderPageImage(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

ReaderPageImage::~ReaderPageImage()
{
    if (m_reader && m_asked.page >= 0)
        m_reader->renderer()->release(m_asked);
}

ReaderPageModel *ReaderPageImage::reader() const
{
    return m_reader;
}

void ReaderPageImage::setReader(ReaderPageModel *reader)
{
    if (reader == m_reader)
        return;
    if (m_reader) {
        disconnect(m_reader->renderer(), nullptr, this, nullptr);
        disconnect(m_reader, nullptr, this, nullptr);
    }
    m_reader = reader;
    if (m_reader) {
        connect(m_reader->renderer(), &ReaderRenderer::pageReady, this, &ReaderPageImage::ready);
        connect(m_reader, &ReaderPageModel::nightChanged, this, &ReaderPageImage::refresh);
        connect(m_reader, &ReaderPageModel::statusChanged, this, &ReaderPageImage::refresh);
    }
    Q_EMIT readerChanged();
    refresh();
}

void ReaderPageImage::setPage(int page)
{
    if (page == m_page)
        return;
    m_page = page;
    Q_EMIT pageChanged();
    m_image = QImage(); // another page's picture must not stand in for this one
    m_shown = {-1, 0, 0, false};
    m_imageChanged = true;
    refresh();
}

void ReaderPageImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        refresh();
}

void ReaderPageImage::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        refresh();
}

ReaderRenderer::Key ReaderPageImage::wanted() const
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return {m_page, qRound(width() * ratio), qRound(height() * ratio), m_reader ? m_reader->night() : false};
}

void ReaderPageImage::setDrawn(bool drawn)
{
    if (drawn == m_drawn)
        return;
    m_drawn = drawn;
    Q_EMIT drawnChanged();
}

void ReaderPageImage::refresh()
{
    if (!m_reader || m_page < 0 || width() <= 0 || height() <= 0 ||
        m_reader->status() != ReaderPageModel::Status::Ready) {
        if (m_reader && m_reader->status() != ReaderPageModel::Status::Ready)
            m_shown = {-1, 0, 0, false}; // the volume is opened again: its pictures are drawn again
        setDrawn(false);
        return;
    }
    const ReaderRenderer::Key key = wanted();
    ReaderRenderer *renderer = m_reader->renderer();
    if (!(key == m_asked) && m_asked.page >= 0)
        renderer->release(m_asked);
    m_asked = key;
    m_night = key.night;
    if (key == m_shown && !m_image.isNull()) {
        setDrawn(true);
    } else if (const QImage image = renderer->cached(key); !image.isNull()) {
        show(key, image);
    } else {
        setDrawn(false);
        renderer->request(key);
    }
    update();
}

void ReaderPageImage::show(const ReaderRenderer::Key &key, const QImage &image)
{
    if (image.cacheKey() != m_image.cacheKey()) {
        m_image = image;
        m_imageChanged = true;
    }
    m_shown = key;
    setDrawn(true);
    update();
}

void ReaderPageImage::ready(int page, int width, int height, bool night, const QImage &image)
{
    // Taken as it comes: the cache may have let it go already when many large pages are shown.
    const ReaderRenderer::Key key{page, width, height, night};
    if (key == m_asked && !image.isNull())
        show(key, image);
}

namespace {
// The page on screen: plain paper, with the page's picture on it once there is one. It owns
// the picture's texture and frees it when the picture changes and when it goes (image nodes of
// the software renderer keep theirs).
class PageNode : public QSGNode
{
public:
    explicit PageNode(QQuickWindow *window) : paper(window->createRectangleNode()) { appendChildNode(paper); }
    ~PageNode() override { delete texture; }

    void setPicture(QQuickWindow *window, const QImage &image)
    {
        delete picture; // a node leaves its parent when it is deleted
        picture = nullptr;
        delete texture;
        texture = nullptr;
        if (image.isNull())
            return;
        texture = window->createTextureFromImage(image);
        picture = window->createImageNode();
        picture->setFiltering(QSGTexture::Linear);
        picture->setTexture(texture);
        picture->setRect(paper->rect());
        // It joins the tree with its texture: the software renderer cannot draw one without.
        appendChildNode(picture);
    }

    QSGRectangleNode *paper;
    QSGImageNode *picture = nullptr;
    QSGTexture *texture = nullptr;
};
} // namespace

QSGNode *ReaderPageImage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QQuickWindow *win = window();
    if (!win || width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<PageNode *>(old);
    if (!node) {
        node = new PageNode(win);
        m_imageChanged = true;
    }
    node->paper->setRect(boundingRect());
    node->paper->setColor(m_night ? QColor(30, 30, 30) : QColor(Qt::white));
    if (m_imageChanged) {
        m_imageChanged = false;
        node->setPicture(win, m_image);
    }
    if (node->picture)
        node->picture->setRect(boundingRect());
    return node;
}
