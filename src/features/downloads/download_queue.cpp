/*
 * Runs the queued downloads as coroutines on one shared item list. Every public change ends in
 * schedule(), which fills free slots by calling run(); that drives work() through its steps, then
 * settles the item's state and calls schedule() again for the next one. Pause and cancel only mark
 * the item and tell its client, so each step looks at those marks, and at whether the queue still
 * exists, once an await returns. Items are shared pointers, which keeps them valid for a step that
 * resumes after their row is gone. save() writes the list after changes and restore() reads it
 * back.
 */
#include "features/downloads/download_queue.h"

#include "core/network/web_address.h"
#include "core/services/language.h"
#include "core/services/paths.h"
#include "core/services/safe_file.h"
#include "features/downloads/download_client.h"
#include "features/downloads/download_names.h"
#include "features/downloads/download_providers.h"
#include "features/downloads/download_steps.h"
#include "features/my_books/my_book_providers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSet>
#include <QTimer>
#include <qcorotimer.h>

#include <algorithm>
#include <chrono>

Q_DECLARE_LOGGING_CATEGORY(lcDownload)

namespace {
// The kept queue is small; a file far larger is not ours to read.
constexpr qint64 kMaxStoreBytes = 8 * 1024 * 1024;
// Speed is measured over at least this long.
constexpr qint64 kSpeedWindowMs = 1000;

// Queued, Downloading and Retrying are all kept as "queued", so a volume interrupted by the
// program's end starts by itself at the next run. Done does not get here, as save() skips it.
const char *stateKey(DownloadQueue::State state)
{
    switch (state) {
    case DownloadQueue::State::Paused:
        return "paused";
    case DownloadQueue::State::Failed:
        return "failed";
    default:
        return "queued";
    }
}
} // namespace

DownloadQueue::DownloadQueue(QString storeFile, QObject *parent)
    : QObject(parent), m_storeFile(std::move(storeFile)), m_tracker(downloadTrackerProvider())
{
}

DownloadQueue::~DownloadQueue()
{
    // The program ends: running transfers stop as if paused, so their bytes stay for the next
    // start; their work ends without touching the queue.
    for (const ItemPtr &item : std::as_const(m_items)) {
        item->gone = true;
        // A Done item gave up its tracker mark in run(), so only the others still hold one.
        if (m_tracker && item->state != State::Done)
            m_tracker->end(item->book->id, item->volume);
        if (DownloadClient *client = std::exchange(item->client, nullptr)) {
            disconnect(client, nullptr, this, nullptr);
            client->dispose(true);
        }
    }
}

DownloadQueue::ItemPtr DownloadQueue::find(qint64 bookId, int volume) const
{
    const int row = indexOf(bookId, volume);
    return row < 0 ? ItemPtr{} : m_items.at(row);
}

// A linear search; enqueue() keeps book and volume unique, so the first match is the only one. The
// row holds only until the list changes, which is why work that awaits keeps the ItemPtr instead.
int DownloadQueue::indexOf(qint64 bookId, int volume) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->book->id == bookId && m_items.at(i)->volume == volume)
            return i;
    }
    return -1;
}

// Paused and failed volumes count too, since they still wait for the reader.
int DownloadQueue::pending() const
{
    return int(
        std::count_if(m_items.cbegin(), m_items.cend(), [](const ItemPtr &i) { return i->state != State::Done; }));
}

// Lowering the count stops no running transfer: schedule() just starts nothing until enough of
// them have ended.
void DownloadQueue::setSlots(int count)
{
    m_slots = std::max(1, count);
    schedule();
}

// Both values are read when a try fails, so a change also reaches volumes already downloading.
// With 0 tries the first failure is final.
void DownloadQueue::setRetries(int tries, int firstPauseMs)
{
    m_retries = std::max(0, tries);
    m_firstPauseMs = std::max(0, firstPauseMs);
}

