// The names that reach the file system from outside: a book's title as the file name of its
// downloaded volume, and a picture's link (or name) as the file name of a saved picture. The
// result must be a plain file name (no separators, not "." or ".."), inside the folder once
// joined to it, never empty, never a device name of Windows (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, whatever the extension) and never past the length cap.
// Input: one byte for the volume number, then the text (UTF-8).

#include "support/fuzz_target.h"

#include "core/services/picture_saver.h"
#include "features/downloads/download_names.h"

#include <QDir>
#include <QUrl>

namespace {
const QString kBooksDir = QStringLiteral("/home/reader/.local/share/tovrel/books");
const QString kPicturesDir = QStringLiteral("/home/reader/Pictures/tovrel");

bool isDeviceName(const QString &name)
{
    // Windows takes the part before the first dot, without trailing spaces, as the device.
    QString stem = name.section(QLatin1Char('.'), 0, 0).toUpper();
    while (stem.endsWith(QLatin1Char(' ')))
        stem.chop(1);
    if (stem == QLatin1String("CON") || stem == QLatin1String("PRN") || stem == QLatin1String("AUX") ||
        stem == QLatin1String("NUL"))
        return true;
    return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
           stem.at(3) >= QLatin1Char('1') && stem.at(3) <= QLatin1Char('9');
}

void checkName(const QString &dir, const QString &name, qsizetype cap, const char *what)
{
    const auto fail = [&](const char *property) {
        std::fprintf(stderr, "%s: \"%s\"\n", what, qPrintable(name));
        Fuzz::broken(property);
    };
    if (name.isEmpty())
        fail("an empty file name");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        fail("a file name that names a folder");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        fail("a file name with a separator");
    if (isDeviceName(name))
        fail("a device name of Windows");
    if (name.size() > cap)
        fail("a file name past the length cap");
    const QString joined = QDir::cleanPath(dir + QLatin1Char('/') + name);
    if (!joined.startsWith(dir + QLatin1Char('/')) || joined.mid(dir.size() + 1).contains(QLatin1Char('/')))
        fail("a file outside its folder");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int volume = data[0];
    const QByteArray bytes = Fuzz::bytes(data + 1, size - 1);
    const QString text = QString::fromUtf8(bytes);

    for (const int copy : {1, 2}) {
        const QString name = DownloadNames::volumeFileName(kBooksDir, text, volume, copy);
        checkName(kBooksDir, name, DownloadNames::kMaxPathLength - kBooksDir.size() - 1, "volume");
    }
    const QString picture = PictureSaver::cleanFileName(text);
    checkName(kPicturesDir, picture, PictureSaver::maxNameLength, "picture");
    if (PictureSaver::cleanFileName(picture) != picture)
        Fuzz::broken("cleaning a clean picture name changes it");
    const QString fromLink = PictureSaver::cleanFileName(PictureSaver::nameFromLink(QUrl::fromEncoded(bytes)));
    checkName(kPicturesDir, fromLink, PictureSaver::maxNameLength, "picture link");
    return 0;
}
