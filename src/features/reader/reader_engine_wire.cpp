/*
 * Frames messages for the engine's pipe, puts them together again from partial reads, and prepares
 * page pictures for show. A caller of Reader loops: read up to wanted() bytes into place(), report
 * them with took(), then call take(). m_bodyRead decides whether those bytes belong to a length or
 * a body.
 */
#include "features/reader/reader_engine_wire.h"

#include <QPainter>
#include <QtEndian>

#include <algorithm>

namespace ReaderEngineWire {

QByteArray frame(const QByteArray &body)
{
    QByteArray message(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(quint32(body.size()), message.data());
    message.append(body);
    return message;
}

qint64 Reader::wanted() const
{
    // Never reaches past the current length or body, so a read cannot swallow the start of the
    // next message.
    return m_bodyRead < 0 ? 4 - m_lengthRead : m_body.size() - m_bodyRead;
}

char *Reader::place()
{
    return m_bodyRead < 0 ? m_length + m_lengthRead : m_body.data() + m_bodyRead;
}

bool Reader::took(qint64 count)
{
    if (m_bodyRead < 0) {
        m_lengthRead += int(count);
        if (m_lengthRead < 4)
            return true;
        const quint32 length = qFromLittleEndian<quint32>(m_length);
        // Checked before the body is allocated. After false the length stays full and wanted()
        // gives 0, so the reader cannot go on.
        if (length == 0 || length > kMostBodyBytes)
            return false;
        m_lengthRead = 0;
        m_body = QByteArray(qsizetype(length), Qt::Uninitialized);
        m_bodyRead = 0;
        return true;
    }
    m_bodyRead += count;
    if (m_bodyRead == m_body.size()) {
        // Replaces a message not yet taken, so take() must follow each took().
        m_done = std::move(m_body);
        m_body = QByteArray();
        m_bodyRead = -1;
    }
    return true;
}

std::optional<QByteArray> Reader::take()
{
    return std::exchange(m_done, std::nullopt);
}

QImage onPaper(const QImage &drawn, QImage image, bool night)
{
    image.fill(Qt::white);
    if (!drawn.isNull()) {
        // The painter must end before the image is moved out below, hence the inner scope.
        QPainter painter(&image);
        painter.drawImage(0, 0, drawn);
    }
    return night ? nightImage(std::move(image)) : image;
}

QImage nightImage(QImage image)
{
    // The loop reads each line as 32-bit QRgb values.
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
            // White (255) becomes 30 and black (0) becomes 225. Pale yellow (255, 255, 200) has
            // lightness 227, turns to 51 and shifts by -176, giving (79, 79, 24).
            const int turned = kPaper + (255 - lightness) * (kInk - kPaper) / 255;
            const int shift = turned - lightness; // keeps the tint: every channel moves alike
            line[x] = qRgb(std::clamp(r + shift, 0, 255), std::clamp(g + shift, 0, 255), std::clamp(b + shift, 0, 255));
        }
    }
    return image;
}

} // namespace ReaderEngineWire
