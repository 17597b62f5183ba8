// The local library at the size of a long-used one: 50,000 volumes with Kurdish and Arabic titles
// and their covers on disk.
// Measures the first load (store text to the page's list), one keystroke's filter (the search
// text to the page's list; median of many), the same keystroke until the next frame of the
// my-books tab is drawn, createBook, updateBook, a read mark through the page, a switch of the
// settings turned, the window thread's longest turn while typing, and peak memory.
//   bench-mybooks [--records N] [--keystrokes N] [--window-only] [--each]
#include "app/providers.h"
#include "app/startup.h"
#include "bench_runner.h"
#include "core/registry/provider_registry.h"
#include "core/services/paths.h"
#include "core/services/preferences_store.h"
#include "core/services/stored_switch.h"
#include "core/services/turn_timer.h"
#include "features/my_books/my_book_database.h"
#include "features/my_books/my_book_notifier.h"
#include "features/my_books/my_book_page_model.h"
#include "features/my_books/my_book_providers.h"

#include <QCommandLineParser>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {
// Twelve openings and fifteen subjects make 180 titles, so a library of 50,000 repeats every title
// many times, and a search that hits one title brings a long list. Sorani and Arabic are mixed
// because the typed words come in both.
const QStringList kOpenings{
    QStringLiteral("پرسیار و وەڵام لەسەر"),
    QStringLiteral("بنەماکانی"),
    QStringLiteral("ژیانی"),
    QStringLiteral("شەرحی"),
    QStringLiteral("تەفسیری"),
    QStringLiteral("ڕێگای"),
    QStringLiteral("فیقهی"),
    QStringLiteral("الرسالة الجامعة في"),
    QStringLiteral("كتاب"),
    QStringLiteral("مختصر"),
    QStringLiteral("نامیلکەیەک دەربارەی"),
    QStringLiteral("وانەکانی"),
};
const QStringList kSubjects{
    QStringLiteral("نوێژی هەینی"),   QStringLiteral("زەکات"),
    QStringLiteral("ڕۆژوو"),         QStringLiteral("حەج و عومرە"),
    QStringLiteral("التوحيد"),       QStringLiteral("السيرة النبوية"),
    QStringLiteral("قورئانی پیرۆز"), QStringLiteral("فەرموودەکانی پێغەمبەر ﷺ"),
    QStringLiteral("أحكام الصلاة"),  QStringLiteral("ئادابی ژیان"),
    QStringLiteral("صحيح البخاري"),  QStringLiteral("خێزان و ژنان"),
    QStringLiteral("بیروباوەڕ"),     QStringLiteral("رياض الصالحين"),
    QStringLiteral("مێژووی ئیسلام"),
};
// The last entry is a null string: about one volume in five has no author, so that this case is
// measured too.
const QStringList kAuthors{QStringLiteral("د. منير بن حامد البدري"), QStringLiteral("مامۆستا بەهائەدین"),
                           QStringLiteral("الشيخ سالم بن عمر الفارسي"), QStringLiteral("مەلا ئەحمەدی بانی خێڵانی"),
                           QString()};
const QStringList kSections{QStringLiteral("فیقه و پەرستش"), QStringLiteral("بیروباوەڕ"),
                            QStringLiteral("السيرة النبوية والتاريخ"), QStringLiteral("تەفسیر و زانستەکانی قورئان")};

// Covers as the download leaves them: one picture per book, shared by its volumes.
constexpr int kCovers = 60;

// Writes pictures 0.jpg to 59.jpg below `root`. makeLibrary() must get the same `root`, as it
// builds its image paths from these names without looking whether the files exist.
void drawCovers(const QString &root)
{
    QDir().mkpath(root + QStringLiteral("/images"));
    for (int i = 0; i < kCovers; ++i) {
        QImage cover(240, 360, QImage::Format_RGB32);
        // Steps of 37 round the colour circle give the 60 covers 60 different hues: cover 9 has
        // hue 333, cover 10 has 370 % 360 = 10.
        cover.fill(QColor::fromHsv((i * 37) % 360, 120, 110));
        QPainter painter(&cover);
        painter.setPen(QColor(230, 200, 120));
        painter.drawRect(12, 12, 216, 336);
        painter.drawEllipse(90, 40, 60, 60);
        // The painter lets go of the image before it is saved, so the file is written from
        // finished drawing.
        painter.end();
        cover.save(root + QStringLiteral("/images/%1.jpg").arg(i), "JPG", 85);
    }
}

