#pragma once

#include <QString>

// The one rule for a file name the program makes of a text from outside (a book's title, a
// picture's link): what the file system takes, in its own units, and nothing a file manager
// would show misleadingly.
namespace FileNames {

// Whose rule a name keeps. Linux (and every POSIX system) counts a name's length in bytes of
// UTF-8; Windows counts UTF-16 units and refuses its device names and more characters. Wine
// runs Windows programs on a POSIX file system: Windows' rules and path limit, and names that
// the file system below counts in bytes of UTF-8 (a Kurdish letter is two of them).
enum class System { Posix, Windows, Wine };
// The system this program runs on (Wine when the Windows build runs under it).
System host();

// The longest file name either system takes, in its own units.
inline constexpr qsizetype kMaxNameUnits = 255;

// The length of `name` in the units of `system`.
qsizetype lengthIn(const QString &name, System system);

// `stem` followed by `tail` as one file name of at most `maxUnits` units of `system`:
// - in the stem, control characters, line and paragraph separators and <>:"/\|?* become "_",
//   and the bidirectional controls
//   (U+061C, U+200E–U+200F, U+202A–U+202E, U+2066–U+2069) are removed;
// - the stem is cut so that the whole name fits, between two whole letters (never half a
//   character, never a mark without its letter), and what the cut leaves ends in no space;
// - the name begins with no dot or space and ends in no dot or space (Windows drops them);
// - a name whose part before its first dot is a device name of Windows (CON, PRN, AUX, NUL,
//   CONIN$, CONOUT$, COM0–9, LPT0–9, whatever the case) gets a leading "_", on every system: a file is copied
//   from one to the other;
// - `fallback` stands for a stem of which nothing is left.
// `tail` is the program's own (a volume's number and ".pdf", an extension), cleaned the same
// way but never cut.
QString safeName(const QString &stem, const QString &tail, qsizetype maxUnits, System system = host(),
                 const QString &fallback = {});

// Whether `name`'s part before its first dot is a device name of Windows.
bool isDeviceName(const QString &name);

} // namespace FileNames
