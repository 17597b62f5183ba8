/*
 * Runs one dialog's download from start to end: downloadBook() is a coroutine that fetches the
 * cover, chooses the volume's file name, fetches the volume, saves the record and only then
 * reports success. setPhase() and onProgress() turn its steps into the signals the dialog binds
 * to. Inputs have to be set first, since start(), downloadBook() and preview() set m_started and
 * the setters ignore calls after that. The dialog may be destroyed while the coroutine is
 * suspended, so the coroutine works on local copies and looks at `alive` before it touches a
 * member again.
 */
#include "features/downloads/download_dialog_model.h"

#include "core/network/web_address.h"
#include "core/services/language.h"
#include "core/services/paths.h"
#include "features/downloads/download_client.h"
#include "features/downloads/download_names.h"
#include "features/downloads/download_providers.h"
#include "features/downloads/download_steps.h"
#include "features/my_books/my_book_providers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>

Q_DECLARE_LOGGING_CATEGORY(lcDownload)

DownloadDialogModel::DownloadDialogModel(QObject *parent) : QObject(parent), m_client(new DownloadClient(this))
{
    connect(m_client, &DownloadClient::progress, this, &DownloadDialogModel::onProgress);
}

DownloadDialogModel::~DownloadDialogModel()
{
    // A transfer still running ends, with its files removed; the client goes once it has.
    disconnect(m_client, nullptr, this, nullptr);
    m_client->dispose();
}

void DownloadDialogModel::setBook(const QVariant &book)
{
    setBookEntity(book.value<BookEntityPtr>());
}

void DownloadDialogModel::setBookEntity(BookEntityPtr book)
{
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

// Integer division rounds down: 512 of 2048 gives 25 and 2047 of 2048 gives 99, so 100 means that
// everything has come. An unknown size (-1) gives 0, and more bytes than announced stay at 100.
int DownloadDialogModel::percentOf(qint64 received, qint64 total)
{
    if (total <= 0 || received <= 0)
        return 0;
    return int(std::min<qint64>(100, received * 100 / total));
}

int DownloadDialogModel::percent() const
{
    return percentOf(m_received, m_total);
}

// indeterminate() depends on the phase as well as on the numbers, so a change of phase announces
// progress too.
void DownloadDialogModel::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
    Q_EMIT progressChanged();
}

// 1 of 100 makes percent() return 1 until the transfer's first report, and clearing m_reported
// keeps indeterminate() false as long, so the cover's last numbers do not show while the volume
// starts.
void DownloadDialogModel::resetProgress()
{
    m_received = 1;
    m_total = 100;
    m_reported = false;
    Q_EMIT progressChanged();
}

// Signals only when something visible changes: 1000 and then 1500 bytes of 1000000 both give 0
// percent and cause no update of the dialog.
void DownloadDialogModel::onProgress(qint64 received, qint64 total)
{
    const int before = percent();
    const bool wasIndeterminate = indeterminate();
    m_received = received;
    m_total = total;
    m_reported = true;
    if (percent() != before || indeterminate() != wasIndeterminate)
        Q_EMIT progressChanged();
}

void DownloadDialogModel::preview(Phase phase, qint64 received, qint64 total)
{
    // Counts as started, so a later start() does nothing and the setters leave the picture as it
    // is.
    m_started = true;
    setPhase(phase);
    onProgress(received, total);
    Q_EMIT progressChanged();
}

void DownloadDialogModel::start()
{
    if (m_started)
        return;
    downloadBook();
}

// Only asks the client to stop; downloadBook() then wakes with Cancelled, removes the files and
// emits finished().
void DownloadDialogModel::cancel()
{
    if (transferring())
        m_client->cancel();
}

