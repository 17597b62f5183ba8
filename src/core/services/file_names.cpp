/*
 * Builds file names in one order: both parts are cleaned, the tail's length comes off the limit,
 * the stem is cut to what remains, the ends are trimmed, and a device name gets its prefix. The
 * cut and the limit are both measured with lengthIn, so they agree on the units of the system
 * asked for.
 */
#include "core/services/file_names.h"

#include <QSet>
#include <QTextBoundaryFinder>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace FileNames {

namespace {
bool isBidiControl(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Controls and reserved characters become "_"; bidirectional controls go.
QString cleaned(const QString &text)
{
    static const QString refused = QStringLiteral("<>:\"/\\|?*");
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        // These draw nothing themselves but can reorder the letters around them, so they are
        // dropped and leave no "_" behind.
        if (isBidiControl(c.unicode()))
            continue;
        const bool control = c.category() == QChar::Other_Control || c.unicode() == 0x2028 || c.unicode() == 0x2029;
        clean.append(control || refused.contains(c) ? QChar(u'_') : c);
    }
    return clean;
}

// The longest start of `text` that fits `room` units of `system`, ending between two whole
// letters.
QString cutTo(const QString &text, qsizetype room, System system)
{
    if (lengthIn(text, system) <= room)
        return text;
    if (room <= 0)
        return {};
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    qsizetype used = 0;
    qsizetype start = 0;
    // The finder gives -1 after the last letter, which ends the loop. With room for 3 bytes and
    // letters of 2 bytes each, the first brings used to 2 and the second to 4, so fits stays at
    // one letter.
    for (qsizetype end = letters.toNextBoundary(); end > 0; end = letters.toNextBoundary()) {
        used += lengthIn(text.mid(start, end - start), system);
        if (used > room)
            break;
        fits = end;
        start = end;
    }
    return text.left(fits);
}

// No leading dots or spaces (no hidden file, no "." or ".."), no trailing ones (Windows drops them).
void trimEnds(QString &name)
{
    while (name.startsWith(u'.') || name.startsWith(u' '))
        name.remove(0, 1);
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
}
} // namespace

System host()
{
#if defined(Q_OS_WIN)
    // Wine's own library answers this name; Windows' does not.
    static const bool wine = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine ? System::Wine : System::Windows;
#else
    return System::Posix;
#endif
}

qsizetype lengthIn(const QString &name, System system)
{
    if (system == System::Windows)
        return name.size();
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < name.size() && QChar::isLowSurrogate(name.at(i + 1).unicode())) {
            // A surrogate pair is one character of 4 bytes, so its second half is skipped; a lone
            // half falls to the 3 bytes below.
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

bool isDeviceName(const QString &name)
{
    // Extensions do not count: "con .txt" gives "CON " here, and "CON" once the space is gone.
    QString stem = name.section(u'.', 0, 0).toUpper();
    while (stem.endsWith(u' '))
        stem.chop(1);
    static const QSet<QString> devices = [] {
        QSet<QString> names{QStringLiteral("CON"), QStringLiteral("PRN"),    QStringLiteral("AUX"),
                            QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
        for (int i = 0; i <= 9; ++i) {
            names.insert(QStringLiteral("COM") + QString::number(i));
            names.insert(QStringLiteral("LPT") + QString::number(i));
        }
        return names;
    }();
    return devices.contains(stem);
}

QString safeName(const QString &stem, const QString &tail, qsizetype maxUnits, System system, const QString &fallback)
{
    const QString end = cleaned(tail);
    const QString whole = cleaned(stem);
    // The name with its stem cut to `room` units; a cut ends in no space of any kind.
    auto build = [&](qsizetype room) {
        QString kept = whole;
        if (lengthIn(kept, system) > room) {
            kept = cutTo(kept, room, system);
            while (!kept.isEmpty() && kept.back().isSpace())
                kept.chop(1);
        }
        while (kept.startsWith(u'.') || kept.startsWith(u' '))
            kept.remove(0, 1);
        // Tested after the leading dots are gone, so a stem of "..." gives the fallback too.
        if (kept.isEmpty())
            kept = cleaned(fallback);
        QString name = kept + end;
        // The tail takes part too: with an empty stem and an empty fallback, ".pdf" becomes "pdf".
        trimEnds(name);
        return name;
    };
    const qsizetype room = maxUnits - lengthIn(end, system);
    QString name = build(room);
    if (!name.isEmpty() && isDeviceName(name)) {
        name.prepend(u'_');
        // "con" with ".pdf" and a limit of 7 has room 3; "_con.pdf" would be 8 units, so the stem
        // is built again with room 2, giving "_co.pdf".
        if (lengthIn(name, system) > maxUnits) // the "_" takes a unit of the stem
            name = QLatin1Char('_') + build(room - 1);
    }
    return name;
}

} // namespace FileNames
