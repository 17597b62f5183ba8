/*
 * Presents the download queue as rows of a Qt list model without copying the items: rowCount() and
 * data() read the queue's own list on each call, so a row number means the same in both. The
 * queue's signals become the model's insert, remove and data changes. data() derives texts and
 * percentages from an item's state and byte counts, while the row actions go back to the queue by
 * book id and volume.
 */
#include "features/downloads/downloads_panel_model.h"

#include "core/network/web_address.h"
#include "core/services/language.h"
#include "features/downloads/download_providers.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace {
// Gives the text that data() passes to t() for translation. The empty result after the switch
// covers numbers outside the enum, which preview() can produce because it casts a plain int.
QString stateKey(const DownloadQueue::Item &item)
{
    switch (item.state) {
    case DownloadQueue::State::Queued:
        return QStringLiteral("لە ڕیزدایە");
    case DownloadQueue::State::Downloading:
        return QStringLiteral("داگرتنی کتێبەکە");
    case DownloadQueue::State::Retrying:
        return QStringLiteral("هەوڵدانەوە");
    case DownloadQueue::State::Paused:
        return QStringLiteral("وەستێنرا");
    case DownloadQueue::State::Failed:
        return item.diskFull ? QStringLiteral("دیسکەکە پڕە") : QStringLiteral("کێشەیەک ڕوویدا");
    case DownloadQueue::State::Done:
        return QStringLiteral("کتێبەکە دابەزێندرا");
    }
    return {};
}
} // namespace

DownloadsPanelModel::DownloadsPanelModel(QObject *parent) : DownloadsPanelModel(downloadQueueProvider(), parent)
{
}

DownloadsPanelModel::DownloadsPanelModel(DownloadQueue *queue, QObject *parent) : QAbstractListModel(parent)
{
    attach(queue);
    // Translated texts are made in data(), so a new language only needs the rows read again. With
    // no rows, index(0) would be invalid, hence the check.
    connect(languageProvider(), &LanguageController::changed, this, [this] {
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    });
}

