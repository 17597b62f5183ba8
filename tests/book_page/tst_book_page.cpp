// The book page's view-model, the link loader against the stand-in service, and the page's
// wiring in QML (volumes, actions, a download through the dialog).

#include "catalogue.h"
#include "core/services/language.h"
#include "core/services/paths.h"
#include "features/book_page/book_loader_model.h"
#include "features/book_page/book_page_model.h"
#include "features/book_page/qr_code_item.h"
#include "features/downloads/download_dialog_model.h"
#include "features/downloads/download_providers.h"
#include "features/downloads/download_queue.h"
#include "features/my_books/my_book_database.h"
#include "features/my_books/my_book_providers.h"
#include "features/sections/section_providers.h"
#include "support/qml_harness.h"
#include "support/testenv.h"

#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace {
// Builds the fixture the offline tests share: book 42 with `links` volumes. Fields a test wants
// absent are reset on the returned object afterwards, which works because the entity stays
// mutable. With `withLinkName` false, deepLinkName is left without a value, and that is the state
// in which the page has no link.
BookEntityPtr makeBook(int links, bool withLinkName = true)
{
    auto book = std::make_shared<BookEntity>();
    book->id = 42;
    book->name = QStringLiteral("تەفسیری قورئان");
    book->description = QStringLiteral("دەربارەی تەفسیر");
    book->downloadNumber = 7;
    book->onlineViews = 12;
    book->imageUrl = QStringLiteral("https://library.example/covers/42.jpg");
    book->language = QStringLiteral("کوردی");
    book->pageNumber = 320;
    if (withLinkName)
        book->deepLinkName = QStringLiteral("tafsir-42");
    book->bookType = QStringLiteral("کتێب");
    book->sectionId = 3;
    book->authorId = 5;
    book->author = SubAuthorEntity{5, QStringLiteral("مەلا عەلی")};
    // 08:05 UTC is still 5 January in local zones from UTC-8 to UTC+14, so the expected date text
    // "2024/1/5" does not hinge on where the test runs.
    book->createdAt = QDateTime(QDate(2024, 1, 5), QTime(8, 5), Qt::UTC);
    // Zero links leaves the list empty. Three give ids 1 to 3 and the files 1.pdf to 3.pdf, while
    // the page's volume numbers count from 0, so volume 1 is the file 2.pdf.
    for (int i = 0; i < links; ++i)
        book->links << LinkEntity{i + 1, QStringLiteral("https://library.example/files/books/%1.pdf").arg(i + 1)};
    return book;
}

// A library record as a finished download would leave it, keyed by book and zero-based volume.
// Only the path is stored; the file itself is not created, so tests using this can check which
// record is opened but not its contents.
MyBookPtr recordOf(qint64 bookId, int volume, const QString &file)
{
    auto record = std::make_shared<MyBookEntity>();
    record->bookId = bookId;
    record->volume = volume;
    record->name = QStringLiteral("تەفسیری قورئان");
    record->createdAt = QDateTime::currentDateTimeUtc();
    record->filePath = file;
    return record;
}

// Counts the items that have this object name and are really shown. isVisible() is the effective
// state in Qt Quick, so an item under a hidden parent is left out.
int countVisible(QmlHarness &ui, const QString &name)
{
    int count = 0;
    findItem(ui.window()->contentItem(), [&](QQuickItem *i) {
        if (i->objectName() == name && i->isVisible())
            ++count;
        // Refusing each item keeps the search going through the whole tree; accepting one would
        // end it at the first match and the count would stop at 1.
        return false;
    });
    return count;
}
} // namespace

class TestBookPage : public QObject
{
    Q_OBJECT
    std::optional<TestEnv> m_env;

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so rows do not
    // see each other's records, downloads or language.
    void init() { m_env.emplace(); }
    void cleanup() { m_env.reset(); }

