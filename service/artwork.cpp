/*
 * Draws the pictures and PDF volumes of books from their records and numbers, and returns each as
 * encoded bytes. Colours and patterns follow from the ids passed in, so the same id gets the same
 * look again. The object keeps just a font family, which every piece of text is drawn with through
 * drawFitted; chooseFont can find a family with Arabic letters for it. Each image is painted back
 * to front, its painter is ended, and then it is encoded. A volume may be rendered up to three
 * times to reach a wanted size.
 */
#include "artwork.h"

#include "sample_texts.h"

#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <array>
#include <cmath>
#include <cstdint>

namespace {

const std::array<QColor, 8> palette{QColor(0x1f, 0x5e, 0x4b), QColor(0x27, 0x4c, 0x77), QColor(0x6b, 0x27, 0x37),
                                    QColor(0x3d, 0x5a, 0x40), QColor(0x5a, 0x3e, 0x7a), QColor(0x7a, 0x4e, 0x1d),
                                    QColor(0x1d, 0x5c, 0x63), QColor(0x4a, 0x4e, 0x69)};
const QColor gold(0xd8, 0xb4, 0x5a);
const QColor paper(0xfb, 0xf7, 0xee);

// Ids past the palette start it again: 10 gives 10 % 8 = 2, the third colour. The cast to an
// unsigned type comes before the remainder, so a negative id still gives an index inside the
// array.
QColor colourFor(int n)
{
    return palette[static_cast<std::size_t>(n) % palette.size()];
}

// The eight-pointed star: two squares, one turned by 45 degrees.
QPainterPath star(QPointF centre, qreal radius)
{
    QPainterPath path;
    for (int turn = 0; turn < 2; ++turn) {
        QPolygonF square;
        for (int k = 0; k < 4; ++k) {
            const qreal a = (k * 90 + turn * 45) * M_PI / 180.0;
            square << centre + QPointF(radius * std::cos(a), radius * std::sin(a));
        }
        // Repeats the first corner: addPolygon does not close the shape itself, and a stroked
        // outline would lack its fourth side.
        square << square.first();
        QPainterPath p;
        p.addPolygon(square);
        // United, the squares become one outline, so a stroked star shows no lines crossing its
        // middle.
        path = turn == 0 ? p : path.united(p);
    }
    return path;
}

// Spreads the stars evenly, each centred in its own step of at least three radii, so neighbours
// never touch. Width 300 with radius 5 gives 20 stars, 15 apart, the first at 7.5. A width under
// three radii gives none, and the max only keeps the division from zero.
void drawStarRow(QPainter &p, qreal y, qreal width, qreal radius, const QColor &colour)
{
    p.save();
    p.setPen(QPen(colour, 1.2));
    p.setBrush(Qt::NoBrush);
    const int count = static_cast<int>(width / (radius * 3));
    const qreal step = width / std::max(1, count);
    for (int i = 0; i < count; ++i)
        p.drawPath(star(QPointF(step * (i + 0.5), y), radius));
    p.restore();
}

// Set on the painter before drawing, so that punctuation and numbers inside a Kurdish or Arabic
// line fall on the correct side.
Qt::LayoutDirection directionOf(const QString &text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

// Draws text wrapped and centred in rect, with the largest pixel size from maxPx down to minPx
// that fits.
void drawFitted(QPainter &p, const QRectF &rect, const QString &text, const QString &family, int maxPx, int minPx,
                bool bold, const QColor &colour)
{
    QFont font(family);
    font.setBold(bold);
    const int flags = Qt::TextWordWrap | Qt::AlignCenter;
    int px = maxPx;
    // Stops at the first size that fits. minPx itself is never measured: text too long even for it
    // is still drawn at that size and may leave rect. When maxPx is not above minPx the loop does
    // not run and maxPx is used.
    for (; px > minPx; --px) {
        font.setPixelSize(px);
        // Measured with the flags used for drawing, so the lines wrap at the same places in both.
        const QRectF need = QFontMetricsF(font).boundingRect(rect, flags, text);
        if (need.height() <= rect.height() && need.width() <= rect.width())
            break;
    }
    // Needed when nothing fitted: the loop then leaves px at minPx while the font still holds
    // minPx + 1.
    font.setPixelSize(px);
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.setLayoutDirection(directionOf(text));
    p.drawText(rect, flags, text);
    p.restore();
}

QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 88 goes with exactly "JPG"; another spelling, such as "jpg", takes the default
    // quality (-1), as PNG does.
    image.save(&buffer, format, qstrcmp(format, "JPG") == 0 ? 88 : -1);
    return bytes;
}

// Fills a square with pseudo-random pixels, which hardly compress, so a page holding one adds a
// steady weight to a PDF. The same seed gives the same picture.
QImage noise(int size, std::uint64_t seed)
{
    QImage image(size, size, QImage::Format_RGB32);
    // The shifts below can never leave a state of zero; the 1 added here makes seed 0 start at 1.
    std::uint64_t s = seed * 0x9e3779b97f4a7c15ULL + 1;
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            s ^= s << 13;
            s ^= s >> 7;
            s ^= s << 17;
            // The low 24 bits become the colour; the top byte is set to ff, as Format_RGB32
            // expects.
            line[x] = 0xff000000u | static_cast<quint32>(s & 0xffffffu);
        }
    }
    return image;
}

} // namespace