bool DownloadQueue::enqueue(BookEntityPtr book, int volume, const QString &sectionName)
{
    // `volume` is a zero-based index into the book's links.
    if (!book || volume < 0 || volume >= book->links.size())
        return false;
    if (const ItemPtr known = find(book->id, volume)) {
        if (known->state != State::Done)
            return false;
        remove(known); // downloaded in this run already: downloaded again
    }
    // begin() marks the volume as taken for the whole process. It is the last check, so no later
    // refusal could leave a mark behind; the mark stays through pauses and failures until the
    // volume is done, cancelled or the queue is destroyed.
    if (!m_tracker || !m_tracker->begin(book->id, volume))
        return false; // the download dialog has it
    auto item = std::make_shared<Item>();
    item->book = std::move(book);
    item->volume = volume;
    item->sectionName = sectionName;
    // The size before the append and the size less one after it name the same row. restore()
    // relies on the new item being the last.
    Q_EMIT itemAboutToBeAdded(int(m_items.size()));
    m_items.append(item);
    Q_EMIT itemAdded(int(m_items.size()) - 1);
    Q_EMIT pendingChanged();
    save();
    schedule();
    return true;
}

DownloadQueue::ItemPtr DownloadQueue::download(BookEntityPtr book, int volume, const QString &sectionName)
{
    if (!book)
        return {};
    // Read now because `book` is empty once it has been moved into enqueue().
    const qint64 bookId = book->id;
    if (const ItemPtr known = find(bookId, volume); known && known->state != State::Done)
        return known;
    enqueue(std::move(book), volume, sectionName);
    return find(bookId, volume);
}

void DownloadQueue::setState(const ItemPtr &item, State state)
{
    if (item->state == state)
        return;
    const bool wasPending = item->state != State::Done;
    item->state = state;
    // Leaving Downloading drops the speed and its clock, so the time spent paused or waiting does
    // not lower the rate measured after the next start.
    if (state != State::Downloading) {
        item->bytesPerSecond = 0;
        item->clock.invalidate();
    }
    changed(item);
    // Sent only when the item crosses into or out of Done; moves between the other states leave
    // pending() the same.
    if (wasPending != (state != State::Done))
        Q_EMIT pendingChanged();
}

void DownloadQueue::changed(const ItemPtr &item)
{
    const int row = int(m_items.indexOf(item));
    if (row >= 0)
        Q_EMIT itemChanged(row);
}

void DownloadQueue::remove(const ItemPtr &item)
{
    const int row = int(m_items.indexOf(item));
    if (row < 0)
        return;
    Q_EMIT itemAboutToBeRemoved(row);
    m_items.removeAt(row);
    Q_EMIT itemRemoved(row);
    Q_EMIT pendingChanged();
}

void DownloadQueue::pause(qint64 bookId, int volume)
{
    const ItemPtr item = find(bookId, volume);
    if (!item || !(item->state == State::Queued || item->state == State::Downloading || item->state == State::Retrying))
        return;
    // The state is set before the client is told, so that run() finds Paused when the transfer
    // ends and lets it win over the outcome. A Retrying item has no transfer to stop: its timer
    // sees the new state and does nothing. Either way the slot is free for the schedule() below.
    setState(item, State::Paused);
    if (item->client)
        item->client->pause();
    save();
    schedule();
}

void DownloadQueue::resume(qint64 bookId, int volume)
{
    // A client still set means the paused work has not wound up yet. Starting again then would
    // give one item two runs, so the call is ignored.
    const ItemPtr item = find(bookId, volume);
    if (!item || item->state != State::Paused || item->client)
        return;
    item->tries = 0;
    setState(item, State::Queued);
    save();
    schedule();
}

void DownloadQueue::retry(qint64 bookId, int volume)
{
    const ItemPtr item = find(bookId, volume);
    if (!item || item->state != State::Failed || item->client)
        return;
    // The reader's own retry gives the volume its full number of automatic tries again, and clears
    // the disk mark so that a different failure gets its own message.
    item->tries = 0;
    item->diskFull = false;
    setState(item, State::Queued);
    save();
    schedule();
}

