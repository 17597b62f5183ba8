/*
 * Registers the tour's screens of the built-in reader, by day, at night and in a narrow window,
 * with its bookmarks and with a search. The before step, prepareVolume, sets the reading mode and
 * leaves one downloaded volume in the library. The script from openVolume then waits for that
 * volume to appear in the my-books tab, opens it and acts on the reader page. pagesDrawn holds the
 * picture back until the pages in view have been drawn.
 */
#include "../screens.h"

#include "app/providers.h"
#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "core/services/paths.h"
#include "core/services/preferences_store.h"
#include "features/my_books/my_book_database.h"
#include "features/my_books/my_book_providers.h"
#include "features/reader/reader_page_image.h"
#include "features/reader/reader_records.h"

#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>

namespace {
// Every page picture below `item`, through the visual tree (the view's rows are not its
// QObject children).
void collectPageImages(QQuickItem *item, QList<ReaderPageImage *> &found)
{
    // A match does not end the descent: the children of a page picture are searched too, and the
    // results are added to the caller's list.
    if (auto *image = qobject_cast<ReaderPageImage *>(item))
        found.append(image);
    for (QQuickItem *child : item->childItems())
        collectPageImages(child, found);
}

// Fetches on each call and overwrites what is at the target, waiting in a local event loop for the
// reply. True means that there was no network error and the whole body was written.
bool download(QNetworkAccessManager &network, const QString &url, const QString &target)
{
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray bytes = reply->readAll();
    const bool ok = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    if (!ok)
        return false;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One Kurdish volume of the stand-in service, downloaded the way the download does it, as the
// only record of the library: remembered at page 3, with two bookmarks.
void prepareVolume(bool night)
{
    // The mode goes both to the stored preference and to the live provider, so the two agree. Day
    // screens write false, which undoes a night screen that ran before them.
    preferencesProvider()->setBool(QStringLiteral("pdfDark"), night);
    secPdfDarkProvider()->setValue(night);
    secPdfProvider()->setValue(true); // volumes open in the built-in reader
    pageIndexProvider()->setValue(1);
    // The script opens the first book in the list. With the old records gone, that can only be the
    // volume stored below.
    preferencesProvider()->remove(DatabaseHelper::kKey);

    const ApiResponse answer = QCoro::waitFor(clientProvider()->post(
        QStringLiteral("getBooks"), FormFields{{QStringLiteral("section_id"), QStringLiteral("1")}}));
    const QJsonArray books =
        QJsonDocument::fromJson(answer.body.toUtf8()).object().value(QStringLiteral("data")).toArray();
    for (const QJsonValue &value : books) {
        const QJsonObject j = value.toObject();
        const QJsonArray links = j.value(QStringLiteral("links")).toArray();
        // Wants a book with a single link whose language is written exactly like this. The first
        // one that fits is decisive: when its cover or PDF cannot be fetched, the loop ends with
        // the message below instead of trying the next.
        if (links.size() != 1 || j.value(QStringLiteral("language")).toString() != QStringLiteral("کوردی"))
            continue;
        QNetworkAccessManager network;
        const qint64 bookId = j.value(QStringLiteral("id")).toInteger();
        const QString root = Paths::dataDir();
        const QString coverUrl = j.value(QStringLiteral("imageUrl")).toString();
        const QString cover =
            root + QStringLiteral("/images/%1.%2").arg(bookId).arg(QFileInfo(QUrl(coverUrl).path()).suffix());
        // Named by the book's id, so the title needs no cleaning: id 12 gives books/12-0.pdf.
        const QString pdf = root + QStringLiteral("/books/%1-0.pdf").arg(bookId);
        if (!download(network, coverUrl, cover) ||
            !download(network, links.first()[QStringLiteral("link")].toString(), pdf))
            break;
        auto record = std::make_shared<MyBookEntity>();
        record->bookId = bookId;
        record->name = j.value(QStringLiteral("name")).toString();
        record->description = j.value(QStringLiteral("description")).toString();
        record->imageUrl = cover;
        record->language = j.value(QStringLiteral("language")).toString();
        record->pageNumber = j.value(QStringLiteral("pageNumber")).toInt();
        record->bookType = j.value(QStringLiteral("bookType")).toString();
        // The request above asked for section 1 only.
        record->sectionId = 1;
        record->createdAt =
            MyBookDates::fromText(j.value(QStringLiteral("created_at")).toString()).value_or(QDateTime());
        // The script reads this path from the tab's model and passes it on when it opens the
        // volume.
        record->filePath = pdf;
        // Counted from zero, so 2 is page 3, where the reader is expected to open.
        record->lastPage = 2;
        // One bookmark lies on the remembered page and one elsewhere. The fixed UTC times keep the
        // list independent of the day on which the tour runs.
        record->bookmarks = ReaderBookmarks::toText({
            {0, QStringLiteral("پێشەکی"), QDateTime(QDate(2026, 11, 2), QTime(19, 30), Qt::UTC)},
            {2, QStringLiteral("بەشی دووەم: بەڵگەکان"), QDateTime(QDate(2026, 12, 1), QTime(21, 5), Qt::UTC)},
        });
        // Waiting here means that the record is stored before the script starts to look for it.
        QCoro::waitFor(databaseProvider()->createBook(record));
        return;
    }
    QTextStream(stderr) << "reader: the service has no Kurdish book in one volume\n";
}

// Opens the library's only volume from the My books tab once it shows, then runs `then` on the
// reader page a moment later.
QString openVolume(const QString &then)
{
    // Works in two stages on a 30 ms timer. Until the tab's model holds a book, each tick returns;
    // then the volume is opened and the page is kept in reader. The following ticks add 30 to
    // waited, and the tenth reaches 300, stops the timer and runs the given code once, with the
    // reader available as page. An empty string just opens the volume.
    return QStringLiteral(R"(
        function find(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) {
                const found = find(kids[i], name)
                if (found) return found
            }
            return null
        }
        const timer = Qt.createQmlObject("import QtQuick; Timer { interval: 30; repeat: true }", root)
        let reader = null
        let waited = 0
        timer.triggered.connect(function () {
            if (!reader) {
                const tab = find(root.contentItem, "myBookPage")
                if (!tab || tab.model.books.count === 0)
                    return
                const book = tab.model.books.get(0)
                reader = Tool.pages.openVolume(book.recordId, book.filePath)
                return
            }
            waited += 30
            if (waited < 300)
                return
            timer.stop()
            const page = reader
            %1
        })
        timer.start()
    )")
        .arg(then);
}

// Every page on screen is drawn.
bool pagesDrawn(QQuickWindow *window)
{
    // Gathered anew on each call, since the view may have created or dropped rows since the last
    // one.
    QList<ReaderPageImage *> images;
    collectPageImages(window->contentItem(), images);
    int drawn = 0;
    for (const ReaderPageImage *image : images) {
        if (!image->isVisible())
            continue;
        // The view can hold rows outside the window, and those must not delay the picture. Both
        // rectangles are in scene coordinates. In a window 800 high, a page starting at y 800 only
        // touches the edge and does not count.
        const QRectF onScreen = image->mapRectToScene(image->boundingRect());
        if (!onScreen.intersects(QRectF(QPointF(0, 0), window->size())))
            continue;
        if (!image->drawn())
            return false;
        ++drawn;
    }
    // At least one drawn page is required. Otherwise a window in which the reader has not opened
    // yet would count as ready, having no undrawn page.
    return drawn > 0 && picturesSettled(window);
}

QList<TourScreen> readerScreens()
{
    const auto day = [] { prepareVolume(false); };
    const auto night = [] { prepareVolume(true); };
    // pagesDrawn looks at the pages alone, not at the bookmark list or the search hits. Those two
    // screens have longer settle times, 800 and 1500 ms against 600 for the plain ones.
    return {
        {QStringLiteral("reader"), QStringLiteral("a Kurdish volume in the built-in reader, opened at page 3"),
         openVolume(QString()), 600, day, pagesDrawn},
        {QStringLiteral("reader-dark"), QStringLiteral("the same volume read at night"), openVolume(QString()), 600,
         night, pagesDrawn},
        {QStringLiteral("reader-bookmarks"), QStringLiteral("the volume's bookmarks"),
         openVolume(QStringLiteral("page.openBookmarks()")), 800, day, pagesDrawn},
        {QStringLiteral("reader-search"), QStringLiteral("a word searched in the volume, its hits marked"),
         openVolume(QStringLiteral("page.search(\"خوای\")")), 1500, day, pagesDrawn},
        {QStringLiteral("reader-narrow"),
         QStringLiteral("the reader in a narrow window (500x800)"),
         openVolume(QString()),
         600,
         day,
         pagesDrawn,
         {},
         QSize(500, 800)},
    };
}

const TourScreenList registered(100, readerScreens);
// The full bar is asked for only at the default window size. The narrow screen names just the
// pages and the page field.
const QStringList kBar{"readerPages",          "readerPageField",      "readerGoButton",
                       "readerSearchButton",   "readerBookmarkButton", "readerBookmarksButton",
                       "readerTwoPagesButton", "readerNightButton",    "readerSystemButton"};
const TourControls controls{
    {"reader", kBar},
    {"reader-dark", kBar},
    {"reader-bookmarks", {"readerBookmarkList"}},
    {"reader-search", {"readerSearchBar", "readerSearchField", "readerHitText"}},
    {"reader-narrow", {"readerPages", "readerPageField"}},
};
} // namespace