void DownloadsPanelModel::attach(DownloadQueue *queue)
{
    // A null queue leaves the model unconnected, with zero rows.
    m_queue = queue;
    if (!queue)
        return;
    // Qt requires the begin call before the list changes and the end call after it, which is why
    // each change arrives as a pair of signals.
    connect(queue, &DownloadQueue::itemAboutToBeAdded, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(queue, &DownloadQueue::itemAdded, this, [this] {
        endInsertRows();
        Q_EMIT countChanged();
    });
    connect(queue, &DownloadQueue::itemAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(queue, &DownloadQueue::itemRemoved, this, [this] {
        endRemoveRows();
        Q_EMIT countChanged();
    });
    connect(queue, &DownloadQueue::itemChanged, this, [this](int row) { Q_EMIT dataChanged(index(row), index(row)); });
    connect(queue, &DownloadQueue::pendingChanged, this, &DownloadsPanelModel::pendingChanged);
    connect(queue, &DownloadQueue::message, this, &DownloadsPanelModel::message);
}

int DownloadsPanelModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() || !m_queue ? 0 : int(m_queue->items().size());
}

// The shared pointer keeps the item alive for the caller even if an action removes its row
// meanwhile. An invalid index has row -1 and gives null.
DownloadQueue::ItemPtr DownloadsPanelModel::itemAt(int row) const
{
    if (!m_queue || row < 0 || row >= m_queue->items().size())
        return {};
    return m_queue->items().at(row);
}

QString DownloadsPanelModel::sizeText(qint64 bytes)
{
    // The C locale keeps the same digits and decimal point in every language. 51200 bytes give "50
    // KB", 1572864 give "1.5 MB"; a negative count shows as zero.
    const QLocale c = QLocale::c();
    if (bytes < 1024 * 1024)
        return c.toString(double(std::max<qint64>(0, bytes)) / 1024.0, 'f', 0) + QStringLiteral(" KB");
    return c.toString(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

QString DownloadsPanelModel::remainingText(qint64 left, double bytesPerSecond)
{
    if (left <= 0 || bytesPerSecond < 1)
        return {};
    // Rounded up, so unfinished work never shows 0:00: 10000 bytes at 3000 a second give "0:04".
    // 3725 seconds give "1:02:05", and 100 hours or more give no text.
    const qint64 seconds = qint64(std::ceil(double(left) / bytesPerSecond));
    if (seconds >= 100 * 3600)
        return {};
    const qint64 h = seconds / 3600, m = (seconds % 3600) / 60, s = seconds % 60;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return h > 0 ? QStringLiteral("%1:%2:%3").arg(h).arg(two(m), two(s)) : QStringLiteral("%1:%2").arg(m).arg(two(s));
}

QVariant DownloadsPanelModel::data(const QModelIndex &index, int role) const
{
    const DownloadQueue::ItemPtr item = itemAt(index.row());
    if (!item)
        return {};
    const DownloadQueue::State state = item->state;
    // Both -1 and 0 count as unknown, which also keeps the percentage from dividing by zero.
    const bool known = item->total > 0;
    const bool downloading = state == DownloadQueue::State::Downloading;
    switch (role) {
    case BookIdRole:
        return item->book->id;
    case VolumeRole:
        return item->volume;
    case TitleRole:
        return item->book->name;
    case VolumeTextRole:
        // Volumes count from 0 inside and from 1 on screen; a book with a single link shows no
        // volume text.
        return item->book->links.size() > 1 ? QStringLiteral("بەرگی %1").arg(item->volume + 1) : QString();
    case CoverRole:
        // The local file may be gone although its path is set; the service's image then takes its
        // place.
        if (!item->cover.isEmpty() && QFileInfo::exists(item->cover))
            return QUrl::fromLocalFile(item->cover);
        return WebAddress::fromService(item->book->imageUrl);
    case StateRole:
        return int(state);
    case StateTextRole:
        return languageProvider()->t(stateKey(*item));
    case PercentRole:
        if (state == DownloadQueue::State::Done)
            return 100;
        // Multiplied before the integer division, which rounds down: 1199 of 1200 bytes give 99.
        // The bounds hold the result within 0 to 100 even when more arrived than announced.
        return known ? int(std::min<qint64>(100, std::max<qint64>(0, item->received) * 100 / item->total)) : 0;
    case IndeterminateRole:
        return !known && downloading;
    case SizeTextRole:
        // With a known size the text appears before the first byte, starting from "0 KB / ".
        if (item->received <= 0 && !known)
            return QString();
        return known ? sizeText(item->received) + QStringLiteral(" / ") + sizeText(item->total)
                     : sizeText(item->received);
    case SpeedTextRole:
        return downloading && item->bytesPerSecond > 0 ? sizeText(qint64(item->bytesPerSecond)) + QStringLiteral("/s")
                                                       : QString();
    case RemainingTextRole:
        return downloading && known ? remainingText(item->total - item->received, item->bytesPerSecond) : QString();
    case FiguresTextRole: {
        QStringList figures;
        // Goes back through data() so the joined line matches the single roles. Empty parts are
        // skipped: a paused volume has no speed or remaining time, leaving its size alone.
        for (const int part : {int(SizeTextRole), int(SpeedTextRole), int(RemainingTextRole)}) {
            const QString text = data(index, part).toString();
            if (!text.isEmpty())
                figures << text;
        }
        return figures.join(QStringLiteral("   "));
    }
    case CanPauseRole:
        return state == DownloadQueue::State::Queued || downloading || state == DownloadQueue::State::Retrying;
    case CanResumeRole:
        return state == DownloadQueue::State::Paused;
    case CanRetryRole:
        return state == DownloadQueue::State::Failed;
    case CanCancelRole:
        return state != DownloadQueue::State::Done;
    default:
        return {};
    }
}

QHash<int, QByteArray> DownloadsPanelModel::roleNames() const
{
    return {{BookIdRole, "bookId"},           {VolumeRole, "volume"},       {TitleRole, "title"},
            {VolumeTextRole, "volumeText"},   {CoverRole, "cover"},         {StateRole, "state"},
            {StateTextRole, "stateText"},     {PercentRole, "percent"},     {IndeterminateRole, "indeterminate"},
            {SizeTextRole, "sizeText"},       {SpeedTextRole, "speedText"}, {RemainingTextRole, "remainingText"},
            {FiguresTextRole, "figuresText"}, {CanPauseRole, "canPause"},   {CanResumeRole, "canResume"},
            {CanRetryRole, "canRetry"},       {CanCancelRole, "canCancel"}};
}

void DownloadsPanelModel::pause(int row)
{
    // itemAt() gives null without a queue too, so m_queue needs no check of its own here or in the
    // three actions below.
    if (const auto item = itemAt(row))
        m_queue->pause(item->book->id, item->volume);
}

void DownloadsPanelModel::resume(int row)
{
    if (const auto item = itemAt(row))
        m_queue->resume(item->book->id, item->volume);
}

void DownloadsPanelModel::cancel(int row)
{
    if (const auto item = itemAt(row))
        m_queue->cancel(item->book->id, item->volume);
}

void DownloadsPanelModel::retry(int row)
{
    if (const auto item = itemAt(row))
        m_queue->retry(item->book->id, item->volume);
}

void DownloadsPanelModel::preview(const QVariant &book, int volume, int state, qint64 received, qint64 total,
                                  double bytesPerSecond)
{
    if (m_queue)
        m_queue->preview(book.value<BookEntityPtr>(), volume, DownloadQueue::State(state), received, total,
                         bytesPerSecond);
}