void DownloadQueue::cancel(qint64 bookId, int volume)
{
    const ItemPtr item = find(bookId, volume);
    if (!item || item->state == State::Done)
        return;
    // Set before the client is told, so work that resumes because of the cancel already sees it
    // and leaves the item alone.
    item->gone = true;
    if (item->client)
        item->client->cancel();
    if (!item->pdf.isEmpty() && Paths::isPlacedInDataDir(item->pdf))
        DownloadClient::discard(item->pdf);
    remove(item);
    if (m_tracker)
        m_tracker->end(bookId, volume);
    // Comes after remove(), or the check for other volumes of the book would find this very item
    // and keep the cover.
    if (!item->cover.isEmpty())
        dropUnusedCover(bookId, item->cover);
    save();
    schedule();
}

QCoro::Task<> DownloadQueue::dropUnusedCover(qint64 bookId, QString cover)
{
    const QPointer<DownloadQueue> alive(this);
    // Starts as true so that a library that cannot be read counts as using the cover, and the file
    // stays.
    bool used = true;
    try {
        const QList<MyBookPtr> records = co_await myBookNotifierProvider()->allRecords();
        used = std::any_of(records.cbegin(), records.cend(), [&](const MyBookPtr &r) { return r->bookId == bookId; });
    } catch (const std::exception &error) {
        qCWarning(lcDownload) << error.what();
    }
    // Another volume of the book in the library or in the queue still shows it.
    if (!alive || used ||
        std::any_of(m_items.cbegin(), m_items.cend(), [&](const ItemPtr &i) { return i->book->id == bookId; }))
        co_return;
    if (Paths::isPlacedInDataDir(cover) && m_tracker && !m_tracker->isWriting(cover))
        QFile::remove(cover);
}

void DownloadQueue::schedule()
{
    // While restoring or previewing nothing may start; restore() calls this again once it has
    // finished.
    if (m_previewing || m_holding)
        return;
    int busy = int(std::count_if(m_items.cbegin(), m_items.cend(), [](const ItemPtr &i) {
        // A Retrying item holds its slot through its pause: with two slots, one item downloading
        // and one waiting to retry, no third one starts.
        return i->state == State::Downloading || i->state == State::Retrying;
    }));
    for (const ItemPtr &item : std::as_const(m_items)) {
        if (busy >= m_slots)
            break;
        // A queued item that still has a client belongs to a run that is winding up; that run
        // calls schedule() at its end.
        if (item->state != State::Queued || item->client)
            continue;
        ++busy;
        run(item);
    }
}

void DownloadQueue::onProgress(const ItemPtr &item, qint64 received, qint64 total)
{
    item->reported = true;
    if (item->phase == Phase::Cover) {
        item->coverReceived = received;
        item->coverTotal = total;
        changed(item);
        return;
    }
    item->received = received;
    item->total = total;
    // The first report of a measure only sets the starting point, so bytes kept from an earlier
    // try do not count as speed.
    if (!item->clock.isValid()) {
        item->clock.start();
        item->clockBytes = received;
    } else if (item->clock.elapsed() >= kSpeedWindowMs) {
        const double rate = double(received - item->clockBytes) * 1000.0 / double(item->clock.elapsed());
        // Averages the new rate with the old to smooth jumps. 3,000,000 bytes in 1500 ms give
        // 2,000,000 per second; after an earlier 1,000,000 the item shows 1,500,000.
        item->bytesPerSecond = item->bytesPerSecond > 0 ? 0.5 * item->bytesPerSecond + 0.5 * rate : rate;
        item->clock.restart();
        item->clockBytes = received;
    }
    changed(item);
}

