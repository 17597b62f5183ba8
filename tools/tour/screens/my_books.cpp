/*
 * Registers the tour's screens of the my-books tab, each in a wide and a narrow window. The before
 * step selects the tab and either empties the library or makes sure that it holds 14 volumes,
 * which are picked from the service's catalogue, downloaded to disk and stored one record at a
 * time. A filled library is kept from screen to screen and built again only when its count
 * differs. Scripts then find the page by name and open its filter panel, menu or details.
 */
#include "../screens.h"

#include "app/providers.h"
#include "core/json/json_read.h"
#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "core/services/paths.h"
#include "core/services/preferences_store.h"
#include "features/my_books/my_book_database.h"
#include "features/my_books/my_book_providers.h"

#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextStream>

namespace {
// A book of the catalogue as far as the library needs it.
struct CatalogueBook {
    QJsonObject json;
    // One address per volume, in volume order: the index is the volume number used for the file
    // name and the record.
    QStringList links;
};

// Serves author and translator alike. A book without that person has no object under the key and
// gives an empty name.
QString authorOf(const QJsonObject &book, const char *key)
{
    const QJsonValue person = book.value(QLatin1String(key));
    return person.isObject() ? person.toObject().value(QStringLiteral("name")).toString() : QString();
}

// A file name made of a title: separators and characters no file name may hold become "_".
QString fileNameOf(QString name)
{
    // For example "A/B: C" becomes "A_B_ C": the slash and the colon are replaced, the spaces
    // stay. Control characters below 0x20 go the same way, and the length never changes.
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name) {
        if (refused.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return name;
}

// Blocks in a local event loop until the reply has finished. A file already at the target counts
// as downloaded and costs no request, which makes building the library a second time quick. True
// otherwise means that the reply had no error and every byte was written.
bool download(QNetworkAccessManager &network, const QString &url, const QString &target)
{
    if (QFileInfo::exists(target))
        return true;
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray bytes = reply->readAll();
    const bool ok = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    if (!ok)
        return false;
    // On a first run the images and books folders may not exist yet, and QFile does not create
    // them.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Waits for the answer. A body that is not JSON gives a null document, whose object() and array()
// are empty, so callers simply find no books or sections in it.
QJsonDocument post(const QString &endpoint, const FormFields &fields)
{
    const ApiResponse response = QCoro::waitFor(clientProvider()->post(endpoint, fields));
    return QJsonDocument::fromJson(response.body.toUtf8());
}

// Fourteen volumes downloaded from the stand-in service the way the download does it: the cover
// to images/<book id>.<ext> and each volume to books/<title><volume>.pdf under the program's
// folder, then one record per volume. One book comes in three volumes; four volumes are read.
void prepareLibrary()
{
    // Books carry only the number of their section; the records need its name as well. An id that
    // is not in this table gives an empty name.
    QHash<int, QString> sectionNames;
    const QJsonObject sections = post(QStringLiteral("getSections"), {}).object();
    for (const QJsonValue &s : sections.value(QStringLiteral("sections")).toArray())
        sectionNames.insert(s[QStringLiteral("id")].toInt(), s[QStringLiteral("name")].toString());

    QList<CatalogueBook> singles;
    std::optional<CatalogueBook> inVolumes;
    // Sorts books into the two kinds wanted: the first with three or more volumes, and up to
    // eleven with exactly one. Eleven singles and three volumes make the 14 records that
    // withLibrary counts. A book with two volumes fits neither kind and is passed over.
    auto consider = [&](const QJsonArray &books) {
        for (const QJsonValue &value : books) {
            CatalogueBook book{value.toObject(), {}};
            for (const QJsonValue &link : book.json.value(QStringLiteral("links")).toArray())
                book.links << link[QStringLiteral("link")].toString();
            if (book.links.size() >= 3 && !inVolumes)
                inVolumes = book;
            else if (book.links.size() == 1 && singles.size() < 11)
                singles << book;
        }
    };
    // The answer for new books is a bare array, while the pages of a section come as an object
    // with the books under "data".
    consider(post(QStringLiteral("getBooks"), {{QStringLiteral("new"), QStringLiteral("1")}}).array());
    // Goes on only while something is still wanted, and for five pages at most.
    for (int page = 1; page <= 5 && (!inVolumes || singles.size() < 11); ++page) {
        const QJsonObject answer =
            post(QStringLiteral("getBooks"),
                 {{QStringLiteral("section_id"), QStringLiteral("1")}, {QStringLiteral("page"), QString::number(page)}})
                .object();
        consider(answer.value(QStringLiteral("data")).toArray());
    }
    if (!inVolumes) {
        QTextStream(stderr) << "mybooks: the service has no book in three volumes\n";
        return;
    }

    QNetworkAccessManager network;
    const QString root = Paths::dataDir();
    QList<MyBookPtr> volumes;
    // Adds the first count volumes of a book. The files come before the record, so a record is
    // made only once its cover and PDF are on disk. A failed download ends this book but keeps the
    // volumes already added.
    auto addVolumes = [&](const CatalogueBook &book, int count) {
        const QJsonObject &j = book.json;
        const qint64 bookId = j.value(QStringLiteral("id")).toInteger();
        const QString coverUrl = j.value(QStringLiteral("imageUrl")).toString();
        // The suffix is taken from the path of the address, so a query does not end up in it:
        // /c/7.jpg?v=2 gives jpg.
        const QString extension = QFileInfo(QUrl(coverUrl).path()).suffix();
        const QString cover = root + QStringLiteral("/images/%1.%2").arg(bookId).arg(extension);
        if (!download(network, coverUrl, cover))
            return;
        for (int volume = 0; volume < count; ++volume) {
            const QString name = j.value(QStringLiteral("name")).toString();
            // Volumes of one book differ only in the number at the end: a title T gives T0.pdf,
            // T1.pdf and T2.pdf.
            const QString pdf =
                root + QStringLiteral("/books/") + fileNameOf(name) + QString::number(volume) + QStringLiteral(".pdf");
            if (!download(network, book.links.at(volume), pdf))
                return;
            auto record = std::make_shared<MyBookEntity>();
            record->bookId = bookId;
            record->name = name;
            record->description = j.value(QStringLiteral("description")).toString();
            record->imageUrl = cover;
            record->language = j.value(QStringLiteral("language")).toString();
            record->pageNumber = j.value(QStringLiteral("pageNumber")).toInt();
            record->volume = volume;
            // Depends on how many volumes the book has, not on how many are added here.
            record->isVolume = book.links.size() > 1 ? 1 : 0;
            // Set only for a string, so a book with a null or absent link name leaves the field as
            // it was made.
            if (j.value(QStringLiteral("deepLinkName")).isString())
                record->deepLinkName = j.value(QStringLiteral("deepLinkName")).toString();
            record->bookType = j.value(QStringLiteral("bookType")).toString();
            record->isBadini = j.value(QStringLiteral("isBadini")).toInt();
            record->sectionId = j.value(QStringLiteral("section_id")).toInt();
            record->sectionName = sectionNames.value(record->sectionId);
            record->authorName = authorOf(j, "author");
            record->translatorName = authorOf(j, "translator");
            record->createdAt =
                MyBookDates::fromText(j.value(QStringLiteral("created_at")).toString()).value_or(QDateTime());
            volumes << record;
        }
    };
    // With eleven singles, five go in first (0 to 4), then the three volumes (5 to 7), then the
    // other six (8 to 13), so the set stands in the middle of the library.
    for (int i = 0; i < singles.size(); ++i) {
        addVolumes(singles.at(i), 1);
        if (i == 4)
            addVolumes(*inVolumes, 3);
    }
    // Oldest first, as they were downloaded; a few have been read.
    DatabaseHelper *library = databaseProvider();
    for (int i = 0; i < volumes.size(); ++i) {
        // Of 14 volumes this marks 1, 5, 9 and 13 as read. Number 5 is the first volume of the
        // set.
        volumes[i]->isRead = (i % 4 == 1) ? 1 : 0;
        // Each record is waited for before the next one is sent, so they are stored in list order.
        QCoro::waitFor(library->createBook(volumes[i]));
    }
}

// Reuses a complete library. Any other count means that it is empty or partly built, so the key is
// removed before the new build and old records cannot mix with new ones.
void withLibrary()
{
    pageIndexProvider()->setValue(1);
    const QList<MyBookPtr> books = QCoro::waitFor(databaseProvider()->getBooks());
    if (books.size() == 14)
        return;
    preferencesProvider()->remove(DatabaseHelper::kKey);
    prepareLibrary();
}

// Only the records go. The downloaded files stay on disk, where a later prepareLibrary finds them.
void withoutLibrary()
{
    pageIndexProvider()->setValue(1);
    preferencesProvider()->remove(DatabaseHelper::kKey);
}

// Finds the page by its name below the window and runs `call` on it.
QString onPage(const QString &call)
{
    // Runs once, without waiting for the page. The prefix "page." goes to the start of the call
    // only, so the first statement names a member of the page and later ones must write page
    // themselves, as the filter script does.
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
        const page = find(root.contentItem, "myBookPage")
        if (page) page.%1
    )")
        .arg(call);
}

QList<TourScreen> myBookScreens()
{
    // One row makes two screens, so script and library state are written once for both window
    // sizes.
    struct Shot {
        const char *name;
        const char *what;
        QString script;
        bool empty;
    };
    const QList<Shot> shots{
        {"mybooks", "the my-books tab with 14 volumes", QString(), false},
        {"mybooks-filter", "the filter panel open, the read box set",
         onPage(QStringLiteral("model.setFilterFlag(MyBookPageModel.Read, true); page.openFilter()")), false},
        {"mybooks-empty", "the my-books tab with an empty library", QString(), true},
        {"mybooks-menu", "the menu of a volume marked as read", onPage(QStringLiteral("openMenu(0)")), false},
        {"mybooks-details", "the details of a volume", onPage(QStringLiteral("openDetails(0)")), false},
    };
    QList<TourScreen> screens;
    for (const Shot &shot : shots) {
        // Chosen per row, so the order of the rows does not matter: a filled screen after an empty
        // one builds its library again.
        const auto before = shot.empty ? withoutLibrary : withLibrary;
        screens.append({QString::fromLatin1(shot.name),
                        QString::fromLatin1(shot.what) + QStringLiteral(" (1280x800)"),
                        shot.script,
                        900,
                        before,
                        {},
                        {},
                        QSize(1280, 800)});
        screens.append({QString::fromLatin1(shot.name) + QStringLiteral("-narrow"),
                        QString::fromLatin1(shot.what) + QStringLiteral(" (500x800)"),
                        shot.script,
                        900,
                        before,
                        {},
                        {},
                        QSize(500, 800)});
    }
    return screens;
}

const TourScreenList registered(40, myBookScreens);
const QStringList kSearchRow{"myBookHeader", "myBookSearchField", "myBookFilterButton"};
const QStringList kCards{"myBookCards", "myBookCardFace", "myBookMenuButton", "myBookDetailsButton"};
const QStringList kFilters{"filterBadini", "filterKteb", "filterNamilka", "filterRead", "filterUnRead"};
const QStringList kMenu{"myBookOpenElsewhere", "myBookShare", "myBookDelete", "myBookReadMark"};
// Controls are matched by screen name, so the narrow screens need entries of their own. An empty
// library has no cards, and only its search row is asked for.
const TourControls controls{
    {"mybooks", kSearchRow + kCards}, {"mybooks-narrow", kSearchRow + kCards},
    {"mybooks-empty", kSearchRow},    {"mybooks-empty-narrow", kSearchRow},
    {"mybooks-filter", kFilters},     {"mybooks-filter-narrow", kFilters},
    {"mybooks-menu", kMenu},          {"mybooks-menu-narrow", kMenu},
};
} // namespace