// Tries fontFile first, then the .ttf and .otf files of fontDir by name, and returns the first
// family that has Arabic letters. Files that do not load are passed over. Without a match it turns
// to the installed fonts. Qt's font database needs a QGuiApplication to exist before this is
// called.
QString chooseFont(const QString &fontFile, const QString &fontDir)
{
    QStringList files;
    if (!fontFile.isEmpty())
        files << fontFile;
    if (!fontDir.isEmpty()) {
        const QDir dir(fontDir);
        for (const QString &name :
             dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    for (const QString &file : files) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id < 0)
            continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        for (const QString &family : families)
            if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Arabic))
                return family;
    }
    // An installed font with Arabic-script letters; a Naskh or Arabic-named one reads best.
    const QStringList arabicFamilies = QFontDatabase::families(QFontDatabase::Arabic);
    // The hints are the outer loop, so a Naskh family wins even over an Arabic-named one that
    // stands earlier in the list.
    for (const QString &hint : {QStringLiteral("Naskh"), QStringLiteral("Arabic"), QStringLiteral("Kurd")})
        for (const QString &family : arabicFamilies)
            if (family.contains(hint, Qt::CaseInsensitive))
                return family;
    if (!arabicFamilies.isEmpty())
        return arabicFamilies.first();
    // The last resort, which may have no Arabic letters of its own.
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

Artwork::Artwork(QString family) : family_(std::move(family))
{
}

QByteArray Artwork::cover(const CoverInfo &info, const char *format) const
{
    // Drawn on a 300 x 450 plan; every fourth book's cover at four times that, 1200 x 1800, as
    // a scanned cover comes.
    const int w = 300, h = 450;
    const int scale = info.bookId % 4 == 0 ? 4 : 1;
    QImage image(w * scale, h * scale, QImage::Format_RGB32);
    const QColor base = colourFor(info.bookId);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, base.lighter(125));
    g.setColorAt(1, base.darker(160));
    // The rectangle is in pixels but is drawn on the scaled plan, so at scale 4 it reaches past
    // the image and is clipped. The gradient runs over the plan's 0 to 450 and so still covers the
    // full height.
    p.fillRect(image.rect(), g);

    p.setPen(QPen(gold, 3));
    p.drawRect(QRectF(12, 12, w - 24, h - 24));
    p.setPen(QPen(gold, 1));
    p.drawRect(QRectF(18, 18, w - 36, h - 36));

    QColor glow = gold;
    glow.setAlpha(70);
    p.setBrush(glow);
    p.setPen(QPen(gold, 2));
    p.drawPath(star(QPointF(w / 2.0, 88), 46));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(w / 2.0, 88), 18, 18);

    drawFitted(p, QRectF(34, 150, w - 68, 170), info.title, family_, 34, 14, true, Qt::white);
    if (!info.author.isEmpty())
        drawFitted(p, QRectF(34, 328, w - 68, 44), info.author, family_, 18, 10, false, gold);
    p.setPen(QPen(gold, 1));
    p.drawLine(QPointF(60, 380), QPointF(w - 60, 380));
    drawFitted(p, QRectF(34, 386, w - 68, 30), info.section, family_, 15, 9, false, QColor(0xee, 0xee, 0xee));
    drawStarRow(p, h - 30, w, 5, gold);
    p.end();
    return encode(image, format);
}