QCoro::Task<> DownloadQueue::run(ItemPtr item)
{
    // The queue can be destroyed while work() is suspended. After the await this guard is looked
    // at before any member is touched.
    const QPointer<DownloadQueue> alive(this);
    item->client = new DownloadClient(this);
    connect(item->client, &DownloadClient::progress, this,
            [this, item](qint64 received, qint64 total) { onProgress(item, received, total); });
    setState(item, State::Downloading);
    const State outcome = co_await work(item);
    if (!alive)
        co_return;
    bool retrying = false;
    if (item->gone || item->state == State::Paused) {
        // cancelled, or paused meanwhile: what came stays
    } else if (outcome == State::Done) {
        setState(item, State::Done);
    } else if (outcome != State::Retrying || item->tries >= m_retries) {
        // A failure worth another try becomes Failed once the tries are used up. With the default
        // of 5 that is after six attempts: the first and five more.
        setState(item, outcome == State::Retrying ? State::Failed : outcome);
    } else {
        // Another try after a growing pause; the item keeps its slot meanwhile. The timer goes
        // with the queue, so nothing waits on after it.
        ++item->tries;
        setState(item, State::Retrying);
        retrying = true;
        // The first pause doubles with each try: 2000, 4000, 8000, 16000 and 32000 ms by default.
        // The shift stops at 10, so the pause grows to at most 1024 times the first.
        const int pauseMs = m_firstPauseMs << std::min(item->tries - 1, 10);
        qCInfo(lcDownload) << "trying" << item->book->name << item->volume << "again in" << pauseMs << "ms";
        QTimer::singleShot(pauseMs, this, [this, item] {
            if (!item->gone && item->state == State::Retrying)
                run(item); // a pause or a cancel meanwhile has saved and scheduled already
        });
    }
    // Released only now because endOf() needed the client's fault. The pointer is cleared first,
    // which is what lets resume(), retry() and schedule() take the item again; a retry's timer
    // fires from the event loop, so its new client comes after this one is let go.
    if (DownloadClient *client = std::exchange(item->client, nullptr)) {
        disconnect(client, nullptr, this, nullptr);
        client->dispose();
    }
    // No save is needed, as Downloading and Retrying are kept under the same key, and no schedule,
    // as the slot stays taken.
    if (retrying)
        co_return;
    if (item->gone)
        co_return;
    LanguageController *language = languageProvider();
    if (item->state == State::Done) {
        // Only a finished volume gives up its mark here. A failed or paused one keeps it, so
        // nothing else can begin the same volume meanwhile.
        if (m_tracker)
            m_tracker->end(item->book->id, item->volume);
        Q_EMIT downloaded(item->book->id, item->volume);
        Q_EMIT message(language->t(QStringLiteral("بە سەرکەوتووی دابەزی")));
    } else if (item->state == State::Failed) {
        Q_EMIT message(language->t(item->diskFull ? QStringLiteral("دیسکەکە پڕە") : QStringLiteral("کێشەیەک ڕوویدا")));
    }
    save();
    schedule();
}

DownloadQueue::State DownloadQueue::endOf(const ItemPtr &item, DownloadClient::Outcome outcome)
{
    // The order matters: the destructor and cancel() set `gone`, and the destructor also clears
    // the client, so the fault below is read only from a client that is still there.
    if (outcome == DownloadClient::Outcome::Paused || item->gone || !item->client)
        return State::Paused;
    const DownloadClient::Fault fault = item->client->fault();
    item->diskFull = fault == DownloadClient::Fault::Disk;
    return DownloadClient::worthAnotherTry(fault) ? State::Retrying : State::Failed;
}

void DownloadQueue::setPhase(const ItemPtr &item, Phase phase)
{
    item->phase = phase;
    // Cleared for the new phase until its first progress report, so a view can tell a transfer
    // that has not reported yet.
    item->reported = false;
    changed(item);
}

