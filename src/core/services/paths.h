#pragma once

#include <QString>

// Owns every location under the per-user folders. Everything the program writes
// lives below dataDir() (settings, library, downloads) or cacheDir() (network pictures).
class Paths
{
public:
    // The per-user application data folder (created on demand).
    static QString dataDir();
    // The per-user cache folder (created on demand).
    static QString cacheDir();
    // The preferences store's database file.
    static QString preferencesFile();

    // Points both folders below `root` (tests and the screenshot tour use a temporary folder).
    // An empty root goes back to the platform's folders.
    static void setRoot(const QString &root);
};
