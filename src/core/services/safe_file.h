#pragma once

#include <QByteArray>
#include <QString>

// Files the program replaces, written so that a failure says so and never leaves less than the
// old file. A write can fail long after write() returned: the bytes wait in a buffer and only
// its flush meets the full disk, and QSaveFile::commit() of Qt 6.4 still renames after such a
// flush failed. So the content is flushed and checked, written through to the disk, and only
// then takes the old file's place; the folder is then written through too, so that the rename
// itself survives a power cut.
namespace SafeFile {

// Puts `bytes` at `path` in one step. False, with the old file (or none) left as it was, when
// any part of it failed.
bool replace(const QString &path, const QByteArray &bytes);

// Writes the entries of `folder` (a rename in it) through to the disk. On Windows, where a
// folder cannot be opened for that, it does nothing and answers true.
bool syncFolder(const QString &folder);

} // namespace SafeFile