QCoro::Task<DownloadQueue::State> DownloadQueue::work(ItemPtr item)
{
    const BookEntityPtr book = item->book;
    const int volume = item->volume;
    if (volume < 0 || volume >= book->links.size())
        co_return State::Failed;
    const QUrl coverUrl = WebAddress::fromService(book->imageUrl);
    const QUrl volumeUrl = WebAddress::fromService(book->links.at(volume).link);
    const DownloadSteps::Folders folders = DownloadSteps::makeFolders();
    // An address that comes back empty was refused. That ends in Failed rather than Retrying,
    // since waiting would not change the address.
    if (coverUrl.isEmpty() || volumeUrl.isEmpty() || folders.books.isEmpty()) {
        qCWarning(lcDownload) << "cannot download" << book->name << volume << ": an address or a folder";
        co_return State::Failed;
    }
    if (const StepEnd end = co_await fetchCover(item, coverUrl, folders.images))
        co_return *end;
    if (const StepEnd end = co_await choosePath(item, folders.books))
        co_return *end;
    if (const StepEnd end = co_await fetchVolume(item, volumeUrl))
        co_return *end;
    if (const StepEnd end = co_await record(item))
        co_return *end;
    // Counted last, so only a volume that is recorded and in place adds to the book's count.
    // Nothing is read back from this step, and the volume is Done whatever it did.
    co_await DownloadSteps::countDownload(book);
    co_return State::Done;
}

QCoro::Task<DownloadQueue::StepEnd> DownloadQueue::fetchCover(ItemPtr item, QUrl url, QString imagesDir)
{
    // One per book, fetched again on the volume's first try.
    const QPointer<DownloadQueue> alive(this);
    // A guard of its own, apart from the queue's member: the claim on the path is released even
    // when the queue was destroyed during the transfer.
    const QPointer<DownloadTracker> tracker(m_tracker);
    const QString cover = DownloadNames::coverPath(imagesDir, item->book->id, item->book->imageUrl);
    if (!tracker || !Paths::isPlacedInDataDir(cover))
        co_return State::Failed;
    setPhase(item, Phase::Cover);
    // Skipped when an earlier try of this volume fetched the cover, or when another volume of the
    // book is writing the same path. In that case the path is taken over below without waiting for
    // the other transfer.
    if (item->cover.isEmpty() && !tracker->isWriting(cover)) {
        tracker->claimPath(cover);
        QCoro::Task<DownloadClient::Outcome> transfer = item->client->fetch(url, cover);
        const DownloadClient::Outcome outcome = co_await std::move(transfer);
        if (tracker)
            tracker->releasePath(cover);
        if (!alive || item->gone)
            co_return State::Paused;
        if (outcome != DownloadClient::Outcome::Done)
            co_return endOf(item, outcome);
    }
    // Set only on this way out, so a cover that failed is fetched again on the next try.
    item->cover = cover;
    co_return std::nullopt;
}

QCoro::Task<DownloadQueue::StepEnd> DownloadQueue::choosePath(ItemPtr item, QString booksDir)
{
    // Not another record's file, nor a file another download writes.
    const QPointer<DownloadQueue> alive(this);
    QList<MyBookPtr> records;
    try {
        // If the library cannot be read, the error is logged and the choice goes on with an empty
        // list of records.
        records = co_await myBookNotifierProvider()->allRecords();
    } catch (const std::exception &error) {
        qCWarning(lcDownload) << error.what();
    }
    // No transfer runs during this wait, so a pause shows only in the item's state and has to be
    // looked for here.
    if (!alive || item->gone || item->state == State::Paused || !m_tracker)
        co_return State::Paused;
    const QString pdf =
        DownloadSteps::volumePathFor(records, m_tracker, booksDir, *item->book, item->volume, item->pdf);
    if (!Paths::isPlacedInDataDir(pdf))
        co_return State::Failed;
    if (!item->pdf.isEmpty() && item->pdf != pdf && Paths::isPlacedInDataDir(item->pdf))
        DownloadClient::discard(item->pdf); // kept under a name another volume has taken since
    if (item->pdf != pdf) {
        item->pdf = pdf;
        // Kept before the transfer starts, so that the next run finds the .part file by this name
        // instead of removing it as an orphan.
        save();
    }
    co_return std::nullopt;
}