// Numbers start at 1: the text is taken at (number - 1) % size, so with three lines number 4 would
// show the first again. The list must not be empty.
QByteArray Artwork::slider(int number) const
{
    const int w = 1200, h = 400;
    QImage image(w, h, QImage::Format_RGB32);
    const QColor base = colourFor(number + 3);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, base.darker(150));
    g.setColorAt(1, base.lighter(130));
    p.fillRect(image.rect(), g);
    QColor faint = gold;
    faint.setAlpha(60);
    for (int row = 0; row < 5; ++row)
        drawStarRow(p, 40 + row * 80, w, 22, faint);
    // The dark, half-transparent panel goes over the stars and under the text, which keeps the
    // lines readable.
    p.fillRect(QRectF(150, 110, w - 300, 180), QColor(0, 0, 0, 90));
    p.setPen(QPen(gold, 2));
    p.drawRect(QRectF(150, 110, w - 300, 180));
    const QStringList lines = sample::sliderLines();
    drawFitted(p, QRectF(170, 120, w - 340, 100), lines[(number - 1) % lines.size()], family_, 64, 20, true, Qt::white);
    drawFitted(p, QRectF(170, 220, w - 340, 60), QStringLiteral("کتێبی ئیسلامی بە زمانی کوردی و عەرەبی"), family_, 30,
               12, false, gold);
    p.end();
    return encode(image, "PNG");
}

QByteArray Artwork::postImage(int imageId, const char *format) const
{
    const QSize size = postImageSize(imageId);
    // Fixed measures are planned for 800 x 600 and shrink or grow with the tighter side: 1600 x
    // 600 keeps a scale of 1.
    const qreal scale = std::min(size.width() / 800.0, size.height() / 600.0);
    const int w = size.width(), h = size.height();
    QImage image(w, h, QImage::Format_RGB32);
    // Steps of 5 through 8 colours reach all of them in eight successive ids, and neighbouring ids
    // differ.
    const QColor base = colourFor(imageId * 5 + 1);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), base.darker(130));
    // A row of arches, like a colonnade, across the whole width.
    p.setPen(Qt::NoPen);
    // A width of 800 gives 5 arches with a pitch of 760 / 5 = 152, each 121.6 wide; a narrow
    // picture still gets 3.
    const int arches = std::max(3, w / 160);
    const qreal pitch = qreal(w - 40) / arches;
    const qreal top = h * 0.3;
    for (int i = 0; i < arches; ++i) {
        QPainterPath arch;
        const qreal x = 20 + i * pitch + pitch * 0.1, width = pitch * 0.8;
        arch.moveTo(x, h - 60 * scale);
        arch.lineTo(x, top + 60 * scale);
        // The control point lies above the curve, whose highest point is at top + 10 * scale.
        arch.quadTo(x + width / 2, top - 40 * scale, x + width, top + 60 * scale);
        arch.lineTo(x + width, h - 60 * scale);
        arch.closeSubpath();
        p.setBrush(base.lighter(120 + 10 * (i % 2)));
        p.drawPath(arch);
    }
    p.setBrush(gold);
    p.drawPath(star(QPointF(w / 2.0, top * 0.5), 50 * scale));
    drawFitted(p, QRectF(40 * scale, h - 140 * scale, w - 80 * scale, 70 * scale),
               QStringLiteral("وێنەی ژمارە %1").arg(imageId), family_, int(44 * scale), 12, true, Qt::white);
    p.end();
    return encode(image, format);
}

