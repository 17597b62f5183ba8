/*
 * Registers the tour's screens of a single book's page, its QR code, its download dialog and a
 * link that leads nowhere. For the book screens, openedByLink clears the library, asks the service
 * for a book of the right shape and hands its link to the link router, so the page opens as it
 * would from outside. That runs as the screen's before step; a script built by onPage then waits
 * for the page and acts on it. The ready functions hold the picture back until the wanted item
 * exists in the window and its pictures have settled.
 */
#include "../screens.h"

#include "app/link_router.h"
#include "core/json/json_read.h"
#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "core/services/preferences_store.h"
#include "features/books/book_records.h"
#include "features/downloads/download_providers.h"
#include "features/downloads/download_queue.h"
#include "features/my_books/my_book_database.h"
#include "features/my_books/my_book_providers.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

#include <functional>

namespace {
// The first book of section 1's first pages that `wanted` accepts.
BookEntityPtr findBook(const std::function<bool(const BookEntity &)> &wanted)
{
    // Pages are asked for one at a time, so a match on page 1 costs a single request. Null comes
    // back when six pages hold no match, and also at the first error, which ends the search
    // without trying the later pages.
    for (int page = 1; page <= 6; ++page) {
        const QString endpoint = QStringLiteral("getBooks");
        const FormFields fields{{QStringLiteral("section_id"), QStringLiteral("1")},
                                {QStringLiteral("page"), QString::number(page)}};
        try {
            const ApiResponse answer = QCoro::waitFor(clientProvider()->post(endpoint, fields));
            const QJsonArray books = JsonRead::parseObject(answer.body.toUtf8(), "page").value("data").toArray();
            for (const BookEntityPtr &book : booksFromJson(books)) {
                if (wanted(*book))
                    return book;
            }
        } catch (const std::exception &error) {
            QTextStream(stderr) << "book page: " << error.what() << '\n';
            return {};
        }
    }
    return {};
}

// The program opened by a link to a book: one volume with author, translator and a long
// description, or three volumes.
void openedByLink(bool volumes)
{
    // The library is stored under this key. Removing it keeps records left by another screen from
    // changing what the book page shows.
    preferencesProvider()->remove(DatabaseHelper::kKey);
    const BookEntityPtr book = findBook([volumes](const BookEntity &b) {
        // The link at the end is built from this name, so a book without one is refused before its
        // shape is looked at.
        if (!b.deepLinkName)
            return false;
        // Exactly three links, one per volume. The other case needs a single link plus a
        // translator and a description above 120 characters, so that the page has those parts to
        // show.
        if (volumes)
            return b.links.size() == 3 && b.author;
        return b.links.size() == 1 && b.author && b.translator && b.description.size() > 120;
    });
    if (!book) {
        QTextStream(stderr) << "book page: the service has no such book\n";
        return;
    }
    if (volumes) {
        // The second volume is in the library already, downloaded through the queue.
        DownloadQueue *queue = downloadQueueProvider();
        // The signals are connected before the download is asked for. The wait ends when a volume
        // has been downloaded, when the second volume (index 1) has failed or left the queue, or
        // after 60 seconds, so a stalled transfer cannot hang the tour. Without a true answer from
        // download() there is no wait.
        QEventLoop wait;
        QObject::connect(queue, &DownloadQueue::downloaded, &wait, &QEventLoop::quit);
        QObject::connect(queue, &DownloadQueue::itemChanged, &wait, [&wait, queue, book] {
            const DownloadQueue::ItemPtr item = queue->find(book->id, 1);
            if (!item || item->state == DownloadQueue::State::Failed)
                wait.quit();
        });
        QTimer::singleShot(60000, &wait, &QEventLoop::quit);
        if (queue->download(book, 1, QStringLiteral("بیروباوەڕ")))
            wait.exec();
    }
    // Comes last, so that the wait for the volume is over before the page is asked to open.
    linkRouterProvider()->receive(QUrl(QStringLiteral("tovrel:///ktebakan/") + *book->deepLinkName));
}

// Depth first, the item itself before its children, so the first match in tree order wins. It
// follows childItems(), the visual tree, because items made by views need not be QObject children
// of what shows them.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Matches on the name alone: a hidden item counts too. Visibility and size are the business of the
// controls check. The climb to the topmost parent widens the search to everything in the same
// visual tree, beyond what lies below the content item.
bool shows(QQuickWindow *window, const QString &name)
{
    QQuickItem *root = window->contentItem();
    while (root->parentItem())
        root = root->parentItem();
    return findItem(root, name) != nullptr;
}

// Runs `action` with `page` (the book page) once the page is there and still.
QString onPage(const QString &action)
{
    // The link is handled in its own time, so the script looks every 100 ms until the book page is
    // on top of the stack and the stack is no longer busy. The timer stops before the action,
    // which therefore runs once. The action can use the name page.
    return QStringLiteral(R"(
        const timer = Qt.createQmlObject('import QtQuick; Timer { interval: 100; repeat: true }', root)
        timer.triggered.connect(function () {
            const page = Tool.stack ? Tool.stack.currentItem : null
            if (!page || page.objectName !== "bookViewPage" || Tool.stack.busy)
                return
            timer.stop()
            %1
        })
        timer.start()
    )")
        .arg(action);
}

QList<TourScreen> bookPageScreens()
{
    // picturesSettled alone would also hold for a window where the page has not appeared yet, so
    // the page itself must be found first.
    const auto page = [](QQuickWindow *window) {
        return shows(window, QStringLiteral("bookViewPage")) && picturesSettled(window);
    };
    // Builds a ready function for one objectName. The name is captured by value because the inner
    // function outlives this call.
    const auto dialog = [](const QString &name) {
        return [name](QQuickWindow *window) { return shows(window, name) && picturesSettled(window); };
    };
    QList<TourScreen> screens;
    // No script is needed here, since the link received in the before step already opens the page.
    screens << TourScreen{QStringLiteral("book"),
                          QStringLiteral("a book in one volume, opened by its link (1280x800)"),
                          QString(),
                          1200,
                          [] { openedByLink(false); },
                          page,
                          {},
                          QSize(1280, 800)};
    screens << TourScreen{QStringLiteral("book-narrow"),
                          QStringLiteral("a book in one volume in a narrow window (400x800)"),
                          QString(),
                          1200,
                          [] { openedByLink(false); },
                          page,
                          {},
                          QSize(400, 800)};
    // Index 1 is the second volume, the same index that openedByLink(true) downloads, so the
    // selected chip is the one with a file.
    screens << TourScreen{QStringLiteral("book-volumes"),
                          QStringLiteral("a book in three volumes, the second selected and downloaded"),
                          onPage(QStringLiteral("page.model.select(1)")),
                          1500,
                          [] { openedByLink(true); },
                          page};
    screens << TourScreen{QStringLiteral("book-qr"),
                          QStringLiteral("the book's link as a QR code"),
                          onPage(QStringLiteral("page.showQr()")),
                          1500,
                          [] { openedByLink(false); },
                          dialog(QStringLiteral("bookQrCode"))};
    // preview() gives the dialog its stage and counts directly, 62 of 100 here, so the figure in
    // the picture does not hang on the timing of a transfer.
    screens << TourScreen{QStringLiteral("download-progress"),
                          QStringLiteral("the download dialog at 62% of the volume"),
                          onPage(QStringLiteral("const d = page.download(false); "
                                                "d.model.preview(DownloadDialogModel.Volume, 62, 100)")),
                          1500,
                          [] { openedByLink(false); },
                          dialog(QStringLiteral("downloadDialog"))};
    screens << TourScreen{QStringLiteral("download-done"),
                          QStringLiteral("the download dialog after a download"),
                          onPage(QStringLiteral("const d = page.download(false); "
                                                "d.model.preview(DownloadDialogModel.Done, 100, 100)")),
                          2000,
                          [] { openedByLink(false); },
                          dialog(QStringLiteral("downloadDone"))};
    // Has no ready function, so the default wait for pictures applies: there is no book page to
    // look for.
    screens << TourScreen{
        QStringLiteral("book-not-found"), QStringLiteral("a link to a book the library does not have"), QString(), 1500,
        [] { linkRouterProvider()->receive(QUrl(QStringLiteral("tovrel:///ktebakan/no-such-book"))); }};
    return screens;
}

// Order 50 puts these screens after the my-books list (40) and before the reader's (100).
const TourScreenList registered(50, bookPageScreens);
// Must stand above the controls, which copy it: objects at this level are initialised in the order
// they are written.
const QStringList kActions{"bookPageCover",  "bookPageTitle", "readOrDownload",
                           "copyLinkButton", "qrButton",      "shareButton"};
const TourControls controls{
    {"book", kActions},
    {"book-narrow", kActions},
    {"book-volumes", kActions + QStringList{"bookPageVolumes", "volumeChip"}},
    {"book-qr", {"bookQrCode"}},
    {"download-progress", {"downloadStatus", "downloadPercent"}},
    {"download-done", {"downloadDone", "downloadOk"}},
};
} // namespace