QCoro::Task<DownloadQueue::StepEnd> DownloadQueue::fetchVolume(ItemPtr item, QUrl url)
{
    const QPointer<DownloadQueue> alive(this);
    const QPointer<DownloadTracker> tracker(m_tracker);
    const QString pdf = item->pdf;
    // Shows what is already on disk before the first progress report arrives.
    item->received = DownloadClient::keptBytes(pdf);
    setPhase(item, Phase::Volume);
    tracker->claimPath(pdf);
    QCoro::Task<DownloadClient::Outcome> transfer = item->client->fetchResumable(url, pdf, false);
    const DownloadClient::Outcome outcome = co_await std::move(transfer);
    if (tracker)
        tracker->releasePath(pdf);
    if (!alive || item->gone)
        co_return State::Paused;
    if (outcome != DownloadClient::Outcome::Done)
        co_return endOf(item, outcome);
    // The size is read from the finished .part file, which also fills in a total the server did
    // not tell. The file has its final name only after record().
    item->received = QFileInfo(DownloadClient::partPath(pdf)).size();
    item->total = item->received;
    co_return std::nullopt;
}

QCoro::Task<DownloadQueue::StepEnd> DownloadQueue::record(ItemPtr item)
{
    // The record first, then the file (a file at its final place is always recorded); a volume
    // already in the library keeps its record's place and id.
    const QPointer<DownloadQueue> alive(this);
    const QString pdf = item->pdf;
    const QString part = DownloadClient::partPath(pdf);
    const MyBookPtr entry = DownloadSteps::recordFor(*item->book, item->volume, item->sectionName, item->cover, pdf);
    // The move to the final name is handed over as a callback, so saveDownloaded() decides when it
    // happens relative to its own write.
    QCoro::Task<Result<MyBookPtr>> saving =
        myBookNotifierProvider()->saveDownloaded(entry, [part, pdf] { return DownloadClient::publish(part, pdf); });
    const Result<MyBookPtr> saved = co_await std::move(saving);
    if (!alive)
        co_return State::Paused;
    if (!saved.hasData())
        co_return State::Failed; // the whole .part stays: retry() records it again
    const MyBookPtr previous = saved.data();
    // The older file goes only when it has another name in the same folder of the data directory,
    // as after a book's title changed. A recorded file in any other folder is left alone.
    if (previous && previous->filePath != pdf && Paths::isInsideDataDir(previous->filePath) &&
        QFileInfo(previous->filePath).absolutePath() == QFileInfo(pdf).absolutePath())
        QFile::remove(previous->filePath); // the volume's older file under an older name
    co_return std::nullopt;
}

void DownloadQueue::save()
{
    // While `m_holding` is set the list is only partly rebuilt, and writing it would lose the
    // entries not read yet. Previewed items are not real downloads and must not be kept.
    if (m_storeFile.isEmpty() || m_previewing || m_holding)
        return;
    QJsonArray list;
    for (const ItemPtr &item : std::as_const(m_items)) {
        if (item->state == State::Done)
            continue;
        // The number of received bytes is not written: restore() takes it from the .part file,
        // which stays right even if the program ends between two saves.
        list.append(QJsonObject{{QLatin1String("book"), BookEntityToModel::toModel(*item->book).toJson()},
                                {QLatin1String("volume"), item->volume},
                                {QLatin1String("sectionName"), item->sectionName},
                                {QLatin1String("state"), QLatin1String(stateKey(item->state))},
                                {QLatin1String("file"), item->pdf}});
    }
    // A write that fails leaves the kept queue as it was; the reader hears of it once.
    const bool saved = SafeFile::replace(m_storeFile, QJsonDocument(list).toJson(QJsonDocument::Compact));
    if (!saved) {
        qCWarning(lcDownload) << "the queue could not be kept in" << m_storeFile;
        if (!m_saveFailed)
            Q_EMIT message(languageProvider()->t(QStringLiteral("دیسکەکە پڕە")));
    }
    // One message per run of failures: a write that succeeds clears the flag, and the next failure
    // is told again.
    m_saveFailed = !saved;
}

