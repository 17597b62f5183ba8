#pragma once

#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

// The downloads that run in the process: which volume of which book, and which files they
// write. A second download of a volume that is downloading cannot start, and no download picks
// a file name that another one is writing.
class DownloadTracker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool isBusy(qint64 bookId, int volume) const { return m_volumes.contains({bookId, volume}); }
    // Marks the volume as downloading; false when it already is.
    bool begin(qint64 bookId, int volume);
    void end(qint64 bookId, int volume);

    bool isWriting(const QString &path) const { return m_paths.contains(path); }
    void claimPath(const QString &path) { m_paths.insert(path); }
    void releasePath(const QString &path) { m_paths.remove(path); }

Q_SIGNALS:
    // A download started or ended.
    void changed();

private:
    QSet<QPair<qint64, int>> m_volumes;
    QSet<QString> m_paths;
};
