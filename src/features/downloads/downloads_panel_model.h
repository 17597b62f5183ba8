#pragma once

#include "features/downloads/download_queue.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The downloads panel's list: one row per volume of the queue, with its cover, title, volume,
// progress (bytes and percent, or none when the size is not known), speed and time left, and
// which of Pause / Resume / Cancel / Retry it offers. Every text is chosen here.
class DownloadsPanelModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Volumes not yet done: the shell's badge.
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
public:
    enum Role {
        BookIdRole = Qt::UserRole + 1, // the catalogue book's id
        VolumeRole,                    // the volume's position in the book's links
        TitleRole,                     // the book's name
        VolumeTextRole,                // "بەرگی n" for a book of several volumes, else ""
        CoverRole,                     // the local cover once there, else the web address
        StateRole,                     // DownloadQueue::State as a number
        StateTextRole,                 // the state in the current language
        PercentRole,                   // 0–100
        IndeterminateRole,             // the size is not known: no percent
        SizeTextRole,                  // "3.2 MB / 10.0 MB", or "3.2 MB" without a size
        SpeedTextRole,                 // "1.5 MB/s" while it downloads, else ""
        RemainingTextRole,             // "1:05" (minutes:seconds) left at that speed, else ""
        FiguresTextRole,               // the three above that are not empty, side by side
        CanPauseRole,
        CanResumeRole,
        CanRetryRole,
        CanCancelRole,
    };
    Q_ENUM(Role)

    // The process's queue unless one is given (tests).
    explicit DownloadsPanelModel(QObject *parent = nullptr);
    explicit DownloadsPanelModel(DownloadQueue *queue, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return rowCount(); }
    int pending() const { return m_queue ? m_queue->pending() : 0; }

    Q_INVOKABLE void pause(int row);
    Q_INVOKABLE void resume(int row);
    Q_INVOKABLE void cancel(int row);
    Q_INVOKABLE void retry(int row);
    // Shows a volume in a given state without any work (pictures of the panel).
    Q_INVOKABLE void preview(const QVariant &book, int volume, int state, qint64 received, qint64 total,
                             double bytesPerSecond);

    static QString sizeText(qint64 bytes);
    static QString remainingText(qint64 left, double bytesPerSecond);

Q_SIGNALS:
    void countChanged();
    void pendingChanged();
    // The queue's word for the snack bar (a volume downloaded, a full disk, an error).
    void message(const QString &text);

private:
    void attach(DownloadQueue *queue);
    DownloadQueue::ItemPtr itemAt(int row) const;

    QPointer<DownloadQueue> m_queue;
};