void DownloadQueue::dropOrphanParts() const
{
    QSet<QString> kept;
    for (const ItemPtr &item : m_items) {
        if (!item->pdf.isEmpty()) {
            // Paths are compared as text, so these must be spelled as absoluteFilePath() gives
            // them below. Only volumes are listed, so a cover's leftover .part in the images
            // folder is removed as well.
            kept.insert(DownloadClient::partPath(item->pdf));
            kept.insert(DownloadClient::recordPath(item->pdf));
        }
    }
    const QString root = Paths::dataDir();
    for (const QString &folder : {root + QStringLiteral("/books"), root + QStringLiteral("/images")}) {
        const QFileInfoList files = QDir(folder).entryInfoList(
            {QStringLiteral("*.part"), QStringLiteral("*.part.json")}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &file : files) {
            const QString path = file.absoluteFilePath();
            if (!kept.contains(path) && Paths::isPlacedInDataDir(path)) {
                qCInfo(lcDownload) << "removing" << path << ": no download is kept for it";
                QFile::remove(path);
            }
        }
    }
}

void DownloadQueue::restore()
{
    if (m_restored || m_storeFile.isEmpty())
        return;
    m_restored = true;
    QFile file(m_storeFile);
    if (!file.exists()) {
        dropOrphanParts(); // nothing is kept: no .part file belongs to a download
        return;
    }
    // The .part files stay in this case, because without the list nothing tells which of them
    // belong to a download.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxStoreBytes)
        return;
    const QJsonArray list = QJsonDocument::fromJson(file.readAll()).array();
    // It also turns the save() inside enqueue() into a no-op. Otherwise the first entry would
    // overwrite the file with a list of one, and a volume kept as paused would start before its
    // state is set.
    m_holding = true; // nothing starts before every volume has its state back
    for (const QJsonValue &value : list) {
        const QJsonObject entry = value.toObject();
        BookEntityPtr book;
        try {
            book = BookModelToEntity::toEntity(BookModel::fromJson(entry.value(QLatin1String("book")).toObject()));
        } catch (const std::exception &error) {
            qCWarning(lcDownload) << "a kept download is not a book:" << error.what();
            continue;
        }
        // A missing or non-numeric volume becomes -1, which enqueue() refuses. An entry that
        // repeats an earlier one is refused there too.
        const int volume = entry.value(QLatin1String("volume")).toInt(-1);
        if (!enqueue(book, volume, entry.value(QLatin1String("sectionName")).toString()))
            continue;
        const ItemPtr item = m_items.last();
        // The file it was downloading into counts only where a download may write.
        const QString kept = entry.value(QLatin1String("file")).toString();
        if (!kept.isEmpty() && Paths::isPlacedInDataDir(kept) && kept.endsWith(QLatin1String(".pdf"))) {
            item->pdf = kept;
            item->received = DownloadClient::keptBytes(kept);
        }
        const QString state = entry.value(QLatin1String("state")).toString();
        // Any other text leaves the item Queued, as enqueue() made it.
        if (state == QLatin1String("paused") || state == QLatin1String("failed"))
            setState(item, state == QLatin1String("paused") ? State::Paused : State::Failed);
    }
    // Cleared before the calls below, which would otherwise do nothing. The orphans go before
    // schedule(), so that no running transfer's file can be among them, and save() then drops the
    // entries that could not be used.
    m_holding = false;
    dropOrphanParts();
    save();
    schedule();
}

void DownloadQueue::preview(BookEntityPtr book, int volume, State state, qint64 received, qint64 total,
                            double bytesPerSecond)
{
    if (!book)
        return;
    // Not cleared again: from here on this queue neither saves nor starts anything. The item also
    // skips the tracker and the checks of enqueue(), so it may show any state or volume.
    m_previewing = true;
    auto item = std::make_shared<Item>();
    item->book = std::move(book);
    item->volume = volume;
    item->state = state;
    item->received = received;
    item->total = total;
    item->bytesPerSecond = bytesPerSecond;
    Q_EMIT itemAboutToBeAdded(int(m_items.size()));
    m_items.append(item);
    Q_EMIT itemAdded(int(m_items.size()) - 1);
    Q_EMIT pendingChanged();
}
