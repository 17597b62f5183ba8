#pragma once

#include "features/books/book_records.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class DownloadClient;

// The download dialog's work: one volume of a book and the book's cover into the program's own
// folders, a record in the local library, the service told of the download, the library's state
// refreshed. The dialog binds to the phase and the percentage and closes on finished().
//
//   Cover → Volume → Done, or Failed / Cancelled from either transfer.
//
// Each file is written beside its place as "<name>.part" and put in place only when whole. The
// volume's record is written (or, for a volume already in the library, replaced) before the
// volume's file is put in place, and success is shown only after both; any failure on the way
// removes what this download added and records nothing. cancel() (or the dialog going away) ends
// a running transfer the same way, silently.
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
    // Whether a transfer runs (the cancel button shows).
    Q_PROPERTY(bool transferring READ transferring NOTIFY phaseChanged)
    // received × 100 / total, whole, at most 100; 1 before the first report.
    Q_PROPERTY(int percent READ percent NOTIFY progressChanged)
    // The running transfer's size is not known: the dialog shows no number.
    Q_PROPERTY(bool indeterminate READ indeterminate NOTIFY progressChanged)
public:
    enum class Phase { Idle, Cover, Volume, Done, Failed, Cancelled };
    Q_ENUM(Phase)

    explicit DownloadDialogModel(QObject *parent = nullptr);
    ~DownloadDialogModel() override;

    QVariant book() const { return QVariant::fromValue(m_book); }
    void setBook(const QVariant &book);
    void setBookEntity(BookEntityPtr book);
    QString sectionName() const { return m_sectionName; }
    void setSectionName(const QString &name);
    int volume() const { return m_volume; }
    void setVolume(int volume);

    Phase phase() const { return m_phase; }
    bool transferring() const { return m_phase == Phase::Cover || m_phase == Phase::Volume; }
    int percent() const;
    bool indeterminate() const { return transferring() && m_reported && m_total <= 0; }

    // Starts the work once (later calls do nothing).
    Q_INVOKABLE void start();
    // Ends a running transfer: its files go, nothing is recorded, finished() follows.
    Q_INVOKABLE void cancel();
    // Shows a phase and a progress without doing any work (pictures of the dialog).
    Q_INVOKABLE void preview(Phase phase, qint64 received, qint64 total);

    // The whole work; completes with the phase it ended in (Done, Failed or Cancelled).
    QCoro::Task<Phase> downloadBook();

    // The percentage for a progress report (whole, 0–100).
    static int percentOf(qint64 received, qint64 total);

Q_SIGNALS:
    void inputsChanged();
    void phaseChanged();
    void progressChanged();
    // The volume is in the library (the book page checks its button again).
    void downloaded();
    // A text for the snack bar: the success or the error.
    void message(const QString &text);
    // The work ended without success; the dialog closes.
    void finished();

private:
    void setPhase(Phase phase);
    void onProgress(qint64 received, qint64 total);
    void resetProgress();

    BookEntityPtr m_book;
    QString m_sectionName;
    int m_volume = 0;
    Phase m_phase = Phase::Idle;
    qint64 m_received = 1;
    qint64 m_total = 100;
    bool m_reported = false;
    bool m_started = false;
    DownloadClient *m_client;
};
