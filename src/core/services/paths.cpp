#include "core/services/paths.h"

#include <QDir>
#include <QStandardPaths>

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
} // namespace

void Paths::setRoot(const QString &root)
{
    rootOverride() = root;
}

QString Paths::dataDir()
{
    if (!rootOverride().isEmpty())
        return ensured(rootOverride() + QStringLiteral("/data"));
    if (const QByteArray env = qgetenv("TOVREL_DATA_DIR"); !env.isEmpty())
        return ensured(QString::fromLocal8Bit(env));
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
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
