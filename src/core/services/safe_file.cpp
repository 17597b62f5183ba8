/*
 * Writes the new content to a temporary file, pushes it to the disk and renames it over the old
 * one, then pushes the folder entry as well. The order matters: renaming before the sync could
 * leave an empty or partial file after a power cut.
 */
#include "core/services/safe_file.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcSafeFile, "tovrel.files")

namespace SafeFile {

bool replace(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcSafeFile) << "cannot write" << path << file.errorString();
        return false;
    }
    // A short write counts as failure, and each later step runs only if the one before it
    // succeeded.
    bool written = file.write(bytes) == bytes.size() && file.flush();
#if defined(Q_OS_WIN)
    written = written && _commit(file.handle()) == 0;
#else
    written = written && ::fsync(file.handle()) == 0;
#endif
    if (!written) {
        qCWarning(lcSafeFile) << "writing" << path << "failed:" << file.errorString();
        // Must come before commit(), which would otherwise rename the incomplete file into place.
        file.cancelWriting();
        file.commit(); // removes the new file; the old one stays
        return false;
    }
    if (!file.commit()) {
        qCWarning(lcSafeFile) << "could not put" << path << "in place:" << file.errorString();
        return false;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

bool syncFolder(const QString &folder)
{
#if defined(Q_OS_WIN)
    Q_UNUSED(folder);
    return true;
#else
    // O_DIRECTORY makes the open fail on anything but a folder.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced)
        qCWarning(lcSafeFile) << "could not write the folder" << folder << "to the disk";
    return synced;
#endif
}

} // namespace SafeFile
