/*
 * Turns a book's title, volume number and cover address into file paths. volumePath() tries copy
 * numbers in turn, and volumeFileName() builds each candidate by cutting the title, cleaning it,
 * adding the tail and stepping round device names.
 */
#include "features/downloads/download_names.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

namespace DownloadNames {

QString coverExtension(const QString &imageUrl)
{
    static const QSet<QString> plain{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                     QStringLiteral("webp"), QStringLiteral("gif"),  QStringLiteral("bmp")};
    // Taking the path first drops a query, so "/a/12.PNG?w=300" gives "png"; a last segment
    // without a dot gives "jpg".
    const QString path = QUrl(imageUrl).path();
    const QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : segment.mid(dot + 1).toLower();
    return plain.contains(extension) ? extension : QStringLiteral("jpg");
}

QString coverPath(const QString &imagesDir, qint64 bookId, const QString &imageUrl)
{
    return imagesDir + QLatin1Char('/') + QString::number(bookId) + QLatin1Char('.') + coverExtension(imageUrl);
}

QString cleanTitle(const QString &title)
{
    static const QString refused = QStringLiteral("<>:\"/\\|?*");
    QString clean = title;
    for (QChar &c : clean) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c))
            c = QLatin1Char('_');
    }
    // Walks back from the end and stops at the first other character: "A/B. " becomes "A_B__".
    // Replacing one for one keeps the length, which volumeFileName() relies on when it cuts before
    // cleaning.
    for (qsizetype i = clean.size() - 1; i >= 0 && (clean[i] == QLatin1Char('.') || clean[i] == QLatin1Char(' ')); --i)
        clean[i] = QLatin1Char('_');
    return clean;
}

namespace {
// `text` cut to at most `room` UTF-16 units, never inside a character (or a letter with its
// marks).
QString cutTo(const QString &text, qsizetype room)
{
    if (text.size() <= room)
        return text;
    if (room <= 0)
        return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(room);
    // `room` may fall between a letter and its mark; stepping back makes the text shorter, never
    // longer than allowed.
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    return text.left(qMax<qsizetype>(0, graphemes.position()));
}

bool isDeviceName(const QString &fileName)
{
    QString stem = fileName.section(QLatin1Char('.'), 0, 0).toUpper();
    while (stem.endsWith(QLatin1Char(' ')))
        stem.chop(1);
    static const QSet<QString> devices = [] {
        QSet<QString> names{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL")};
        for (int i = 1; i <= 9; ++i) {
            names.insert(QStringLiteral("COM") + QString::number(i));
            names.insert(QStringLiteral("LPT") + QString::number(i));
        }
        return names;
    }();
    return devices.contains(stem);
}
} // namespace

QString volumeFileName(const QString &booksDir, const QString &title, int volume, int copy)
{
    const QString tail =
        QString::number(volume) + (copy > 1 ? QStringLiteral(" (%1)").arg(copy) : QString()) + QStringLiteral(".pdf");
    // One unit kept for a device name's leading "_".
    const qsizetype room = kMaxPathLength - (booksDir.size() + 1) - tail.size() - 1;
    QString stem = cleanTitle(cutTo(title, room));
    QString name = stem + tail;
    // The check needs the whole name, since the volume number can complete a device name: title
    // "COM" with volume 1 gives "COM1.pdf", which becomes "_COM1.pdf".
    if (isDeviceName(name))
        name.prepend(QLatin1Char('_'));
    return name;
}

QString volumePath(const QString &booksDir, const QString &title, int volume, const PathOwner &owner)
{
    for (int copy = 1;; ++copy) {
        const QString path = booksDir + QLatin1Char('/') + volumeFileName(booksDir, title, volume, copy);
        // Asked before the disk check, because the volume's own earlier file would otherwise count
        // as taken and push a repeated download to " (2)".
        if (owner.ownedBySameVolume && owner.ownedBySameVolume(path))
            return path;
        const bool taken = (owner.takenByOther && owner.takenByOther(path)) || QFileInfo::exists(path);
        if (!taken)
            return path;
    }
}

} // namespace DownloadNames
