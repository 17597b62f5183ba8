// Two measures of the books feature:
// 1. Reading 1,000 books (links, authors, Kurdish text), two answers of 500 (the most an answer
//    is read with), into book records, against QJsonDocument::fromJson of the same bytes alone:
//    both medians and their ratio; and the same answers parsed into a document first and read
//    from it, as odd answers are.
// 2. The time from a tap on a section of the home tab to its first page of books drawn (and to
//    its covers in), against the stand-in library service on loopback, each run a fresh program;
//    and the CPU time the window thread spent over the same span.
//   bench-books [--runs N] [--parse-runs N] [--reading-only]
#include "bench_runner.h"
#include "core/json/json_read.h"
#include "core/services/rounded_image.h"
#include "core/services/turn_timer.h"
#include "features/books/book_repository.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {
// Takes the list by value because sorting would otherwise disturb the caller's order of runs. An
// even count gives the mean of the two middle values: 1, 2, 4, 9 gives 3. The list must hold at
// least one value; both run counts are raised to at least 1 in main for that.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A page answer of the books `first` to `first + count - 1` as the service writes them.
QByteArray pageOfBooks(int first, int count)
{
    const QStringList subjects{QStringLiteral("یەکتاپەرستی"), QStringLiteral("ناو و سیفاتەکانی خوا"),
                               QStringLiteral("ژیانی پێغەمبەر ﷺ"), QStringLiteral("نوێژی بە کۆمەڵ"),
                               QStringLiteral("مێژووی ئیسلام لە کوردستان")};
    QJsonArray data;
    for (int i = first; i < first + count; ++i) {
        const QString subject = subjects[i % subjects.size()];
        QJsonArray links;
        // One to three links by the book's number: book 5 has 1 + 5 % 3 = 3, with ids 50, 51 and
        // 52. Multiplying by 10 keeps the ids of neighbouring books apart.
        for (int v = 0; v < 1 + i % 3; ++v)
            links.append(
                QJsonObject{{"id", i * 10 + v},
                            {"link", QStringLiteral("https://library.example/files/books/%1.pdf").arg(i * 10 + v)}});
        // Every seventh book has a null author_id and a null author together, so the readers also
        // meet books without an author.
        const bool anonymous = i % 7 == 0;
        // The remainders vary the fields from book to book, yet the same number gives the same
        // book in any run. Book 12, for example, has a null deepLinkName, isBadini 1, section 1,
        // author 1, 112 pages and the date 2023-01-13.
        data.append(QJsonObject{
            {"id", i},
            {"name", QStringLiteral("ڕوونکردنەوەی %1 - بەرگی %2").arg(subject).arg(i % 4 + 1)},
            {"description", QStringLiteral("ئەم کتێبە باس لە %1 دەکات بە زمانێکی ئاسان و ڕوون، بۆ هەموو خوێنەرێک. "
                                           "لە چەند بەشێک پێکهاتووە و سەرچاوەکانی لە کۆتاییدا هاتوون.")
                                .arg(subject)},
            {"downloadNumber", (i * 37) % 2000},
            {"onlineViews", i % 9 == 4 ? QJsonValue(12.0) : QJsonValue((i * 13) % 500)},
            {"imageUrl", QStringLiteral("https://library.example/files/covers/%1.png").arg(i)},
            {"language", "کوردی"},
            {"pageNumber", 100 + i % 400},
            {"deepLinkName", i % 12 == 0 ? QJsonValue() : QJsonValue(QStringLiteral("bawar-%1").arg(i))},
            {"bookType", i % 3 == 0 ? "نامیلکە" : "کتێب"},
            {"pinned", 0},
            {"isBadini", i % 4 == 0 ? 1 : 0},
            {"section_id", 1 + i % 12},
            {"author_id", anonymous ? QJsonValue() : QJsonValue(i % 12 + 1)},
            {"translator_id", QJsonValue()},
            {"created_at", QStringLiteral("2023-%1-%2T09:07:00.000000Z")
                               .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                               .arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
            {"author",
             anonymous ? QJsonValue() : QJsonValue(QJsonObject{{"id", i % 12 + 1}, {"name", "د. ئارام کەریم ڕەشید"}})},
            {"translator", QJsonValue()},
            {"links", links},
        });
    }
    // With 500 books an answer, first = 1 gives page 1 + 1 / 500 = 1 and first = 501 gives page 2.
    // The number of top-level keys here, three, is part of the sum that readingBenchmark checks.
    return QJsonDocument(QJsonObject{{"current_page", 1 + first / count}, {"data", data}, {"total", 1000}})
        .toJson(QJsonDocument::Compact);
}

// Times the three ways of reading one after another within a run, over the same bytes, so that a
// slow spell of the machine is less likely to fall on one way alone. A status other than 0 makes
// main stop before the tap is measured.
int readingBenchmark(int runs)
{
    QTextStream out(stdout);
    // Built before any clock starts, so that making the text is not part of a measure: books 1 to
    // 500, then 501 to 1000.
    const QList<QByteArray> answers{pageOfBooks(1, 500), pageOfBooks(501, 500)};
    QList<double> parseOnly, reading, ordinary;
    // Gathers a count from each result, which keeps the work in use and lets the total be checked
    // after the runs.
    qsizetype sink = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        for (const QByteArray &bytes : answers) {
            const QJsonDocument document = QJsonDocument::fromJson(bytes);
            sink += document.object().size();
        }
        // The documents are destroyed inside the loop above, so freeing them is in the time as
        // well; the same holds for the two measures below. Nanoseconds over 1e6 are milliseconds.
        parseOnly << double(timer.nsecsElapsed()) / 1e6;

        timer.restart();
        for (const QByteArray &bytes : answers) {
            const BooksAnswer answer = readBooksAnswer(bytes, false);
            sink += answer.books.size();
        }
        reading << double(timer.nsecsElapsed()) / 1e6;

        timer.restart();
        for (const QByteArray &bytes : answers) {
            // Goes through a whole JSON object first, so this measure holds the cost of building
            // that object and of reading the books out of it.
            const BooksAnswer answer = readBooksAnswer(JsonRead::parseObject(bytes, "bench"), false);
            sink += answer.books.size();
        }
        ordinary << double(timer.nsecsElapsed()) / 1e6;
    }
    // Each run adds 3 top-level keys and 500 books from either reader, for two answers: 2 × 1003 =
    // 2006, or 62,186 over 31 runs. Books lost by a reader would make its time look good, so no
    // figures are printed then.
    if (sink != runs * (3 + 500 + 500) * 2) {
        out << "the answers were not read whole\n";
        return 1;
    }
    const double a = median(parseOnly), b = median(reading), c = median(ordinary);
    out << "1,000 books, " << (answers[0].size() + answers[1].size()) / 1024 << " KB, " << runs << " runs\n"
        << "  QJsonDocument::fromJson alone:        median " << QString::number(a, 'f', 2) << " ms\n"
        << "  read into BookEntity records:         median " << QString::number(b, 'f', 2) << " ms\n"
        << "  ratio: " << QString::number(b / a, 'f', 2) << " (aim: at most 1.3)\n"
        << "  parsed first, then read (the reader of odd answers): median " << QString::number(c, 'f', 2)
        << " ms, ratio " << QString::number(c / a, 'f', 2) << "\n";
    return 0;
}

