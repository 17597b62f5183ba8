// tovrel-render-icons SVG OUT_DIR NAME
// tovrel-render-icons --pictures OUT_DIR SVG...
//
// The first form renders SVG, square, into OUT_DIR/hicolor/<n>x<n>/apps/NAME.png at the sizes
// desktops look for, and into OUT_DIR/NAME.ico (the sizes up to 256, each kept as PNG, as
// Windows reads them). The second renders each SVG at its own size and at twice its size into
// OUT_DIR/<base>.png and OUT_DIR/<base>@2x.png: the program's pictures, which it tints as it
// shows them, so it needs no SVG renderer of its own. Exits non-zero when an SVG cannot be read
// or a file cannot be written.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>

namespace {
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
constexpr int kLargestIcoSize = 256;

QByteArray renderPng(QSvgRenderer &svg, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    svg.render(&painter, QRectF(QPointF(0, 0), size));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// An icon file: a header, one 16-byte entry per picture, then the pictures (PNG data).
QByteArray icoFile(const QList<QPair<int, QByteArray>> &pictures)
{
    QByteArray out;
    auto put16 = [&out](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        out.append(reinterpret_cast<const char *>(&le), 2);
    };
    auto put32 = [&out](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        out.append(reinterpret_cast<const char *>(&le), 4);
    };
    put16(0); // reserved
    put16(1); // an icon
    put16(quint16(pictures.size()));
    quint32 offset = 6 + 16 * quint32(pictures.size());
    for (const auto &[size, png] : pictures) {
        out.append(char(size >= 256 ? 0 : size)); // 0 stands for 256
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(0)); // no palette
        out.append(char(0)); // reserved
        put16(1);            // colour planes
        put16(32);           // bits per pixel
        put32(quint32(png.size()));
        put32(offset);
        offset += quint32(png.size());
    }
    for (const auto &picture : pictures)
        out.append(picture.second);
    return out;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size())
        return true;
    std::fprintf(stderr, "tovrel-render-icons: cannot write %s\n", qPrintable(path));
    return false;
}

int renderPictures(const QDir &out, const QStringList &svgs)
{
    for (const QString &path : svgs) {
        QSvgRenderer svg(path);
        if (!svg.isValid()) {
            std::fprintf(stderr, "tovrel-render-icons: cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QSize size = svg.defaultSize().expandedTo(QSize(1, 1));
        const QString base = QFileInfo(path).completeBaseName();
        if (!writeFile(out.filePath(base + QStringLiteral(".png")), renderPng(svg, size)) ||
            !writeFile(out.filePath(base + QStringLiteral("@2x.png")), renderPng(svg, size * 2)))
            return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    // Only pictures are drawn: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("--pictures"))
        return renderPictures(QDir(args.at(2)), args.mid(3));
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: tovrel-render-icons SVG OUT_DIR NAME\n"
                             "       tovrel-render-icons --pictures OUT_DIR SVG...\n");
        return 2;
    }
    QSvgRenderer svg(args.at(1));
    if (!svg.isValid()) {
        std::fprintf(stderr, "tovrel-render-icons: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    const QDir out(args.at(2));
    const QString name = args.at(3);
    QList<QPair<int, QByteArray>> icoPictures;
    for (const int size : kSizes) {
        const QByteArray png = renderPng(svg, QSize(size, size));
        const QString path = out.filePath(QStringLiteral("hicolor/%1x%1/apps/%2.png").arg(size).arg(name));
        if (!writeFile(path, png))
            return 1;
        if (size <= kLargestIcoSize)
            icoPictures.append({size, png});
    }
    return writeFile(out.filePath(name + QStringLiteral(".ico")), icoFile(icoPictures)) ? 0 : 1;
}
