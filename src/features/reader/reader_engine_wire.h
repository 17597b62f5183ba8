#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <cstring>
#include <optional>

// What the reader and its PDF engine (a process of its own, tovrel-pdf-engine) say to each
// other over the engine's standard input and output. Each message is its length (4 bytes,
// little-endian) and its body; a body starts with its kind. Pictures go as raw pixels after a
// fixed header, so that neither side copies them into a stream.
namespace ReaderEngineWire {
enum class Kind : quint8 {
    // to the engine
    Open = 1,   // path
    Render = 2, // id, page, width, height, night
    Search = 3, // generation, text
    // from the engine
    Opened = 64, // error (ReaderEngineWire::OpenResult), page count, the first page's size
    Sizes = 65,  // first page, sizes in points
    Picture = 66,
    Hits = 67, // generation, reset, first row, [(page, rectangles)]
};

enum class OpenResult : qint32 { None = 0, Missing, NotPdf, Password, TooManyPages };

// The largest body either side accepts: the largest picture (48 MB) and room to spare.
constexpr quint32 kMostBodyBytes = 64 * 1024 * 1024;
// A volume of more pages than this is taken for a damaged one.
constexpr int kMostPages = 100000;
// The engine's picture: white paper under the page (and turned over for night reading).
constexpr QImage::Format kPictureFormat = QImage::Format_RGB32;

struct Hit {
    int page = 0;
    QList<QRectF> rects; // in points of the page
};

// A message: its length and `body`.
QByteArray frame(const QByteArray &body);
// The header of a picture message, which the pixels follow (at an offset a picture's lines
// may start at).
struct PictureHeader {
    quint8 kind = quint8(Kind::Picture);
    quint8 pad[3] = {0, 0, 0};
    quint32 id = 0;
    qint32 width = 0;
    qint32 height = 0;
    qint32 bytesPerLine = 0;
    quint32 shared = 0; // 1: the pixels are in the shared pictures file, not in the message
};
static_assert(sizeof(PictureHeader) == 24);

// Reads messages out of a stream of bytes as they come.
class Reader
{
public:
    // How many bytes the reader wants next (the rest of a length, or of a body).
    qint64 wanted() const;
    // Where those bytes go.
    char *place();
    // `count` bytes were put at place(). Returns false when the stream is not ours (a length
    // over kMostBodyBytes, or 0).
    bool took(qint64 count);
    // The message read whole, if any; it is handed over once.
    std::optional<QByteArray> take();

private:
    char m_length[4] = {};
    int m_lengthRead = 0;
    QByteArray m_body;
    qint64 m_bodyRead = -1; // -1: reading the length
    std::optional<QByteArray> m_done;
};

// The largest picture: kMostPixels of the reader's and room for rounding.
constexpr qint64 kMostPictureBytes = 4 * (12 * 1024 * 1024 + 64 * 1024);

// The page's picture as the reader shows it, drawn into `paper`: white paper under the page
// (the engine leaves the paper transparent), turned for night reading when `night`.
QImage onPaper(const QImage &drawn, QImage paper, bool night);
// Night reading: the light background turns dark and dark text light; coloured regions
// (pictures) keep their colours.
QImage nightImage(QImage image);
} // namespace ReaderEngineWire