    // The table's turning point is more than one volume: with 0 or 1 there are no chips and the
    // size is the page count, 320; with 3 there are three chips and the size is the volume count.
    // Volume labels and the book's name stay as they are in any language, while the size's unit
    // and the language name follow the interface.
    void whatThePageShows_data()
    {
        QTest::addColumn<int>("links");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("languageText");
        const QStringList three{QStringLiteral("بەرگی 1"), QStringLiteral("بەرگی 2"), QStringLiteral("بەرگی 3")};
        QTest::newRow("one volume") << 1 << "kurdish" << QStringList() << "320 لاپەڕە"
                                    << "page.svg"
                                    << "کوردی";
        QTest::newRow("no volume") << 0 << "kurdish" << QStringList() << "320 لاپەڕە"
                                   << "page.svg"
                                   << "کوردی";
        QTest::newRow("three volumes") << 3 << "kurdish" << three << "3 بەرگ"
                                       << "books.svg"
                                       << "کوردی";
        QTest::newRow("three volumes in English") << 3 << "english" << three << "3 Chapter"
                                                  << "books.svg"
                                                  << "Kurdish";
        QTest::newRow("one volume in Arabic") << 1 << "arabic" << QStringList() << "320 الصفحة"
                                              << "page.svg"
                                              << "كردي";
    }
    void whatThePageShows()
    {
        QFETCH(int, links);
        QFETCH(QString, language);
        QFETCH(QStringList, chips);
        QFETCH(QString, size);
        QFETCH(QString, icon);
        QFETCH(QString, languageText);
        // Set before the page is built, with a trailing slash on purpose: the expected web link
        // has a single slash before "ktebakan". peopleDescriptionAndLink expects another base
        // address, so this value must not outlive the row.
        qputenv("TOVREL_SITE_URL", "https://library.example/");
        BookPageModel page;
        QSignalSpy texts(&page, &BookPageModel::textsChanged);
        page.setBookEntity(makeBook(links));
        // Setting the book may emit textsChanged too. Clearing the spy here means that what it
        // holds afterwards came from the language change alone.
        texts.clear();
        languageProvider()->updateLang(language);
        // The Kurdish rows are not required to signal, since choosing the language already in use
        // need not change a text.
        if (language != QLatin1String("kurdish"))
            QVERIFY(!texts.isEmpty());
        QCOMPARE(page.volumeLabels(), chips);
        QCOMPARE(page.sizeText(), size);
        QCOMPARE(page.sizeIcon(), icon);
        QCOMPARE(page.languageText(), languageText);
        // Month and day carry no leading zeros: 5 January gives "1/5", not "01/05".
        QCOMPARE(page.dateText(), QStringLiteral("2024/1/5"));
        QCOMPARE(page.webLink(), QStringLiteral("https://library.example/ktebakan/tafsir-42"));
        QCOMPARE(page.cover(), QUrl(QStringLiteral("https://library.example/covers/42.jpg")));
        // Follows the number of links alone, so the row without volumes is the one that expects
        // false.
        QCOMPARE(page.canDownload(), links > 0);
    }

