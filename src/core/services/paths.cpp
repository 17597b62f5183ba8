#include "core/services/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

Q_LOGGING_CATEGORY(lcPaths, "tovrel.paths")

namespace {
QString &rootOverride()
{
    static QString root;
    return root;
}

bool isRegularFile(const QString &canonicalPath)
{
#ifdef Q_OS_UNIX
    // stat follows links and S_ISREG turns away folders, pipes and devices; opening a pipe could
    // block.
    struct stat status;
    return ::stat(QFile::encodeName(canonicalPath).constData(), &status) == 0 && S_ISREG(status.st_mode);
#else
    return QFileInfo(canonicalPath).isFile();
#endif
}
} // namespace

// The data and cache folders hold the reader's settings, library and pictures: its owner alone
// may look inside, also when an older version left them open to others. A new folder is made
// with the owner's rights only; of a folder that is there, only the rights of others are taken
// away (one the owner made read-only stays so). On Windows the folders are under the user's
// profile (AppData\Local and AppData\Roaming), whose access list lets in the user, the system
// and the administrators only, and a new folder inherits it: there are no POSIX modes to close.
QString Paths::privateFolder(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
#ifndef Q_OS_WIN
    constexpr QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    constexpr QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions now = QFile::permissions(path);
    if (now & others)
        QFile::setPermissions(path, now & owner);
#endif
    return path;
}

void Paths::setRoot(const QString &root)
{
    rootOverride() = root;
}

QString Paths::dataDir()
{
    if (!rootOverride().isEmpty())
        return privateFolder(rootOverride() + QStringLiteral("/data"));
    if (const QByteArray env = qgetenv("TOVREL_DATA_DIR"); !env.isEmpty())
        return privateFolder(QString::fromLocal8Bit(env));
    return privateFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString Paths::cacheDir()
{
    if (!rootOverride().isEmpty())
        return privateFolder(rootOverride() + QStringLiteral("/cache"));
    // Here the cache lies inside the data folder, while a root from setRoot makes the two
    // siblings.
    if (const QByteArray env = qgetenv("TOVREL_DATA_DIR"); !env.isEmpty())
        return privateFolder(QString::fromLocal8Bit(env) + QStringLiteral("/cache"));
    return privateFolder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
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
    // The added slash keeps a sibling out: with root "/u/data", the folder "/u/data2" shares the
    // prefix but is not below it.
    return !folder.isEmpty() &&
           (folder.compare(root, sensitivity) == 0 || folder.startsWith(root + QLatin1Char('/'), sensitivity));
}

Paths::Removal Paths::removeFile(const QString &path)
{
    const QString native = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QFileInfo file(native);
    // exists() follows links and is false for a dangling one, so isSymLink() is asked too and such
    // a link can still be deleted.
    if (native.isEmpty() || (!file.exists() && !file.isSymLink())) {
        qCInfo(lcPaths).noquote() << "File not found at path: " + path;
        return Removal::NotFound;
    }
    if (!isPlacedInDataDir(native)) {
        qCWarning(lcPaths).noquote() << "left alone, outside the program's folder: " + path;
        return Removal::Outside;
    }
    QFile victim(native);
    if (!victim.remove()) {
        qCWarning(lcPaths).noquote() << "could not delete" << path << "-" << victim.errorString();
        return Removal::Failed;
    }
    return Removal::Removed;
}

bool Paths::isInsideDataDir(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString root = QFileInfo(dataDir()).canonicalFilePath();
    // The whole path is resolved, last part included, so a link in the data folder that leads out
    // of it is refused here, though isPlacedInDataDir accepts it.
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
