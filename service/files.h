// The pictures and PDFs under /files/: drawn on first request, then kept in memory.
#pragma once

#include "artwork.h"
#include "library.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <mutex>

class FileStore
{
public:
    FileStore(const Library &library, const Artwork &artwork, int bigVolumeMb, int bigVolumePages = 0);

    // Safe from any thread; drawing happens on the GUI thread. Null for a file that does not exist.
    std::shared_ptr<const QByteArray> get(const QString &path);

    // Starts drawing the big volume on the GUI thread, so that the first download of it does
    // not wait for it.
    void prepareBigVolume();

    static std::string mimeType(const QString &path);

private:
    bool exists(const QString &path) const;
    std::shared_ptr<const QByteArray> drawOnGuiThread(const QString &path);
    QByteArray draw(const QString &path) const;

    const Library &library_;
    const Artwork &artwork_;
    const int bigVolumeMb_;
    const int bigVolumePages_;
    QObject guiContext_; // lives on the GUI thread
    std::mutex mutex_;
    std::map<QString, std::shared_ptr<const QByteArray>> cache_;
};