// Makes a PDF that is padded with picture pages when the plain one is smaller than targetBytes; a
// target of 0 gives the plain one. The text page count includes the title page: without a given
// count, book 5 at index 0 has 3 + 5 % 4 = 4 pages, the title and three of text.
QByteArray Artwork::volume(const VolumeInfo &info, qint64 targetBytes, int textPageCount) const
{
    const int textPages = textPageCount > 0 ? textPageCount : 3 + (info.bookId + info.index) % 4;
    const QStringList paragraphs = sample::pdfParagraphs();

    auto render = [&](int picturePages) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A5));
        writer.setResolution(150);
        writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        writer.setTitle(info.title);
        writer.setCreator(QStringLiteral("tovrel-library-service"));
        QPainter p(&writer);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = writer.width(), h = writer.height();

        // Title page.
        p.setPen(QPen(colourFor(info.bookId), 6));
        p.drawRect(QRectF(0, 0, w, h));
        p.setPen(QPen(gold, 3));
        p.drawRect(QRectF(14, 14, w - 28, h - 28));
        p.setBrush(gold);
        p.drawPath(star(QPointF(w / 2, h * 0.16), w * 0.1));
        p.setBrush(Qt::NoBrush);
        drawFitted(p, QRectF(w * 0.1, h * 0.28, w * 0.8, h * 0.25), info.title, family_, 70, 20, true,
                   colourFor(info.bookId));
        if (!info.author.isEmpty())
            drawFitted(p, QRectF(w * 0.1, h * 0.56, w * 0.8, h * 0.08), info.author, family_, 36, 12, false, Qt::black);
        if (info.volumeCount > 1)
            drawFitted(p, QRectF(w * 0.1, h * 0.66, w * 0.8, h * 0.07),
                       QStringLiteral("بەرگی %1 لە %2").arg(info.index + 1).arg(info.volumeCount), family_, 34, 12,
                       false, Qt::darkGray);
        drawFitted(p, QRectF(w * 0.1, h * 0.86, w * 0.8, h * 0.06), QStringLiteral("کتێبخانەی ئیسلامی"), family_, 28,
                   10, false, Qt::darkGray);

        // Text pages.
        for (int page = 2; page <= textPages; ++page) {
            writer.newPage();
            drawFitted(p, QRectF(0, 0, w, h * 0.05), info.title, family_, 22, 8, false, Qt::darkGray);
            p.setPen(QPen(gold, 2));
            p.drawLine(QPointF(0, h * 0.06), QPointF(w, h * 0.06));
            drawFitted(p, QRectF(0, h * 0.08, w, h * 0.07), QStringLiteral("بەشی %1").arg(page - 1), family_, 44, 12,
                       true, colourFor(info.bookId));
            // Four boxes of 0.17 h, 0.19 h apart, end at 0.91 h, clear of the page number at 0.94
            // h.
            qreal y = h * 0.17;
            for (int k = 0; k < 4; ++k) {
                const QString text = paragraphs[(page + k) % paragraphs.size()];
                drawFitted(p, QRectF(w * 0.02, y, w * 0.96, h * 0.17), text, family_, 30, 10, false, Qt::black);
                y += h * 0.19;
            }
            drawFitted(p, QRectF(0, h * 0.94, w, h * 0.05), QStringLiteral("- %1 -").arg(page), family_, 24, 8, false,
                       Qt::darkGray);
        }

        // Picture pages that only add weight, for download tests.
        for (int k = 0; k < picturePages; ++k) {
            writer.newPage();
            const QImage picture = noise(512, static_cast<std::uint64_t>(k) + 1);
            p.drawImage(QRectF(0, 0, w, w), picture);
            drawFitted(p, QRectF(0, w + 20, w, h * 0.06), QStringLiteral("وێنەی %1").arg(k + 1), family_, 28, 10, false,
                       Qt::darkGray);
        }
        // Ending the painter writes the closing part of the PDF, so it must come before the buffer
        // is closed and the bytes are returned.
        p.end();
        buffer.close();
        return bytes;
    };

    QByteArray plain = render(0);
    if (targetBytes <= plain.size())
        return plain;
    // The weight of one picture page, found by rendering one; at least 1, as it is divided by
    // below.
    const qint64 perPage = std::max<qint64>(1, render(1).size() - plain.size());
    // Rounded up: with 40,000 plain bytes, 600,000 a page and a target of 1,000,000, this gives
    // 1,559,999 / 600,000 = 2 pages.
    const qint64 pages = (targetBytes - plain.size() + perPage - 1) / perPage;
    // The cap keeps the count inside int and bounds the work, so a huge target gives a smaller
    // file than asked.
    return render(static_cast<int>(std::min<qint64>(pages, 100000)));
}
