#pragma once

#include "features/books/book_records.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include "features/downloads/download_client.h"

class DownloadTracker;

// The volumes the reader asked for, downloaded a few at a time (two by default) in the order
// they were asked for; the others wait. A volume is in the queue at most once.
//
// The program's one download pipeline: the book page's dialog and the downloads panel are views
// of its items. Each volume goes through the same steps: its book's cover (one per book), the
// choice of the volume's file, the volume into "<name>.part", the library's record written
// before the file takes its place, the book's count and the service told. What a volume
// received stays in its .part file: a cut connection or a stall tries again by itself after a
// growing pause (a few times, then the volume waits for retry()), asking only for the missing
// bytes; an error answer of the server, an address the program does not fetch, a file the
// system refuses or a full disk ends the work at once with a message (DownloadClient::Fault
// says which is which). pause() keeps what came, cancel() takes it away.
//
// The queue is kept in a file of the data folder (each volume with its book as the service
// described it) and comes back at the next start with what was received; the book's names and
// addresses are checked again, as on the first start, before they reach the disk or the
// network. A .part file that no kept volume names is removed then. A failed write of the queue
// leaves the kept one as it was and tells the reader the disk is full.
//
//   Queued → Downloading → Done
//              ↓    ↑ (a pause, then again)
//            Retrying → Failed (retry() → Queued)
//   Queued / Downloading / Retrying → Paused (resume() → Queued)
class DownloadQueue : public QObject
{
    Q_OBJECT
public:
    enum class State { Queued, Downloading, Retrying, Paused, Failed, Done };
    Q_ENUM(State)
    // Which file a volume's work is fetching: its book's cover, then the volume.
    enum class Phase { Cover, Volume };
    Q_ENUM(Phase)

    struct Item {
        BookEntityPtr book;
        int volume = 0;
        QString sectionName;
        State state = State::Queued;
        qint64 received = 0; // bytes of the volume on disk
        qint64 total = -1;   // its size, -1 while not known
        Phase phase = Phase::Cover;
        qint64 coverReceived = 0; // the cover's transfer, while it runs
        qint64 coverTotal = -1;
        bool reported = false; // the transfer of the current phase has reported progress
        int tries = 0;         // failed tries in a row
        bool diskFull = false;
        QString pdf;   // the file it is downloading into, once chosen
        QString cover; // the local cover, once there
        double bytesPerSecond = 0;
        // For the speed: bytes and time at the start of the current measure.
        QElapsedTimer clock;
        qint64 clockBytes = 0;
        DownloadClient *client = nullptr; // while it downloads
        bool gone = false;                // cancelled: its work ends without a word
    };
    using ItemPtr = std::shared_ptr<Item>;

    // `storeFile`: where the queue is kept between runs (empty: nowhere).
    explicit DownloadQueue(QString storeFile, QObject *parent = nullptr);
    ~DownloadQueue() override;

    // Adds volume `volume` of `book`; false when it is in the queue already (nothing changes)
    // or the book has no such volume.
    bool enqueue(BookEntityPtr book, int volume, const QString &sectionName);
    void pause(qint64 bookId, int volume);
    void resume(qint64 bookId, int volume);
    void cancel(qint64 bookId, int volume);
    void retry(qint64 bookId, int volume);
    // Adds the volume unless it is in the queue and not done yet; the queue's item of it, or
    // none when the book has no such volume.
    ItemPtr download(BookEntityPtr book, int volume, const QString &sectionName);

    const QList<ItemPtr> &items() const { return m_items; }
    ItemPtr find(qint64 bookId, int volume) const;
    int indexOf(qint64 bookId, int volume) const;
    // Volumes not yet done.
    int pending() const;

    // How many volumes download at once (at least 1).
    void setSlots(int count);
    int slotCount() const { return m_slots; }
    // Automatic tries after a failure before a volume waits for retry(), and the first pause
    // (each next one twice as long).
    void setRetries(int tries, int firstPauseMs);

    // Reads the kept queue and starts it (once, at start).
    void restore();
    // Shows an item without doing any work (pictures of the panel).
    void preview(BookEntityPtr book, int volume, State state, qint64 received, qint64 total, double bytesPerSecond);

    static constexpr int kDefaultSlots = 2;
    static constexpr int kDefaultRetries = 5;
    static constexpr int kDefaultFirstPauseMs = 2000;

Q_SIGNALS:
    // Around each change of the rows (a list model begins and ends its own change with them).
    void itemAboutToBeAdded(int row);
    void itemAdded(int row);
    void itemAboutToBeRemoved(int row);
    void itemRemoved(int row);
    void itemChanged(int row);
    void pendingChanged();
    // The volume is in the library.
    void downloaded(qint64 bookId, int volume);
    // A text for the snack bar (success, a full disk, an error).
    void message(const QString &text);

private:
    void schedule();
    QCoro::Task<> run(ItemPtr item);
    QCoro::Task<State> work(ItemPtr item);
    // The steps of work(), in their order. Each one completes with the state the work ends in,
    // or with none when the next step follows.
    using StepEnd = std::optional<State>;
    QCoro::Task<StepEnd> fetchCover(ItemPtr item, QUrl url, QString imagesDir);
    QCoro::Task<StepEnd> choosePath(ItemPtr item, QString booksDir);
    QCoro::Task<StepEnd> fetchVolume(ItemPtr item, QUrl url);
    QCoro::Task<StepEnd> record(ItemPtr item);
    // How a transfer that did not end Done ends the work.
    static State endOf(const ItemPtr &item, DownloadClient::Outcome outcome);
    void setPhase(const ItemPtr &item, Phase phase);
    // Removes the .part files of the data folder that no kept volume is downloading into.
    void dropOrphanParts() const;
    void setState(const ItemPtr &item, State state);
    void changed(const ItemPtr &item);
    void remove(const ItemPtr &item);
    void onProgress(const ItemPtr &item, qint64 received, qint64 total);
    void save();
    // Removes a cancelled volume's cover when nothing else of its book is kept.
    QCoro::Task<> dropUnusedCover(qint64 bookId, QString cover);

    QString m_storeFile;
    // Made before the queue, so it outlives it.
    QPointer<DownloadTracker> m_tracker;
    QList<ItemPtr> m_items;
    int m_slots = kDefaultSlots;
    int m_retries = kDefaultRetries;
    int m_firstPauseMs = kDefaultFirstPauseMs;
    bool m_restored = false;
    bool m_previewing = false;
    bool m_holding = false;
    bool m_saveFailed = false; // the last write of the queue failed (the reader was told)
};
