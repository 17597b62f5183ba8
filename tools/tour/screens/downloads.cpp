/*
 * Builds a download queue with made-up progress and describes two screens that show it, the panel
 * and the shell's button. Both run fillQueue, which fetches real books from the service but only
 * previews their states, so sizes and speeds are the constants given here. If the books cannot be
 * had, a line goes to stderr and the queue is left as it was.
 */
#include "../screens.h"

#include "core/json/json_read.h"
#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "features/books/book_records.h"
#include "features/downloads/download_providers.h"
#include "features/downloads/download_queue.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QTextStream>

namespace {
// The queue as the panel shows it on a slow day: a volume coming in (62 %), one coming in
// whose size is not known, one waiting its turn, one paused, one stopped by a full disk.
void fillQueue()
{
    // Declared outside the try block because the previews below need the books after the request
    // is over.
    QList<BookEntityPtr> books;
    try {
        const FormFields fields{{QStringLiteral("section_id"), QStringLiteral("1")},
                                {QStringLiteral("page"), QStringLiteral("1")}};
        // waitFor blocks until the request is finished, so the queue is filled before this
        // function returns.
        const ApiResponse answer = QCoro::waitFor(clientProvider()->post(QStringLiteral("getBooks"), fields));
        books = booksFromJson(JsonRead::parseObject(answer.body.toUtf8(), "page").value("data").toArray());
    } catch (const std::exception &error) {
        QTextStream(stderr) << "downloads: " << error.what() << '\n';
        return;
    }
    // The previews use indexes 0 to 4, and at() needs an index that exists. An answer without a
    // data array gives an empty list and ends here too.
    if (books.size() < 5) {
        QTextStream(stderr) << "downloads: the service has too few books\n";
        return;
    }
    constexpr qint64 mb = 1024 * 1024;
    DownloadQueue *queue = downloadQueueProvider();
    using State = DownloadQueue::State;
    // 31 of 50 MB is the 62 % of the panel. In the next two calls -1 stands for a size that is not
    // known.
    queue->preview(books.at(0), 0, State::Downloading, 31 * mb, 50 * mb, 1.4 * mb);
    queue->preview(books.at(1), 0, State::Downloading, 3 * mb, -1, 0.6 * mb);
    queue->preview(books.at(2), 0, State::Queued, 0, -1, 0);
    queue->preview(books.at(3), 0, State::Paused, 12 * mb, 40 * mb, 0);
    queue->preview(books.at(4), 0, State::Failed, 7 * mb, 90 * mb, 0);
    // Index 4 is the failed volume as long as the queue was empty before these five calls. value()
    // gives a null pointer when there is no such item, and the flag is then not set.
    if (DownloadQueue::ItemPtr last = queue->items().value(4))
        last->diskFull = true;
}

QList<TourScreen> downloadsScreens()
{
    QList<TourScreen> screens;
    screens << TourScreen{QStringLiteral("downloads-panel"),
                          QStringLiteral("the downloads panel: coming in, size unknown, waiting, paused, disk full"),
                          QStringLiteral("Tool.openDialog('qrc:/Tovrel/Downloads/DownloadsPanel.qml', {})"), 1200,
                          fillQueue};
    // This screen needs no script: the filled queue is enough to bring up the button's number.
    screens << TourScreen{QStringLiteral("downloads-button"),
                          QStringLiteral("the shell's downloads button with the number of volumes left"), QString(),
                          800, fillQueue};
    return screens;
}

const TourScreenList registered(55, downloadsScreens);
const TourControls controls{
    {"downloads-panel",
     {"downloadsList", "downloadsClose", "downloadRow", "downloadTitle", "downloadProgress", "downloadPause",
      "downloadResume", "downloadRetry", "downloadCancelItem"}},
    {"downloads-button", {"downloadsButton", "downloadsBadge"}},
};
} // namespace