    // Uses two pages: the first has a translator, a local cover address and no link name; the
    // second has no people or description but a link name full of characters that mean something
    // in an address.
    void peopleDescriptionAndLink()
    {
        BookPageModel page;
        BookEntityPtr book = makeBook(1, false);
        book->translatorId = 9;
        book->translator = SubAuthorEntity{9, QStringLiteral("وەرگێڕی نموونە")};
        // A cover address comes from the catalogue's data, so a file: address has to end up as an
        // empty cover instead of being passed on to the image loader.
        book->imageUrl = QStringLiteral("file:///etc/passwd");
        page.setBookEntity(book);
        QVERIFY(page.hasAuthor() && page.hasTranslator());
        QCOMPARE(page.authorId(), 5);
        QCOMPARE(page.translatorName(), QStringLiteral("وەرگێڕی نموونە"));
        QVERIFY(page.cover().isEmpty()); // the placeholder, never a local file

        // Without a link name: no link to copy, share or show.
        QVERIFY(!page.hasLink());
        // A known text on the clipboard lets the test tell "nothing was copied" from "an empty
        // link was copied".
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QSignalSpy messages(&page, &BookPageModel::message);
        page.copyLink();
        page.share();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(messages.isEmpty());

        BookPageModel other;
        BookEntityPtr bare = makeBook(1);
        bare->authorId.reset();
        bare->author.reset();
        bare->description.clear();
        // The name holds a space, a slash, a question mark and a hash. Left bare, "/" would add a
        // path segment, "?" would start a query and "#" a fragment, and the link would name
        // another book.
        bare->deepLinkName = QStringLiteral("کتێبی خۆش/?#");
        other.setBookEntity(bare);
        QVERIFY(!other.hasAuthor() && !other.hasTranslator());
        QVERIFY(other.description().isEmpty());
        QSignalSpy copied(&other, &BookPageModel::message);
        other.copyLink();
        QCOMPARE(copied.size(), 1);
        // The message is the one saying that the link was copied; exactly one is expected for each
        // press.
        QCOMPARE(copied.first().first().toString(), QStringLiteral("لینکەکە کۆپی کرا"));
        const QString link = QGuiApplication::clipboard()->text();
        // Readable, as a browser's address bar shows it; what would end the address stays encoded.
        QCOMPARE(link, QStringLiteral("http://127.0.0.1:1/ktebakan/کتێبی%20خۆش%2F%3F%23"));
        // QUrl::path() decodes fully by default, so %20, %2F, %3F and %23 turn back into the
        // original characters. This shows that the name survives the round trip.
        QCOMPARE(QUrl(link).path(), QStringLiteral("/ktebakan/کتێبی خۆش/?#"));
        // An empty query proves that the "?" stayed part of the name.
        QCOMPARE(QUrl(link).query(), QString());
    }

    // The button follows the selected volume; "Reading" opens that volume's own record.
    void theSelectedVolumeDecidesDownloadOrRead()
    {
        const QString dir = Paths::dataDir();
        DatabaseHelper *library = databaseProvider();
        // Volume 1 first, volume 0 later (newest first in the library), another book's volume 1.
        QCOMPARE(run(library->createBook(recordOf(42, 1, dir + QStringLiteral("/books/v1.pdf")))), 1);
        // Each insert is expected to answer 1, so the result tells that it succeeded and is not
        // the new record's id.
        QCOMPARE(run(library->createBook(recordOf(42, 0, dir + QStringLiteral("/books/v0.pdf")))), 1);
        // Book 42 has no record for volume 2 but book 43 has one. A lookup that matched on the
        // volume alone would wrongly show volume 2 of book 42 as downloaded below.
        QCOMPARE(run(library->createBook(recordOf(43, 2, dir + QStringLiteral("/books/x2.pdf")))), 1);

        BookPageModel page;
        QSignalSpy opened(&page, &BookPageModel::openVolume);
        page.setBookEntity(makeBook(3));
        // The record is looked up asynchronously after the book is set, hence the waiting check
        // here and after each selection.
        QTRY_VERIFY(page.downloaded());
        page.select(2);
        QCOMPARE(page.selected(), 2);
        QTRY_VERIFY(!page.downloaded());
        page.read();
        // Nothing is expected to happen, so there is no condition to wait for. The short pause
        // runs the event loop, giving a wrongly sent signal time to arrive before the check.
        QTest::qWait(20);
        QVERIFY(opened.isEmpty());
        page.select(1);
        QTRY_VERIFY(page.downloaded());
        page.read();
        QTRY_COMPARE(opened.size(), 1);
        // The signal carries the volume and then its file. v1.pdf, not the more recently added
        // v0.pdf, shows that the record is chosen by the selected volume and not by age.
        QCOMPARE(opened.first().at(0).toInt(), 1);
        QCOMPARE(opened.first().at(1).toString(), dir + QStringLiteral("/books/v1.pdf"));
        // The three volumes are 0 to 2. A number outside that range is ignored and the selection
        // stays at 1.
        page.select(7); // no such volume
        QCOMPARE(page.selected(), 1);

        // Deleted elsewhere: "Reading" stays until asked again, and then opens nothing.
        QCOMPARE(run(library->deleteBook(1)), 1);
        QVERIFY(page.downloaded());
        // read() looks the record up again instead of relying on what the button shows, so the
        // count of opened volumes stays at 1 after the deletion.
        page.read();
        QTest::qWait(20);
        QCOMPARE(opened.size(), 1);
        // check() asks the library afresh, and only then does the button's state catch up with the
        // deletion.
        page.check();
        QTRY_VERIFY(!page.downloaded());
    }