// Walks the visual tree depth first, an item before its children, and goes on below an item that
// matched. Matches are added to `found`, which is not cleared first.
void collect(QQuickItem *item, QList<QQuickItem *> &found, const std::function<bool(QQuickItem *)> &match)
{
    if (match(item))
        found << item;
    for (QQuickItem *child : item->childItems())
        collect(child, found, match);
}

QQuickItem *findNamed(QQuickWindow *window, const QString &name)
{
    QList<QQuickItem *> found;
    collect(window->contentItem(), found, [&](QQuickItem *i) { return i->objectName() == name; });
    // The first match in tree order, or null when there is none; callers use null to mean that the
    // page is not up yet.
    return found.value(0);
}

// The child: waits for the home tab's sections, taps section 1, and reports how long until the
// books page shows its first page, and until its covers are in, and the window thread's longest
// turn from the tap on.
void armChild(QQuickWindow *window)
{
    auto *turns = new TurnTimer(window);
    auto *poll = new QTimer(window);
    // Stays invalid until it is started, which is how the poll below knows that the tap is still
    // to come.
    auto *timer = new QElapsedTimer;
    // Holds the stage as well as the time: -1 while the list is not ready, 0 while its frame is
    // awaited, then the milliseconds from the tap. Like its neighbours it is on the heap, because
    // the handlers run after armChild has returned and copy just the pointers.
    auto *listShown = new double(-1);
    auto *cpuAtTap = new double(0);
    // One poll drives the stages in turn: find the card and tap it, wait for the list, wait for
    // the covers. A stage that is not ready returns, and the next tick looks again from the top of
    // the tree, so no item pointer is kept between ticks.
    QObject::connect(poll, &QTimer::timeout, window, [=] {
        if (!timer->isValid()) {
            if (!findNamed(window, QStringLiteral("homeCatalogue")))
                return;
            // Section 1's card, pressed where a reader presses it (its press area).
            QList<QQuickItem *> presses;
            // Looks for a direct child of the card that has an activated() signal; indexOfSignal
            // gives -1 for the card's other children, such as plain pictures or text.
            collect(window->contentItem(), presses, [](QQuickItem *i) {
                const QQuickItem *card = i->parentItem();
                return card && card->objectName() == QLatin1String("sectionCard") &&
                       card->property("sectionId").toInt() == 1 && i->metaObject()->indexOfSignal("activated()") >= 0;
            });
            if (presses.isEmpty())
                return;
            // The clock, the turn timer and the CPU reading start before the signal is sent,
            // because its handlers run within the call and their work belongs to the measure.
            timer->start();
            turns->restart();
            *cpuAtTap = Bench::threadCpuMs();
            // Emits the signal itself rather than sending mouse events, so pointer handling is not
            // in the time.
            QMetaObject::invokeMethod(presses.first(), "activated");
            return;
        }
        QQuickItem *page = findNamed(window, QStringLiteral("booksPage"));
        // Null until the page exists and its model property holds an object; a model that is still
        // loading is waited for in the same way.
        const QObject *model = page ? page->property("model").value<QObject *>() : nullptr;
        if (!model || model->property("loading").toBool())
            return;
        QList<QQuickItem *> covers;
        collect(page, covers, [](QQuickItem *i) { return qobject_cast<RoundedImage *>(i) != nullptr; });
        // An image that failed is not Loading, so it does not hold up the run. None_of is also
        // true for an empty list: a page without covers counts as having them in.
        const bool coversIn = std::none_of(covers.begin(), covers.end(), [](QQuickItem *i) {
            const auto status = static_cast<RoundedImage *>(i)->status();
            return status == RoundedImage::Loading;
        });
        if (*listShown < 0) {
            // The frame that shows the list.
            *listShown = 0;
            // With the window as context the handler runs on the window's thread, the same one
            // whose CPU time was read at the tap; the difference would mean nothing across two
            // threads.
            QObject::connect(
                window, &QQuickWindow::frameSwapped, window,
                [=] {
                    *listShown = double(timer->nsecsElapsed()) / 1e6;
                    std::fprintf(stdout, "list %.1f\nbusy %.1f\n", *listShown, Bench::threadCpuMs() - *cpuAtTap);
                    std::fflush(stdout);
                },
                Qt::SingleShotConnection);
            // Asks for a frame: a scene with nothing left to change might not draw again, and
            // frameSwapped would then not come.
            window->update();
            return;
        }
        // Above 0 means that the list's frame has been timed, so "covers" is printed after "list"
        // even when the covers were in at once.
        if (*listShown > 0 && coversIn) {
            // Stopped first, so that this stage is entered once.
            poll->stop();
            QObject::connect(
                window, &QQuickWindow::frameSwapped, window,
                [=] {
                    std::fprintf(stdout, "covers %.1f\n", double(timer->nsecsElapsed()) / 1e6);
                    Bench::reportReadyAndQuit(0, [turns] { return turns->longestMs(); });
                },
                Qt::SingleShotConnection);
            window->update();
        }
    });
    poll->start(2);
}

