#include "core/services/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
QString &rootOverride()
{
    static QString root;
    return root;
}

QString ensured(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

// The data folder holds the reader's settings and library: its owner alone may look inside,
// also when an older version left it open to others.
QString ensuredPrivate(const QString &path)
{
    ensured(path);
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    constexpr QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions now = QFile::permissions(path);
    if ((now & others) || (now & ownerOnly) != ownerOnly)
        QFile::setPermissions(path, ownerOnly);
    return path;
}

bool isRegularFile(const QString &canonicalPath)
{
#ifdef Q_OS_UNIX
    struct stat status;
    return ::stat(QFile::encodeName(canonicalPath).constData(), &status) == 0 && S_ISREG(status.st_mode);
#else
    return QFileInfo(canonicalPath).isFile();
#endif
}
} // namespace

void Paths::setRoot(const QString &root)
{
    rootOverride() = root;
}

QString Paths::dataDir()
{
    if (!rootOverride().isEmpty())
        return ensuredPrivate(rootOverride() + QStringLiteral("/data"));
    if (const QByteArray env = qgetenv("TOVREL_DATA_DIR"); !env.isEmpty())
        return ensuredPrivate(QString::fromLocal8Bit(env));
    return ensuredPrivate(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString Paths::cacheDir()
{
    if (!rootOverride().isEmpty())
        return ensured(rootOverride() + QStringLiteral("/cache"));
    if (const QByteArray env = qgetenv("TOVREL_DATA_DIR"); !env.isEmpty())
        return ensured(QString::fromLocal8Bit(env) + QStringLiteral("/cache"));
    return ensured(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

QString Paths::preferencesFile()
{
    return dataDir() + QStringLiteral("/preferences.sqlite");
}

bool Paths::isPlacedInDataDir(const QString &path)
{
    const QString root = QFileInfo(dataDir()).canonicalFilePath();
    const QFileInfo file(path);
    if (root.isEmpty() || path.isEmpty() || !file.isAbsolute())
        return false;
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    return !folder.isEmpty() &&
           (folder.compare(root, sensitivity) == 0 || folder.startsWith(root + QLatin1Char('/'), sensitivity));
}

bool Paths::isInsideDataDir(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString root = QFileInfo(dataDir()).canonicalFilePath();
    const QString target = QFileInfo(path).canonicalFilePath(); // empty when it does not exist
    if (root.isEmpty() || target.isEmpty())
        return false;
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    if (!target.startsWith(root + QLatin1Char('/'), sensitivity))
        return false;
    return isRegularFile(target);
}