QCoro::Task<DownloadDialogModel::Phase> DownloadDialogModel::downloadBook()
{
    if (m_started)
        co_return m_phase;
    m_started = true;
    const QPointer<DownloadDialogModel> alive(this);
    // These copies live in the coroutine's frame and stay valid when the dialog goes during an
    // await; the members do not.
    const BookEntityPtr book = m_book;
    const int volume = m_volume;
    const QString sectionName = m_sectionName;
    LanguageController *language = languageProvider();

    // This helper and the next use `this`, so they may be called only where the dialog is known to
    // be alive.
    auto fail = [this, language](const char *why) {
        qCWarning(lcDownload) << "download failed:" << why;
        setPhase(Phase::Failed);
        Q_EMIT message(language->t(QStringLiteral("کێشەیەک ڕوویدا")));
        Q_EMIT finished();
        return Phase::Failed;
    };
    auto cancelled = [this] {
        setPhase(Phase::Cancelled);
        Q_EMIT finished();
        return Phase::Cancelled;
    };

    if (!book)
        co_return fail("no book");
    const QPointer<DownloadTracker> tracker(downloadTrackerProvider());
    if (!tracker->begin(book->id, volume)) {
        // That volume is downloading in another dialog: this one closes without a word.
        setPhase(Phase::Cancelled);
        Q_EMIT finished();
        co_return Phase::Cancelled;
    }
    const qint64 bookId = book->id;
    // Made only after begin() succeeded: the return above leaves the other dialog's claim alone,
    // and every return below gives this volume back.
    const auto endTracking = qScopeGuard([tracker, bookId, volume] {
        if (tracker)
            tracker->end(bookId, volume);
    });

    if (volume < 0 || volume >= book->links.size())
        co_return fail("no such volume");
    const QUrl coverUrl = WebAddress::fromService(book->imageUrl);
    const QUrl volumeUrl = WebAddress::fromService(book->links.at(volume).link);
    if (coverUrl.isEmpty() || volumeUrl.isEmpty())
        co_return fail("an address that is not a web address");

    const DownloadSteps::Folders folders = DownloadSteps::makeFolders();
    const QString &imagesDir = folders.images;
    const QString &booksDir = folders.books;
    if (booksDir.isEmpty())
        co_return fail("folders");

    // The cover: one per book, replaced whole when it is there already.
    const QString cover = DownloadNames::coverPath(imagesDir, bookId, book->imageUrl);
    if (!Paths::isPlacedInDataDir(cover))
        co_return fail("a cover path outside the program's folder");
    // Noted before the transfer, which would itself make the file exist. A cover that was there
    // already may serve other volumes, so dropNewCover() leaves it.
    const bool coverIsNew = !QFileInfo::exists(cover);
    auto dropNewCover = [cover, coverIsNew] {
        if (coverIsNew)
            QFile::remove(cover);
    };
    resetProgress();
    setPhase(Phase::Cover);
    DownloadClient::Outcome outcome = DownloadClient::Outcome::Done;
    // When another download is writing the same cover, this one leaves it to that download and
    // goes on with the outcome still Done.
    if (!tracker->isWriting(cover)) {
        tracker->claimPath(cover);
        QCoro::Task<DownloadClient::Outcome> coverTransfer = m_client->fetch(coverUrl, cover);
        outcome = co_await std::move(coverTransfer);
        if (tracker)
            tracker->releasePath(cover);
    }
    if (!alive || outcome == DownloadClient::Outcome::Cancelled) {
        dropNewCover();
        co_return alive ? cancelled() : Phase::Cancelled;
    }
    if (outcome != DownloadClient::Outcome::Done)
        co_return fail("cover");

    // The volume: its file name must not take another record's or another download's file.
    QList<MyBookPtr> records = co_await myBookNotifierProvider()->allRecords();
    if (!alive) {
        dropNewCover();
        co_return Phase::Cancelled;
    }
    const QString pdf = DownloadSteps::volumePathFor(records, tracker, booksDir, *book, volume);
    const QString part = DownloadClient::partPath(pdf);
    if (!Paths::isPlacedInDataDir(pdf)) {
        dropNewCover();
        co_return fail("a volume path outside the program's folder");
    }

    resetProgress();
    setPhase(Phase::Volume);
    if (tracker)
        tracker->claimPath(pdf);
    // The finished volume stays a .part file for now, because its rename is handed to
    // saveDownloaded() below as the step that goes with the record.
    QCoro::Task<DownloadClient::Outcome> volumeTransfer = m_client->fetch(volumeUrl, pdf, false);
    outcome = co_await std::move(volumeTransfer);
    if (tracker)
        tracker->releasePath(pdf);
    if (!alive || outcome == DownloadClient::Outcome::Cancelled) {
        QFile::remove(part);
        dropNewCover();
        co_return alive ? cancelled() : Phase::Cancelled;
    }
    if (outcome != DownloadClient::Outcome::Done) {
        dropNewCover();
        co_return fail("volume");
    }

    // The record first, then the file (a file at its final place is always recorded); a
    // volume already in the library keeps its record's place and id.
    const MyBookPtr record = DownloadSteps::recordFor(*book, volume, sectionName, cover, pdf);
    QCoro::Task<Result<MyBookPtr>> saving =
        myBookNotifierProvider()->saveDownloaded(record, [part, pdf] { return DownloadClient::publish(part, pdf); });
    const Result<MyBookPtr> saved = co_await std::move(saving);
    if (!saved.hasData()) {
        QFile::remove(part);
        dropNewCover();
        if (!alive)
            co_return Phase::Failed;
        co_return fail("record or file");
    }
    const MyBookPtr previous = saved.data();
    // The older file goes only when its path differs from the new one, lies in the data folder and
    // shares the new file's folder. A record that moves from Old1.pdf to New1.pdf loses Old1.pdf,
    // while a file kept elsewhere stays.
    if (previous && previous->filePath != pdf && Paths::isInsideDataDir(previous->filePath) &&
        QFileInfo(previous->filePath).absolutePath() == QFileInfo(pdf).absolutePath())
        QFile::remove(previous->filePath); // the volume's older file under an older name

    co_await DownloadSteps::countDownload(book);
    if (!alive)
        co_return Phase::Done;
    setPhase(Phase::Done);
    Q_EMIT downloaded();
    Q_EMIT message(language->t(QStringLiteral("بە سەرکەوتووی دابەزی")));
    co_return Phase::Done;
}
