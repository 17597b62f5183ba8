// Volumes made to hang or swell the PDF engine: each ends as a damaged volume within the
// engine's time budget, the window's thread never waits on it, and the next volume opens.
#include "core/services/language.h"
#include "features/reader/reader_page_model.h"
#include "features/reader/reader_renderer.h"
#include "reader_fixture.h"
#include "support/testenv.h"

#include <QElapsedTimer>
#include <QtTest>

#include <zlib.h>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {
// A PDF of `objects` (object n is objects[n - 1]; the first is the catalogue), with a sound
// cross-reference table.
QByteArray pdfOf(const QList<QByteArray> &objects)
{
    QByteArray out("%PDF-1.7\n");
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

const QByteArray kCatalog("<< /Type /Catalog /Pages 2 0 R >>");
const QByteArray kPage("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");

// Two page-tree nodes that are each other's only child.
QByteArray loopingTree()
{
    return pdfOf({kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R] /Count 1 >>"});
}

// A page under `depth` levels of page-tree nodes.
QByteArray deepTree(int depth)
{
    QList<QByteArray> objects{kCatalog};
    for (int level = 0; level < depth; ++level) {
        const int self = level + 2;
        objects << "<< /Type /Pages " + (level > 0 ? "/Parent " + QByteArray::number(self - 1) + " 0 R " : "") +
                       "/Kids [" + QByteArray::number(self + 1) + " 0 R] /Count 1 >>";
    }
    objects << "<< /Type /Page /Parent " + QByteArray::number(depth + 1) + " 0 R /MediaBox [0 0 595 842] >>";
    return pdfOf(objects);
}

// One page whose drawing, about 1.9 MB compressed, unpacks to `megabytes` of path operators.
QByteArray contentBomb(int megabytes)
{
    QByteArray pattern;
    while (pattern.size() < 1024 * 1024)
        pattern += "0 0 m 1 1 l ";
    pattern.truncate(1024 * 1024);
    z_stream zip{};
    deflateInit(&zip, 9);
    QByteArray packed;
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < megabytes; ++i) {
        zip.next_in = reinterpret_cast<Bytef *>(pattern.data());
        zip.avail_in = uInt(pattern.size());
        const int flush = i + 1 == megabytes ? Z_FINISH : Z_NO_FLUSH;
        do {
            zip.next_out = reinterpret_cast<Bytef *>(chunk.data());
            zip.avail_out = uInt(chunk.size());
            deflate(&zip, flush);
            packed.append(chunk.constData(), chunk.size() - zip.avail_out);
        } while (zip.avail_out == 0 || (flush == Z_FINISH && zip.avail_in > 0));
    }
    deflateEnd(&zip);
    return pdfOf({kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
                  "<< /Length " + QByteArray::number(packed.size()) + " /Filter /FlateDecode >>\nstream\n" + packed +
                      "\nendstream"});
}

// `count` pages, every one in the root's list.
QByteArray manyPages(int count)
{
    QByteArray kids;
    QList<QByteArray> objects{kCatalog, {}};
    for (int page = 0; page < count; ++page) {
        kids += QByteArray::number(page + 3) + " 0 R ";
        objects << kPage;
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>";
    return pdfOf(objects);
}

QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = volumePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Turns the loop until `done`, at most `limitMs`; the longest turn of the loop meanwhile, in
// milliseconds, tells whether the window's thread waited on anything.
qint64 longestTurnUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer turn;
    turn.start();
    qint64 longest = 0;
    while (!done() && clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, turn.restart());
    }
    return longest;
}

long peakMegabytes()
{
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
#else
    return 0;
#endif
}
} // namespace

class ReaderEngineTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hostileVolumesEndAsDamagedWhileTheWindowAnswers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opens"); // the page tree is read; drawing the first page fails
        QTest::newRow("looping page tree") << loopingTree() << false;
        QTest::newRow("20,000 levels deep") << deepTree(20000) << false;
        QTest::newRow("200,000 pages") << manyPages(200000) << false;
        QTest::newRow("content bomb") << contentBomb(1024) << true;
    }
    void hostileVolumesEndAsDamagedWhileTheWindowAnswers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opens);
        TestEnv env;
        languageProvider()->apply(QStringLiteral("english"));
        const QString path = writeFile(QStringLiteral("hostile.pdf"), bytes);
        const long peakBefore = peakMegabytes();
        QElapsedTimer clock;
        clock.start();
        auto reader = openReader(addRecord(path), path);
        ReaderPageModel *model = reader.get();
        if (opens) {
            QTRY_COMPARE(model->status(), ReaderPageModel::Status::Ready);
            model->renderer()->request({0, 800, 0, false});
        }
        const int budget = ReaderRenderer::limits().answerMs;
        const qint64 longest =
            longestTurnUntil([&] { return model->status() == ReaderPageModel::Status::Failed; }, budget + 10000);
        QCOMPARE(model->status(), ReaderPageModel::Status::Failed);
        QCOMPARE(model->failText(), QStringLiteral("This file is not a PDF or it is damaged"));
        QCOMPARE(model->rowCount(), 0);
        QVERIFY2(clock.elapsed() < budget + 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(longest < 500, qPrintable(QStringLiteral("the window waited %1 ms").arg(longest)));
        // The engine's memory is its own: this process did not grow with it.
        QVERIFY2(peakMegabytes() - peakBefore < 200, qPrintable(QString::number(peakMegabytes() - peakBefore)));

        // The next volume opens and draws as if nothing had happened.
        const QString good = writeVolume(volumePath(QStringLiteral("good.pdf")), 3);
        auto next = openReader(addRecord(good), good);
        QTRY_COMPARE(next->status(), ReaderPageModel::Status::Ready);
        QCOMPARE(next->pageCount(), 3);
        QSignalSpy drawn(next->renderer(), &ReaderRenderer::pageReady);
        next->renderer()->request({1, 300, 0, false});
        QTRY_COMPARE(drawn.count(), 1);
    }

    void closingWhileAPageIsDrawnDoesNotWait()
    {
        TestEnv env;
        const QString path = writeFile(QStringLiteral("slow.pdf"), contentBomb(1024));
        auto reader = openReader(addRecord(path), path);
        QTRY_COMPARE(reader->status(), ReaderPageModel::Status::Ready);
        reader->renderer()->request({0, 800, 0, false});
        QTest::qWait(300); // the engine is in the page now
        QElapsedTimer clock;
        clock.start();
        reader.reset();
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }

    void pagesTakeTheFirstPageSizeUntilTheirOwnComes()
    {
        TestEnv env;
        // Page 0 is A5, the others A4: the view grows once their sizes come.
        QList<QByteArray> objects{kCatalog, {}};
        QByteArray kids;
        for (int page = 0; page < 500; ++page) {
            kids += QByteArray::number(page + 3) + " 0 R ";
            objects << (page == 0 ? QByteArray("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] >>") : kPage);
        }
        objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count 500 >>";
        const QString path = writeFile(QStringLiteral("mixed.pdf"), pdfOf(objects));
        auto reader = openReader(addRecord(path), path);
        QSignalSpy layout(reader.get(), &ReaderPageModel::layoutChanged);
        QTRY_COMPARE(reader->status(), ReaderPageModel::Status::Ready);
        QTRY_VERIFY(reader->renderer()->sizesKnown());
        QCOMPARE(reader->renderer()->pageSize(0), QSizeF(420, 595));
        QCOMPARE(reader->renderer()->pageSize(499), QSizeF(595, 842));
        QCOMPARE(reader->renderer()->largestPage(), QSizeF(595, 842));
        QVERIFY(layout.count() >= 2); // opened, then the sizes that differ
    }
};

QTEST_MAIN(ReaderEngineTest)
#include "tst_reader_engine.moc"
