#pragma once

#include "features/books/book_records.h"
#include "features/downloads/download_queue.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The download dialog: a view of one volume's item in the download queue, which does the work
// (DownloadQueue). start() adds the volume to the queue (or finds it there) and the dialog then
// follows the item: its phase (the cover, then the volume), the percentage of the running
// transfer, and the end. The dialog going away leaves the download in the queue.
//
//   Cover → Volume → Done; Failed from either (the queue tells the reader why), Cancelled when
//   the volume leaves the queue (Cancel in the downloads panel).
class DownloadDialogModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The BookEntity to download from; set before start().
    Q_PROPERTY(QVariant book READ book WRITE setBook NOTIFY inputsChanged)
    // The name of the book page's section, kept in the record.
    Q_PROPERTY(QString sectionName READ sectionName WRITE setSectionName NOTIFY inputsChanged)
    // The position of the volume in the book's links.
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY inputsChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    // Whether a transfer runs (or waits for its turn or another try).
    Q_PROPERTY(bool transferring READ transferring NOTIFY phaseChanged)
    // received × 100 / total of the running transfer, whole, at most 100; 1 before its first
    // report.
    Q_PROPERTY(int percent READ percent NOTIFY progressChanged)
    // The running transfer's size is not known: the dialog shows no number.
    Q_PROPERTY(bool indeterminate READ indeterminate NOTIFY progressChanged)
public:
    enum class Phase { Idle, Cover, Volume, Done, Failed, Cancelled };
    Q_ENUM(Phase)

    explicit DownloadDialogModel(QObject *parent = nullptr);

    QVariant book() const { return QVariant::fromValue(m_book); }
    void setBook(const QVariant &book);
    void setBookEntity(BookEntityPtr book);
    QString sectionName() const { return m_sectionName; }
    void setSectionName(const QString &name);
    int volume() const { return m_volume; }
    void setVolume(int volume);

    Phase phase() const { return m_phase; }
    bool transferring() const { return m_phase == Phase::Cover || m_phase == Phase::Volume; }
    int percent() const { return m_percent; }
    bool indeterminate() const { return m_indeterminate; }

    // Hands the volume to the queue once (later calls do nothing); a volume the book does not
    // have fails at once.
    Q_INVOKABLE void start();
    // Shows a phase and a progress without any work (pictures of the dialog).
    Q_INVOKABLE void preview(Phase phase, qint64 received, qint64 total);

    // The percentage for a progress report (whole, 0–100).
    static int percentOf(qint64 received, qint64 total);

Q_SIGNALS:
    void inputsChanged();
    void phaseChanged();
    void progressChanged();
    // The volume is in the library (the book page checks its button again).
    void downloaded();
    // A text for the snack bar, for what the queue does not say itself.
    void message(const QString &text);
    // The work ended without success; the dialog closes.
    void finished();

private:
    // Follows the item after a change of the queue.
    void follow();
    void setPhase(Phase phase);
    void showProgress(int percent, bool indeterminate);

    BookEntityPtr m_book;
    QString m_sectionName;
    int m_volume = 0;
    Phase m_phase = Phase::Idle;
    bool m_started = false;
    DownloadQueue::ItemPtr m_item;
    int m_percent = 1;
    bool m_indeterminate = false;
};