int tapBenchmark(int runs)
{
    QTextStream out(stdout);
    // On the early returns below, the destructor of QProcess ends the service.
    QProcess service;
    service.start(QStringLiteral(TOVREL_SERVICE_PATH), {QStringLiteral("--port"), QStringLiteral("0")});
    if (!service.waitForStarted() || !service.waitForReadyRead(5000)) {
        out << "the stand-in library service did not start\n";
        return 1;
    }
    // The second word of the service's first line is the port it listens on; it is needed because
    // port 0 leaves the choice to the system.
    const QByteArray port = service.readLine().trimmed().split(' ').value(1);
    // Set in this process's environment, which the children started below inherit.
    qputenv("TOVREL_API_BASE", "http://127.0.0.1:" + port + "/public/api/");

    QList<double> lists, covers, busy;
    double longestTurn = 0;
    // The first run warms the service's own drawing of the covers and is not counted.
    for (int i = 0; i <= runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Starts this same executable; --child sends its main to armChild. Standard output is kept
        // for the figures, while errors go straight to the terminal.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        if (!child.waitForFinished(60000)) {
            child.kill();
            out << "run " << i << " did not finish\n";
            return 1;
        }
        // -1 marks a figure that was not reported. The list and covers are required below.
        double list = -1, cover = -1, turn = 0, cpu = -1;
        // The order of the lines does not matter, and others, such as "ready" and "hwm", are
        // passed over. The number starts after the prefix and its space: 5 characters for "list ",
        // 7 for "covers ".
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("list "))
                list = line.mid(5).toDouble();
            else if (line.startsWith("busy "))
                cpu = line.mid(5).toDouble();
            else if (line.startsWith("turn "))
                turn = line.mid(5).toDouble();
            else if (line.startsWith("covers "))
                cover = line.mid(7).toDouble();
        }
        if (list < 0 || cover < 0) {
            out << "run " << i << " did not report\n";
            return 1;
        }
        if (i == 0)
            continue;
        lists << list;
        covers << cover;
        busy << cpu;
        longestTurn = std::max(longestTurn, turn);
        out << "run " << i << ": first page drawn " << QString::number(list, 'f', 1) << " ms, covers in "
            << QString::number(cover, 'f', 1) << " ms, window thread busy " << QString::number(cpu, 'f', 1) << " ms\n";
        out.flush();
    }
    service.terminate();
    service.waitForFinished();
    QList<double> sorted = lists;
    std::sort(sorted.begin(), sorted.end());
    // The index is cut down to a whole number: 9 runs give 8.55, so 8, which is the slowest run.
    // With so few runs this figure is simply the maximum.
    const double p95 = sorted.value(std::min(qsizetype(sorted.size() * 0.95), sorted.size() - 1));
    out << "tap on a section to its first page drawn: median " << QString::number(median(lists), 'f', 1)
        << " ms, 95th percentile " << QString::number(p95, 'f', 1) << " ms; to its covers in: median "
        << QString::number(median(covers), 'f', 1) << " ms (" << runs
        << " runs); window thread's longest turn from the tap " << QString::number(longestTurn, 'f', 1)
        << " ms; its CPU time from the tap to the first page drawn (less swayed by the machine's load than "
           "the wall time): median "
        << QString::number(median(busy), 'f', 1) << " ms\n";
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    // Checked before an application object is made, since runChild makes a QGuiApplication of its
    // own and a process can have just one.
    if (Bench::isChild(argc, argv))
        return Bench::runChild(argc, argv, armChild);
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype parseAt = arguments.indexOf(QStringLiteral("--parse-runs"));
    // A missing or unreadable number becomes 0 and is raised to 1. The default of 31 is odd, so
    // the median is a time that was really measured.
    const int parseRuns = std::max(1, parseAt > 0 ? arguments.value(parseAt + 1).toInt() : 31);
    if (const int status = readingBenchmark(parseRuns))
        return status;
    if (arguments.contains(QStringLiteral("--reading-only")))
        return 0;
    return tapBenchmark(Bench::runsAsked(arguments));
}
