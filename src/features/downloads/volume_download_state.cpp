/*
 * Turns one volume's entry in the shared download queue into properties a page can bind to. No
 * copy of the entry is kept: state, percent and text look it up by book id and volume on each
 * read, and the queue's signals, the setters and a language change only announce that these reads
 * may differ.
 */
#include "features/downloads/volume_download_state.h"

#include "core/services/language.h"
#include "features/downloads/download_providers.h"
#include "features/downloads/download_queue.h"

VolumeDownloadState::VolumeDownloadState(QObject *parent) : QObject(parent)
{
    DownloadQueue *queue = downloadQueueProvider();
    auto mine = [this, queue](int row) {
        // Without a book, or with a row outside the list, the answer is yes: a spare stateChanged
        // costs a re-read, a missed one would leave old values shown.
        if (!m_book || row < 0 || row >= queue->items().size())
            return true; // a row that went: it may have been this one
        const DownloadQueue::ItemPtr &item = queue->items().at(row);
        return item->book->id == m_book->id && item->volume == m_volume;
    };
    connect(queue, &DownloadQueue::itemChanged, this, [this, mine](int row) {
        if (mine(row))
            Q_EMIT stateChanged();
    });
    connect(queue, &DownloadQueue::itemAdded, this, &VolumeDownloadState::stateChanged);
    connect(queue, &DownloadQueue::itemRemoved, this, &VolumeDownloadState::stateChanged);
    connect(queue, &DownloadQueue::downloaded, this, [this](qint64 bookId, int volume) {
        if (m_book && m_book->id == bookId && m_volume == volume)
            Q_EMIT downloaded();
    });
    connect(languageProvider(), &LanguageController::changed, this, &VolumeDownloadState::stateChanged);
}

void VolumeDownloadState::setBook(const QVariant &book)
{
    // A variant holding no BookEntityPtr gives a null one, which clears the book; state then reads
    // -1.
    const BookEntityPtr entity = book.value<BookEntityPtr>();
    if (entity == m_book)
        return;
    m_book = entity;
    Q_EMIT inputsChanged();
    Q_EMIT stateChanged();
}

void VolumeDownloadState::setVolume(int volume)
{
    if (volume == m_volume)
        return;
    m_volume = volume;
    Q_EMIT inputsChanged();
    Q_EMIT stateChanged();
}

void VolumeDownloadState::setSectionName(const QString &name)
{
    if (name == m_sectionName)
        return;
    m_sectionName = name;
    // No stateChanged here: the lookup uses the book and volume alone.
    Q_EMIT inputsChanged();
}

int VolumeDownloadState::state() const
{
    const DownloadQueue::ItemPtr item = m_book ? downloadQueueProvider()->find(m_book->id, m_volume) : nullptr;
    return item ? int(item->state) : -1;
}

bool VolumeDownloadState::active() const
{
    const int s = state();
    return s >= 0 && s != int(DownloadQueue::State::Done);
}

int VolumeDownloadState::percent() const
{
    const DownloadQueue::ItemPtr item = m_book ? downloadQueueProvider()->find(m_book->id, m_volume) : nullptr;
    if (!item || item->total <= 0)
        return 0;
    // Multiplied before dividing, so the fraction is not lost: 3 of 8 bytes gives 300 / 8 = 37,
    // rounded down. More bytes than the total still gives 100.
    return int(std::min<qint64>(100, std::max<qint64>(0, item->received) * 100 / item->total));
}

QString VolumeDownloadState::text() const
{
    LanguageController *language = languageProvider();
    // With no entry the value is -1, which matches no case and, like Done, ends in the empty
    // default.
    switch (DownloadQueue::State(state())) {
    case DownloadQueue::State::Queued:
        return language->t(QStringLiteral("لە ڕیزدایە"));
    case DownloadQueue::State::Downloading: {
        // state() has just found this entry, so neither the book nor the item is null here.
        const DownloadQueue::ItemPtr item = downloadQueueProvider()->find(m_book->id, m_volume);
        return item->total > 0 ? QString::number(percent()) + QLatin1Char('%')
                               : language->t(QStringLiteral("داگرتنی کتێبەکە"));
    }
    case DownloadQueue::State::Retrying:
        return language->t(QStringLiteral("هەوڵدانەوە"));
    case DownloadQueue::State::Paused:
        return language->t(QStringLiteral("وەستێنرا"));
    case DownloadQueue::State::Failed:
        return language->t(QStringLiteral("کێشەیەک ڕوویدا"));
    default:
        return {};
    }
}