    // A book without volumes shows no Download: a faded one would still tell a screen reader it
    // can be pressed. (The link actions of a book without a link name stay, faded and off.)
    void aBookWithoutVolumesShowsNoDownload()
    {
        // The two properties are varied separately: {2, false} can be downloaded but not shared,
        // {0, true} can be shared but not downloaded.
        const struct {
            int links;
            bool linkName;
        } cases[] = {{0, false}, {0, true}, {2, false}, {1, true}};
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QObject *pages = ui.run(QStringLiteral("return Tool.pages")).value<QObject *>();
        for (const auto &c : cases) {
            const BookEntityPtr book = makeBook(c.links, c.linkName);
            // Untyped parameters of a QML function appear as QVariant to the meta-object system,
            // so each argument has to be wrapped in one or the call is not found.
            QVERIFY(QMetaObject::invokeMethod(pages, "openBook", Q_ARG(QVariant, QVariant::fromValue(book)),
                                              Q_ARG(QVariant, book->sectionId), Q_ARG(QVariant, QStringLiteral("فیقه")),
                                              Q_ARG(QVariant, book->name)));
            QTRY_VERIFY(findVisible(ui, QStringLiteral("bookPageTitle")));
            // While the stack is still animating, items of two pages may be shown at once, so the
            // checks wait for it to settle.
            QTRY_VERIFY(!ui.run(QStringLiteral("return Tool.stack.busy")).toBool());
            QCOMPARE(findVisible(ui, QStringLiteral("readOrDownload")) != nullptr, c.links > 0);
            for (const char *name : {"copyLinkButton", "qrButton", "shareButton"})
                QCOMPARE(findVisible(ui, QString::fromLatin1(name))->isEnabled(), c.linkName);
            ui.run(QStringLiteral("Tool.popGator()"));
            // One window serves all the cases. Without waiting for the old page to go, the next
            // round could find the previous book's title and check the wrong page.
            QTRY_VERIFY(!findVisible(ui, QStringLiteral("bookPageTitle")));
        }
    }

