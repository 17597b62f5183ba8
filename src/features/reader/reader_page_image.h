#pragma once

#include "features/reader/reader_renderer.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class ReaderPageModel;
Q_MOC_INCLUDE("features/reader/reader_page_model.h")

// One page of the open volume, drawn at the item's size from the reader's cache. Until the
// picture at the new size is ready, the last one is shown stretched (or plain paper).
class ReaderPageImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ReaderPageModel *reader READ reader WRITE setReader NOTIFY readerChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
    // Whether the picture at the item's current size is shown.
    Q_PROPERTY(bool drawn READ drawn NOTIFY drawnChanged)
public:
    explicit ReaderPageImage(QQuickItem *parent = nullptr);
    ~ReaderPageImage() override;

    ReaderPageModel *reader() const;
    void setReader(ReaderPageModel *reader);
    int page() const { return m_page; }
    void setPage(int page);
    bool drawn() const { return m_drawn; }

Q_SIGNALS:
    void readerChanged();
    void pageChanged();
    void drawnChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    // Asks for the picture that fits the item now, or takes it from the cache.
    void refresh();
    void ready(int page, int width, int height, bool night, const QImage &image);
    // Shows `image` as the picture of `key`.
    void show(const ReaderRenderer::Key &key, const QImage &image);
    ReaderRenderer::Key wanted() const;
    void setDrawn(bool drawn);

    QPointer<ReaderPageModel> m_reader;
    int m_page = -1;
    ReaderRenderer::Key m_asked{-1, 0, 0, false};
    QImage m_image;
    ReaderRenderer::Key m_shown{-1, 0, 0, false}; // what m_image is the picture of
    bool m_imageChanged = false;
    bool m_drawn = false;
    bool m_night = false;
};
