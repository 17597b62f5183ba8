/*
 * Turns one queue item's state into the phase and percentage a dialog shows. The setters gather
 * inputs until start() hands them to the queue and connects its signals to follow(), which reads
 * the item afresh on each signal instead of using signal arguments. Success ends with
 * downloaded(), failure or removal with finished().
 */
#include "features/downloads/download_dialog_model.h"

#include "core/services/language.h"
#include "features/downloads/download_providers.h"

#include <algorithm>

DownloadDialogModel::DownloadDialogModel(QObject *parent) : QObject(parent)
{
}

void DownloadDialogModel::setBook(const QVariant &book)
{
    setBookEntity(book.value<BookEntityPtr>());
}

void DownloadDialogModel::setBookEntity(BookEntityPtr book)
{
    // Inputs are frozen once started, because the queue item was made from them; an equal value
    // emits nothing.
    if (m_started || book == m_book)
        return;
    m_book = std::move(book);
    Q_EMIT inputsChanged();
}

void DownloadDialogModel::setSectionName(const QString &name)
{
    if (m_started || name == m_sectionName)
        return;
    m_sectionName = name;
    Q_EMIT inputsChanged();
}

void DownloadDialogModel::setVolume(int volume)
{
    if (m_started || volume == m_volume)
        return;
    m_volume = volume;
    Q_EMIT inputsChanged();
}

int DownloadDialogModel::percentOf(qint64 received, qint64 total)
{
    if (total <= 0 || received <= 0)
        return 0;
    // Division truncates: 2 of 3 bytes gives 66, and 5 of 4 is capped at 100.
    return int(std::min<qint64>(100, received * 100 / total));
}

void DownloadDialogModel::showProgress(int percent, bool indeterminate)
{
    if (percent == m_percent && indeterminate == m_indeterminate)
        return;
    m_percent = percent;
    m_indeterminate = indeterminate;
    Q_EMIT progressChanged();
}

void DownloadDialogModel::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
    Q_EMIT progressChanged();
}

void DownloadDialogModel::preview(Phase phase, qint64 received, qint64 total)
{
    // Marks the model as started, so a later start() does nothing and the inputs stay fixed.
    m_started = true;
    setPhase(phase);
    showProgress(percentOf(received, total), (phase == Phase::Cover || phase == Phase::Volume) && total <= 0);
}

void DownloadDialogModel::start()
{
    if (m_started)
        return;
    m_started = true;
    DownloadQueue *queue = downloadQueueProvider();
    m_item = queue->download(m_book, m_volume, m_sectionName);
    if (!m_item) {
        setPhase(Phase::Failed);
        Q_EMIT message(languageProvider()->t(QStringLiteral("کێشەیەک ڕوویدا")));
        Q_EMIT finished();
        return;
    }
    // A change of any row may be this item's (rows move as others go).
    connect(queue, &DownloadQueue::itemChanged, this, &DownloadDialogModel::follow);
    connect(queue, &DownloadQueue::itemRemoved, this, &DownloadDialogModel::follow);
    connect(queue, &DownloadQueue::downloaded, this, &DownloadDialogModel::follow);
    // The item may already be running or done, in which case no signal need come soon.
    follow();
}

void DownloadDialogModel::follow()
{
    // The connections stay after the end, so this test keeps downloaded() and finished() from
    // being emitted twice.
    if (!m_item || (!transferring() && m_phase != Phase::Idle))
        return; // ended: nothing changes it any more
    DownloadQueue *queue = downloadQueueProvider();
    // Compares the item itself, so another item for the same book and volume also counts as
    // removal.
    if (queue->find(m_item->book->id, m_item->volume) != m_item) {
        setPhase(Phase::Cancelled);
        Q_EMIT finished();
        return;
    }
    switch (m_item->state) {
    case DownloadQueue::State::Done:
        // Set before the phase, so that phaseChanged handlers already read 100.
        showProgress(100, false);
        setPhase(Phase::Done);
        Q_EMIT downloaded();
        return;
    case DownloadQueue::State::Failed:
        setPhase(Phase::Failed);
        Q_EMIT finished();
        return;
    default:
        break;
    }
    // The running transfer: 1% before its first report, no number while its size is unknown.
    const DownloadQueue::Item &item = *m_item;
    const bool cover = item.phase == DownloadQueue::Phase::Cover;
    const qint64 received = cover ? item.coverReceived : item.received;
    const qint64 total = cover ? item.coverTotal : item.total;
    // A reported 512 of 2048 gives 25; reported with total -1 gives 0 and indeterminate.
    showProgress(item.reported ? percentOf(received, total) : 1, item.reported && total <= 0);
    setPhase(cover ? Phase::Cover : Phase::Volume);
}