    void theQrCodeEncodesTheLink()
    {
        const QrMatrix matrix = QrCodeItem::encode(QStringLiteral("https://library.example/ktebakan/tafsir-42"));
        // 21 modules a side is the smallest QR code, and a longer text needs a larger one, so this
        // is a lower bound, not the expected size.
        QVERIFY(matrix.size >= 21);
        QCOMPARE(matrix.dark.size(), matrix.size * matrix.size);
        // The finder pattern's corner.
        QVERIFY(matrix.at(0, 0) && matrix.at(6, 0) && !matrix.at(1, 1) && matrix.at(2, 2));
        // Empty text gives an empty matrix, which lets a caller tell "no code" from a real one by
        // its size.
        QCOMPARE(QrCodeItem::encode(QString()).size, 0);
        const QImage image = QrCodeItem::render(matrix, 300, QColor(0x12, 0x6e, 0x82));
        QCOMPARE(image.size(), QSize(300, 300));
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));             // the quiet border
        QVERIFY(image.pixelColor(150, 150) != QColor(0x12, 0x6e, 0x82)); // the logo in the middle
    }

    // The link loader against the stand-in service.
    void theLoaderFindsTheBookAndItsSection_data()
    {
        // "flags" makes the service misbehave for one request, "path" is the address the loader
        // gets, and "sent" is the name that must reach the service. Rows with the bare
        // "/ktebakan/" have path and name filled in by the test from a real book.
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("sent");
        QTest::newRow("found") << QStringList() << "/ktebakan/" << true << "";
        QTest::newRow("unknown name") << QStringList() << "/ktebakan/no-such-book" << false << "no-such-book";
        QTest::newRow("path ending in /") << QStringList() << "/ktebakan/" << false << "";
        QTest::newRow("service error") << QStringList{"--fail", "findBookByLink=500"} << "/ktebakan/" << false << "";
        QTest::newRow("garbage answer") << QStringList{"--malformed", "findBookByLink"} << "/ktebakan/" << false << "";
        // The link request itself succeeds here, yet the outcome is "not found": a book whose
        // section cannot be named is not reported as found.
        QTest::newRow("sections failed") << QStringList{"--fail", "getSections=500"} << "/ktebakan/" << false << "";
        // The sections answer 800 ms late, so the loader has to wait for them instead of giving up
        // on a section it does not know yet.
        QTest::newRow("link before the sections")
            << QStringList{"--delay", "getSections=800"} << "/ktebakan/" << true << "";
    }
    void theLoaderFindsTheBookAndItsSection()
    {
        if (!StandInService::built())
            QSKIP("the stand-in service is not built");
        QFETCH(QStringList, flags);
        QFETCH(QString, path);
        QFETCH(bool, found);
        QFETCH(QString, sent);
        StandInService service(flags, m_env->root() + QStringLiteral("/service.log"));
        QVERIFY(service.running());
        // "/ktebakan/" alone in the table stands for a real book's link, except where "sent" is
        // given or the row is about the path's ending.
        const bool realName = path == QLatin1String("/ktebakan/") &&
                              QString::fromLatin1(QTest::currentDataTag()) != QLatin1String("path ending in /");
        if (realName) {
            // findBook asks only getBooks, so the failures and delays set on findBookByLink and
            // getSections do not touch it, and it adds nothing to the requests counted below.
            // Returning the optional itself is enough: it counts as true when it holds a name.
            const BookEntityPtr any = Catalogue::findBook([](const BookEntity &b) { return b.deepLinkName; });
            QVERIFY(any);
            sent = *any->deepLinkName;
            path += sent;
        }
        // Started before the sections are asked for, so that the service's whole delay falls
        // inside the measured time.
        QElapsedTimer clock;
        clock.start();
        // The program starts and asks for its sections; the link comes at once.
        sectionNotifierProvider();
        BookLoaderModel loader;
        loader.setPath(path);
        QSignalSpy foundSpy(&loader, &BookLoaderModel::found);
        QSignalSpy notFound(&loader, &BookLoaderModel::notFound);
        run(loader.getBook());
        // Each run must end in exactly one of the two signals; both or neither would fail here,
        // before the next line checks that it was the right one.
        QCOMPARE(foundSpy.size() + notFound.size(), 1);
        QCOMPARE(foundSpy.size(), found ? 1 : 0);
        QVERIFY(!loader.working());
        const QList<QJsonObject> asked = service.requestsOf(QStringLiteral("findBookByLink"));
        // The row in which this request answers 500 is left out of the count; all other rows must
        // ask exactly once, including the path ending in "/", which sends an empty name.
        if (!flags.contains(QStringLiteral("findBookByLink=500"))) {
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked.first().value("fields").toObject().value("deepLinkName").toString(), sent);
        }
        if (found) {
            const BookEntityPtr book = foundSpy.first().at(0).value<BookEntityPtr>();
            QVERIFY(book);
            QCOMPARE(book->deepLinkName, sent);
            QCOMPARE(foundSpy.first().at(1).toInt(), book->sectionId);
            // The signal's last two arguments are the section's id and name, which the page is
            // opened with, so the name must match the section list and not just be present.
            QCOMPARE(foundSpy.first().at(2).toString(), findSection(book->sectionId)->name);
            // Proves that the loader really waited: 700 ms of the 800 leaves some room for timer
            // inaccuracy.
            if (flags.contains(QStringLiteral("getSections=800")))
                QVERIFY(clock.elapsed() >= 700);
        }
    }

    void aLoaderClosedBeforeTheAnswerSaysNothing()
    {
        if (!StandInService::built())
            QSKIP("the stand-in service is not built");
        // The 300 ms delay keeps the answer outstanding while the loader is deleted, and the 500
        // ms wait further down outlasts it, so a late answer has arrived by the time of the check.
        StandInService service({"--delay", "findBookByLink=300"}, m_env->root() + QStringLiteral("/service.log"));
        QVERIFY(service.running());
        auto *loader = new BookLoaderModel;
        loader->setPath(QStringLiteral("/ktebakan/bawar-402"));
        QSignalSpy said(loader, &BookLoaderModel::notFound);
        loader->start();
        // Makes sure that the request is under way; otherwise the deletion would interrupt nothing
        // and the test would pass for the wrong reason.
        QVERIFY(loader->working());
        delete loader;
        QTest::qWait(500);
        QCOMPARE(said.size(), 0);
    }

    // The page in the window: chips, disabled actions, and a download through the queue that
    // shows on the button and turns it into "Reading", the page usable meanwhile.
    void thePageDownloadsThroughTheQueue()
    {
        if (!StandInService::built())
            QSKIP("the stand-in service is not built");
        StandInService service({}, m_env->root() + QStringLiteral("/service.log"));
        QVERIFY(service.running());
        // Three volumes are needed for the chips, and a link name for the QR dialog at the end.
        const BookEntityPtr book =
            Catalogue::findBook([](const BookEntity &b) { return b.links.size() == 3 && b.deepLinkName; });
        QVERIFY(book);
        const int count = book->downloadNumber;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QObject *pages = ui.run(QStringLiteral("return Tool.pages")).value<QObject *>();
        QVERIFY(pages);
        QVERIFY(QMetaObject::invokeMethod(pages, "openBook", Q_ARG(QVariant, QVariant::fromValue(book)),
                                          Q_ARG(QVariant, book->sectionId), Q_ARG(QVariant, QStringLiteral("فیقه")),
                                          Q_ARG(QVariant, book->name)));
        QTRY_COMPARE(ui.run(QStringLiteral("return Tool.stack.currentItem.objectName")).toString(),
                     QStringLiteral("bookViewPage"));
        QTRY_VERIFY(!ui.run(QStringLiteral("return Tool.stack.busy")).toBool());
        QTRY_COMPARE(countVisible(ui, QStringLiteral("volumeChip")), 3);
        // An author line may be shown only for a book that has an author.
        QVERIFY(findVisible(ui, QStringLiteral("authorLine")) == nullptr || book->authorId);

        QList<QQuickItem *> chips;
        findItem(ui.window()->contentItem(), [&](QQuickItem *i) {
            if (i->objectName() == QLatin1String("volumeChip"))
                chips << i;
            return false;
        });
        QCOMPARE(chips.size(), 3);
        // The chip is picked by its own index, since the order in which the item tree is walked
        // need not be the order of the volumes.
        QQuickItem *second = *std::find_if(chips.cbegin(), chips.cend(),
                                           [](QQuickItem *c) { return c->property("index").toInt() == 1; });
        click(ui, second);
        QTRY_COMPARE(ui.run(QStringLiteral("return Tool.stack.currentItem.model.selected")).toInt(), 1);

        QQuickItem *button = findVisible(ui, QStringLiteral("readOrDownload"));
        QVERIFY(button);
        // The text reads "Download"; the one awaited after the click reads "Reading".
        QCOMPARE(button->property("text").toString(), QStringLiteral("داگرتن"));
        click(ui, button);
        // Checked without waiting: the click itself has to put the volume in the queue, not some
        // later step.
        QCOMPARE(downloadQueueProvider()->items().size(), 1);
        // A whole download over HTTP runs in between, so the wait is longer than the default five
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(button->property("text").toString(), QStringLiteral("خوێندنەوە"), 15000);
        // The page shows one download more than the catalogue reported before the click, without
        // being reopened.
        QCOMPARE(findVisible(ui, QStringLiteral("bookPageDownloads"))->property("text").toString(),
                 QString::number(count + 1));
        const QList<MyBookPtr> records = run(databaseProvider()->getBooks());
        QCOMPARE(records.size(), 1);
        // The second chip is volume 1, so the record has to carry the zero-based number of the
        // chosen chip and not that of the first volume.
        QCOMPARE(records.first()->volume, 1);
        QCOMPARE(downloadQueueProvider()->pending(), 0);
        // The download's dialog ends on its success view, which the reader closes.
        QTRY_VERIFY(findVisible(ui, QStringLiteral("downloadOk")));
        click(ui, findVisible(ui, QStringLiteral("downloadOk")));
        QTRY_VERIFY(!findVisible(ui, QStringLiteral("downloadDialog")));

        // The QR dialog shows the book's link. The success snack bar shows above the action row,
        // which a click still reaches.
        auto *bar = ui.run(QStringLiteral("return Tool.snackBar")).value<QQuickItem *>();
        QVERIFY(bar && bar->isVisible());
        QQuickItem *qr = findVisible(ui, QStringLiteral("qrButton"));
        // In scene coordinates y grows downwards: the bar's lower edge must lie at or above the
        // button's upper edge, or the bar would take the click.
        QVERIFY(bar->mapToScene(QPointF(0, bar->height())).y() <= qr->mapToScene(QPointF(0, 0)).y());
        click(ui, qr);
        QTRY_VERIFY(findVisible(ui, QStringLiteral("bookQrCode")));
        QCOMPARE(findVisible(ui, QStringLiteral("bookQrCode"))->property("text").toString(),
                 ui.run(QStringLiteral("return Tool.stack.currentItem.model.webLink")).toString());
        QVERIFY(findVisible(ui, QStringLiteral("bookQrCode"))->property("valid").toBool());
    }

    // "Download" puts the volume in the queue and opens the dialog on it; closed, the dialog
    // leaves the volume in the queue, whose state the book page's button shows; that button
    // then opens the downloads panel, whose Cancel takes it out again (nothing recorded,
    // "Download" back).
    void aQueuedVolumeIsCancelledFromThePanel()
    {
        if (!StandInService::built())
            QSKIP("the stand-in service is not built");
        // The delay is set by file name when the service starts, but the name is known only from
        // the catalogue. A first service is therefore asked for a one-volume book and closed at
        // the end of the block before the second one starts.
        QString pdf;
        {
            StandInService discovery;
            QVERIFY(discovery.running());
            const BookEntityPtr found = Catalogue::findBook([](const BookEntity &b) { return b.links.size() == 1; });
            QVERIFY(found);
            pdf = QUrl(found->links.first().link).fileName();
        }
        m_env.emplace(); // a client for the next service
        // The volume's answer waits; the cover comes at once.
        StandInService service({QStringLiteral("--delay"), pdf + QStringLiteral("=60000")});
        QVERIFY(service.running());
        // The book is fetched again from the second service, and matched by file name because the
        // rest of the address may differ between the two.
        const BookEntityPtr book = Catalogue::findBook(
            [&](const BookEntity &b) { return b.links.size() == 1 && QUrl(b.links.first().link).fileName() == pdf; });
        QVERIFY(book);
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QObject *pages = ui.run(QStringLiteral("return Tool.pages")).value<QObject *>();
        QVERIFY(QMetaObject::invokeMethod(pages, "openBook", Q_ARG(QVariant, QVariant::fromValue(book)),
                                          Q_ARG(QVariant, book->sectionId), Q_ARG(QVariant, QStringLiteral("فیقه")),
                                          Q_ARG(QVariant, book->name)));
        QTRY_VERIFY(findVisible(ui, QStringLiteral("readOrDownload")));
        QTRY_VERIFY(!ui.run(QStringLiteral("return Tool.stack.busy")).toBool());
        QQuickItem *button = findVisible(ui, QStringLiteral("readOrDownload"));
        click(ui, button);
        // The book has a single volume, number 0, and the tracker is asked by book and volume
        // together.
        QTRY_VERIFY(downloadTrackerProvider()->isBusy(book->id, 0));
        QTRY_VERIFY(button->property("text").toString() != QStringLiteral("داگرتن"));
        QCOMPARE(downloadQueueProvider()->pending(), 1);
        // A screen reader still hears what the button does; how far the queue is, beside it.
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(button);
        QVERIFY(heard);
        // The name keeps the action, "Download", while the visible text has moved on to the
        // queue's state, which is given as the description.
        QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("داگرتن"));
        QCOMPARE(heard->text(QAccessible::Description), button->property("text").toString());
        // The press opened the download dialog on the queue's item; a press outside it closes
        // it and the volume stays in the queue.
        QTRY_VERIFY(findVisible(ui, QStringLiteral("downloadStatus")));
        QTRY_COMPARE(findVisible(ui, QStringLiteral("downloadStatus"))->property("text").toString(),
                     QStringLiteral("داگرتنی کتێبەکە"));
        // With the dialog open, this click counts as a press outside it: it closes the dialog and
        // must not reach the button.
        click(ui, button);
        QTRY_VERIFY(!findVisible(ui, QStringLiteral("downloadStatus")));
        QCOMPARE(downloadQueueProvider()->pending(), 1);

        click(ui, button); // the next press opens the panel; nothing starts twice
        QTRY_VERIFY(findVisible(ui, QStringLiteral("downloadsClose")));
        QCOMPARE(countVisible(ui, QStringLiteral("downloadRow")), 1);
        QQuickItem *pause = findVisible(ui, QStringLiteral("downloadPause"));
        QQuickItem *cancel = findVisible(ui, QStringLiteral("downloadCancelItem"));
        QVERIFY(pause && cancel);
        // Each control is named for screen readers and takes the keyboard's focus.
        for (QQuickItem *control : {pause, cancel}) {
            // Plain items take the Tab key through activeFocusOnTab, Qt Quick Controls through
            // focusPolicy, so either is accepted. "&" binds tighter than "||", so the mask applies
            // to the policy alone.
            QVERIFY(control->property("activeFocusOnTab").toBool() ||
                    control->property("focusPolicy").toInt() & Qt::TabFocus);
            QVERIFY(control->property("text").toString().size() > 0);
        }
        click(ui, cancel);
        QTRY_COMPARE(countVisible(ui, QStringLiteral("downloadRow")), 0);
        QVERIFY(findVisible(ui, QStringLiteral("downloadsEmpty")));
        // The row, the tracker, the button and the library must all agree that the volume is gone;
        // a leftover in one of them would block or fake a later download.
        QVERIFY(!downloadTrackerProvider()->isBusy(book->id, 0));
        QTRY_COMPARE(button->property("text").toString(), QStringLiteral("داگرتن"));
        QVERIFY(run(databaseProvider()->getBooks()).isEmpty());
    }
};

// Supplies main() with an application object, which the clipboard and the QML window need. The
// class is declared in a .cpp file, so its moc output has to be included below it.
QTEST_MAIN(TestBookPage)
#include "tst_book_page.moc"
