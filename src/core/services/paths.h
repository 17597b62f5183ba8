#pragma once

#include <QString>

// Owns every location under the per-user folders. Everything the program writes
// lives below dataDir() (settings, library, downloads) or cacheDir() (network pictures).
class Paths
{
public:
    // The per-user application data folder (created on demand, readable by its owner only).
    static QString dataDir();
    // The per-user cache folder (created on demand, readable by its owner only).
    static QString cacheDir();
    // `path`, made when missing with its owner's rights only; a folder that is there loses the
    // rights of others (its owner's stay as they are).
    static QString privateFolder(const QString &path);
    // The preferences store's database file.
    static QString preferencesFile();

    // Whether `path` names a regular file inside dataDir() once every link on its way is
    // resolved: the one test before the program opens a local file it did not name itself.
    static bool isInsideDataDir(const QString &path);
    // Whether `path` is absolute and its folder, once every link on its way is resolved, is
    // dataDir() or below it: the test before the program writes or deletes a file there. The
    // file need not exist yet, and may itself be a link (deleting a link removes the link only).
    static bool isPlacedInDataDir(const QString &path);

    enum class Removal { Removed, NotFound, Outside, Failed };
    // Deletes the file at `path` when it is placed in dataDir() (isPlacedInDataDir); a file
    // elsewhere is left alone (Outside). The one way the program deletes a file it wrote.
    static Removal removeFile(const QString &path);

    // Points both folders below `root` (tests and the screenshot tour use a temporary folder).
    // An empty root goes back to the platform's folders.
    static void setRoot(const QString &root);
};