// Gives `count` volumes with ids falling from `count` to 1. The seed is fixed, so the draws repeat
// from run to run and the figures can be compared; only createdAt moves, as it counts back from
// now. A draw added, removed or moved in the loop changes the values of all draws after it, and
// with them the library that is measured.
QList<MyBookPtr> makeLibrary(int count, const QString &root)
{
    QRandomGenerator random(31);
    QList<MyBookPtr> books;
    books.reserve(count);
    for (int i = count; i >= 1; --i) {
        auto book = std::make_shared<MyBookEntity>();
        book->id = i;
        // The upper bound is left out: ids run from 1 to 3999, so in a large library many volumes
        // share a book.
        book->bookId = random.bounded(1, 4000);
        book->name = kOpenings.at(random.bounded(int(kOpenings.size()))) + QLatin1Char(' ') +
                     kSubjects.at(random.bounded(int(kSubjects.size())));
        // The text stands one to three times, so that the records differ in length.
        book->description = QStringLiteral("ئەم کتێبە باس لە %1 دەکات بە شێوازێکی ئاسان و ڕوون، بۆ هەموو "
                                           "خوێنەرێک. چاپی دووەم، پێداچوونەوەی تەواو. ")
                                .arg(book->name)
                                .repeated(1 + random.bounded(3));
        // The rest of the division names one of the drawn covers: bookId 125 gives 125 % 60 = 5,
        // so images/5.jpg. Volumes with the same bookId share their picture.
        book->imageUrl = root + QStringLiteral("/images/%1.jpg").arg(book->bookId % kCovers);
        book->language = random.bounded(3) == 0 ? QStringLiteral("عەرەبی") : QStringLiteral("کوردی");
        book->pageNumber = random.bounded(16, 900);
        // A quarter of the records draw a number from 0 to 4, and 0 means no volume, so about one
        // in five ends up with isVolume set.
        book->volume = random.bounded(4) == 0 ? random.bounded(5) : 0;
        book->isVolume = book->volume > 0 ? 1 : 0;
        book->deepLinkName = QStringLiteral("book-%1").arg(book->bookId);
        book->bookType = random.bounded(4) == 0 ? QStringLiteral("نامیلکە") : QStringLiteral("کتێب");
        book->isBadini = random.bounded(5) == 0 ? 1 : 0;
        book->sectionId = random.bounded(1, 12);
        book->sectionName = kSections.at(random.bounded(int(kSections.size())));
        book->authorName = kAuthors.at(random.bounded(int(kAuthors.size())));
        book->createdAt = QDateTime::currentDateTimeUtc().addDays(-random.bounded(2000));
        book->isRead = random.bounded(3) == 0 ? 1 : 0;
        // Only the path is made up: the bench writes no PDF there, and volumes with the same title
        // and number get the same path.
        book->filePath = root + QStringLiteral("/books/%1%2.pdf").arg(book->name).arg(book->volume);
        books.append(book);
    }
    return books;
}

// The list is taken by value, so sorting leaves the caller's order alone. With an even number of
// values it takes the upper of the middle two: of 30 values, index 15. An empty list gives 0.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // The index is cut down to a whole number: 10 values at 0.95 give 9.5, so index 9, the
    // largest. The limit matters for p = 1, which would point one past the end.
    return values.at(std::min(qsizetype(values.size() * p), values.size() - 1));
}

QString ms(double value)
{
    return QString::number(value, 'f', 1);
}

double msSince(const QElapsedTimer &timer)
{
    // Nanoseconds are read and divided, as elapsed() gives whole milliseconds and would show many
    // of the short steps as 0.
    return timer.nsecsElapsed() / 1e6;
}

