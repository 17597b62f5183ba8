#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The modules of a QR code: `size` × `size` flags, row by row (true: dark).
struct QrMatrix {
    int size = 0;
    QList<bool> dark;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < size && y < size && dark[y * size + x]; }
};

// A QR code of a text, drawn with smoothly rounded modules in `color` on white, with the
// program's logo in its centre at 0.2 of its side. The logo hides modules, so the code is made at
// error-correction level H (up to 30 % of it may be lost), and the picture carries the whole quiet
// zone a scanner needs (4 modules): nothing drawn beside the item touches the code.
class QrCodeItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(QrCode)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Whether the text could be encoded (a text too long for any QR code cannot).
    Q_PROPERTY(bool valid READ valid NOTIFY textChanged)
public:
    explicit QrCodeItem(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool valid() const { return m_matrix.size > 0; }

    void paint(QPainter *painter) override;

    // The white border around the modules, in modules.
    static constexpr int kQuietModules = 4;

    // The modules of `text` as UTF-8 at level H (an empty matrix when it cannot be encoded).
    static QrMatrix encode(const QString &text);
    // The whole picture at `side` pixels: quiet border, modules, logo.
    static QImage render(const QrMatrix &matrix, int side, const QColor &color);

Q_SIGNALS:
    void textChanged();
    void colorChanged();

private:
    QString m_text;
    QColor m_color = Qt::black;
    QrMatrix m_matrix;
};