// What a reader types: a word letter by letter, then deleted letter by letter.
QStringList keystrokes(int count)
{
    const QStringList words{QStringLiteral("پرسیار"), QStringLiteral("زەکات"), QStringLiteral("التوحيد"),
                            QStringLiteral("ژیانی پێغەمبەر"), QStringLiteral("رياض")};
    QStringList texts;
    while (texts.size() < count) {
        for (const QString &word : words) {
            // A word of n letters gives 2n texts: six letters give lengths 1 to 6, then 5 down to
            // 0. The full word comes once, and the last text is empty, which is the search field
            // cleared.
            for (int n = 1; n <= word.size(); ++n)
                texts << word.left(n);
            for (int n = word.size() - 1; n >= 0; --n)
                texts << word.left(n);
        }
    }
    // The loop above adds whole rounds of words and so overshoots; the cut can fall in the middle
    // of a word.
    return texts.mid(0, count);
}

void wait(int ms)
{
    // Waits in an event loop, not in a sleep, so that the window goes on loading and drawing
    // meanwhile.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

int main(int argc, char *argv[])
{
    // Must come before the application object, which picks its platform when it is constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Startup::prepare();
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption recordsOption(QStringLiteral("records"), QStringLiteral("Volumes in the library."),
                                     QStringLiteral("n"), QStringLiteral("50000"));
    QCommandLineOption keysOption(QStringLiteral("keystrokes"), QStringLiteral("Keystrokes to time."),
                                  QStringLiteral("n"), QStringLiteral("300"));
    QCommandLineOption windowOnlyOption(QStringLiteral("window-only"),
                                        QStringLiteral("Only the keystrokes in the window (to profile them)."));
    QCommandLineOption eachOption(
        QStringLiteral("each"),
        QStringLiteral("Print each keystroke in the window with its phases (all --keystrokes of them)."));
    parser.addHelpOption();
    parser.addOptions({recordsOption, keysOption, windowOnlyOption, eachOption});
    parser.process(app);
    // Text that is not a number reads as 0, so it becomes 1 here, as do 0 and negative numbers.
    const int count = std::max(1, parser.value(recordsOption).toInt());
    const int keys = std::max(1, parser.value(keysOption).toInt());
    const bool each = parser.isSet(eachOption);

    // The root is moved to the scratch folder before Startup::initialize() and before the first
    // Paths::dataDir(). The folder is removed when main() returns.
    QTemporaryDir scratch;
    Paths::setRoot(scratch.path());
    Startup::initialize();
    QTextStream out(stdout);

    // The library as a long use leaves it in the store.
    {
        drawCovers(Paths::dataDir());
        const QList<MyBookPtr> books = makeLibrary(count, Paths::dataDir());
        // Waited for to the end, because the next statement reads the stored text back to measure
        // it.
        QCoro::waitFor(databaseProvider()->saveBook(books));
        // Counted in UTF-8: a Kurdish or Arabic letter is one unit of a QString but two bytes
        // here.
        const qsizetype bytes =
            preferencesProvider()->getString(DatabaseHelper::kKey).value_or(QString()).toUtf8().size();
        out << "library: " << count << " volumes, " << QString::number(bytes / 1e6, 'f', 1) << " MB of stored text\n";
    }

    QElapsedTimer timer;
    if (!parser.isSet(windowOnlyOption)) {
        // The store's text read and parsed by a fresh DatabaseHelper, alone.
        {
            DatabaseHelper fresh(preferencesProvider());
            timer.start();
            const qsizetype read = QCoro::waitFor(fresh.getBooks()).size();
            out << "first read of the store (text to " << read
                << " records): " << QString::number(msSince(timer), 'f', 1) << " ms\n";
        }

        // First load: a fresh process's shared objects, from the store's text to the page's list.
        ProviderRegistry::reset();
        // The clock starts after the reset, so clearing the old shared objects is not counted as
        // loading.
        timer.start();
        auto *page = new MyBookPageModel;
        const double firstLoad = msSince(timer);
        // The count is checked with no event loop run in between: it shows that the constructor
        // itself filled the list, so firstLoad covers the whole load.
        if (page->bookList()->count() != count) {
            QTextStream(stderr) << "the page shows " << page->bookList()->count() << " volumes\n";
            return 1;
        }
        out << "first load (store to page list): " << QString::number(firstLoad, 'f', 1) << " ms\n";

        // One keystroke: the search text to the page's list, without a window.
        QList<double> filterTimes;
        // The empty text lists the whole library and is a different kind of work, so its times are
        // kept out of the filter's median.
        QList<double> wholeTimes;
        for (const QString &text : keystrokes(keys)) {
            timer.restart();
            page->search(text);
            (text.isEmpty() ? wholeTimes : filterTimes) << msSince(timer);
        }
        out << "keystroke filter (page list, no window): median " << QString::number(median(filterTimes), 'f', 2)
            << " ms, 95th percentile " << QString::number(percentile(filterTimes, 0.95), 'f', 2) << " ms over "
            << filterTimes.size() << " keystrokes; emptied field (whole library): median "
            << QString::number(median(wholeTimes), 'f', 2) << " ms\n";
        // Back to the whole library, as the read marks below pick their volumes by row.
        page->search(QString());

        // createBook and updateBook on the full library (each rewrites the whole text).
        DatabaseHelper *library = databaseProvider();
        // Two figures each: the window thread's share (until the call hands the text to the store's
        // worker) and the whole, until the library is on disk.
        QList<double> createTimes;
        QList<double> updateTimes;
        QList<double> createWindowTimes;
        QList<double> updateWindowTimes;
        for (int i = 0; i < 30; ++i) {
            const MyBookPtr book = makeLibrary(1, Paths::dataDir()).first();
            timer.restart();
            // A QCoro task starts running when it is called and returns at its first suspension,
            // so the time taken next is this thread's share. The clock is not restarted before the
            // wait, so the second time includes the first.
            QCoro::Task<int> creating = library->createBook(book);
            createWindowTimes << msSince(timer);
            QCoro::waitFor(std::move(creating));
            createTimes << msSince(timer);
            // Turns 0 into 1 and 1 into 0, so the update has a real change to write.
            book->isRead = 1 - book->isRead;
            timer.restart();
            QCoro::Task<int> updating = library->updateBook(book->id, book);
            updateWindowTimes << msSince(timer);
            QCoro::waitFor(std::move(updating));
            updateTimes << msSince(timer);
        }
        out << "createBook: median " << QString::number(median(createWindowTimes), 'f', 1)
            << " ms on the window's thread, " << QString::number(median(createTimes), 'f', 1) << " ms until on disk\n";
        out << "updateBook: median " << QString::number(median(updateWindowTimes), 'f', 1)
            << " ms on the window's thread, " << QString::number(median(updateTimes), 'f', 1) << " ms until on disk\n";

        // A read mark through the page: the card turns at once; the store and the reload follow.
        QList<double> markTimes;
        for (int i = 0; i < 15; ++i) {
            // Looked up before the clock starts; rows 0, 7, 14 and on to 98 spread the marks over
            // the list.
            const int id = page->bookList()->at(i * 7)->id;
            timer.restart();
            page->toggleRead(id);
            markTimes << msSince(timer);
        }
        out << "mark as read through the page (on the window's thread): median "
            << QString::number(median(markTimes), 'f', 1) << " ms\n";
        // The page has no parent to delete it, and it goes before the registry is reset for the
        // window part.
        delete page;

        // A switch of the settings turned: what the window's thread spends on it (the store writes
        // on its worker).
        QList<double> switchTimes;
        for (int i = 0; i < 30; ++i) {
            timer.restart();
            // The value alternates between true and false, so from the second round on each store
            // changes it.
            secPdfDarkProvider()->store(*preferencesProvider(), i % 2 == 0);
            switchTimes << msSince(timer);
        }
        // Outside the timed loop, so the flush does not count in the switch times.
        preferencesProvider()->flush();
        out << "a switch of the settings turned (on the window's thread): median "
            << QString::number(median(switchTimes), 'f', 2) << " ms, slowest "
            << QString::number(*std::max_element(switchTimes.cbegin(), switchTimes.cend()), 'f', 2) << " ms\n";
    }

    // The my-books tab on screen: a keystroke until the next frame is drawn.
    {
        ProviderRegistry::reset();
        QQmlApplicationEngine engine;
        Startup::configureEngine(engine);
        engine.load(Startup::rootUrl());
        // value(0) gives null when the QML did not load and the list is empty, and the cast passes
        // the null on to the check below.
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        if (!window)
            return 1;
        // A fixed size keeps the drawn area the same from run to run, so frame times can be
        // compared.
        window->resize(1280, 800);
        pageIndexProvider()->setValue(1);
        // Gives the tab half a second of running event loop to be created and filled before it is
        // looked up.
        wait(500);
        QObject *pageItem = nullptr;
        for (QObject *o : window->findChildren<QObject *>()) {
            if (o->objectName() == QLatin1String("myBookPage"))
                pageItem = o;
        }
        // The second way to find the page: findChildren() follows QObject parents, while an item
        // may hang in the window only by its visual parent. This walks childItems() depth first;
        // it is a std::function because it calls itself.
        std::function<QQuickItem *(QQuickItem *)> findPage = [&](QQuickItem *item) -> QQuickItem * {
            if (item->objectName() == QLatin1String("myBookPage"))
                return item;
            for (QQuickItem *child : item->childItems()) {
                if (QQuickItem *found = findPage(child))
                    return found;
            }
            return nullptr;
        };
        if (!pageItem)
            pageItem = findPage(window->contentItem());
        auto *vm = pageItem ? pageItem->findChild<MyBookPageModel *>() : nullptr;
        if (!vm) {
            QTextStream(stderr) << "the my-books tab did not open\n";
            return 1;
        }
        QList<double> frameTimes;
        // Made only once the tab is open, so the turns of the start-up do not count as typing.
        TurnTimer turns;
        // Without --each at most 120 keystrokes are timed here, even when --keystrokes asks for
        // more.
        for (const QString &text : keystrokes(each ? keys : std::min(keys, 120))) {
            QEventLoop frame;
            // Connected before the search, so that the frame it causes cannot be missed.
            QObject::connect(window, &QQuickWindow::frameSwapped, &frame, &QEventLoop::quit, Qt::SingleShotConnection);
            timer.restart();
            // Where the time goes: the list changed (search returns), the items polished (the scene
            // is synchronized), synchronized (drawing starts), drawn and shown.
            double synchronizing = 0;
            double rendering = 0;
            // Only the first signal after the keystroke is kept, 0 meaning none yet. The
            // connection is direct because the signal can come from a render thread: queued, it
            // would be timed when this thread got to it.
            const auto sync = QObject::connect(
                window, &QQuickWindow::beforeSynchronizing, window,
                [&] { synchronizing = synchronizing > 0 ? synchronizing : msSince(timer); }, Qt::DirectConnection);
            const auto render = QObject::connect(
                window, &QQuickWindow::beforeRendering, window,
                [&] { rendering = rendering > 0 ? rendering : msSince(timer); }, Qt::DirectConnection);
            vm->search(text);
            const double searched = msSince(timer);
            // Asks for a frame even when the search changed nothing on screen; without it the loop
            // below could wait without end.
            window->update();
            frame.exec();
            frameTimes << msSince(timer);
            // Both lambdas hold references to variables of this round, so they must be cut off
            // before the round ends.
            QObject::disconnect(sync);
            QObject::disconnect(render);
            // The figures all count from the keystroke: list 2.0 and polished 5.0 mean that
            // polishing took 3 ms.
            if (each)
                out << "  \"" << text << "\": list " << ms(searched) << ", polished " << ms(synchronizing)
                    << ", synchronized " << ms(rendering) << ", shown " << ms(frameTimes.last()) << " ms\n";
        }
        out << "keystroke to next frame (my-books tab, 1280x800, software renderer): median "
            << QString::number(median(frameTimes), 'f', 1) << " ms, 95th percentile "
            << QString::number(percentile(frameTimes, 0.95), 'f', 1) << " ms\n";
        out << "window thread's longest turn while typing: " << ms(turns.longestMs()) << " ms (" << turns.turnsOver(8)
            << " turns over 8 ms)\n";
        // The window goes while its engine still lives; the engine follows at the end of the
        // block, and only then is the registry reset.
        delete window;
    }
    ProviderRegistry::reset();
    // The peak is that of the whole process, building the library included, so runs with and
    // without --window-only are not alike.
    out << "peak memory: " << Bench::peakMemoryKb() / 1024 << " MB\n";
    return 0;
}
