/*
 * Checks how a picture link becomes a file in the Pictures folder, and what a post card says about
 * it. PictureSaver holds the root of that folder as a static setting, so it is pointed at a new
 * temporary directory before a test or data row runs and pointed away again before that directory
 * goes. The tests that fetch put a prepared reply into a local HTTP server, run the save to its
 * end and compare the outcome with what lies on disk. The card test goes through PostCardModel
 * instead and looks at its messages and the number of requests.
 */
#include "core/services/image_cache.h"
#include "core/services/picture_saver.h"
#include "features/posts/post_card_model.h"
#include "features/posts/post_providers.h"
#include "support/coro.h"
#include "support/http_test_server.h"
#include "support/testenv.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using Reply = HttpTestServer::Reply;
using Outcome = PictureSaver::Outcome;

namespace {
// Encodes a one-colour image in memory, so the bytes are a real picture whose type can be told
// from the content alone. `format` is a QImage writer name such as "JPG" or "PNG".
QByteArray picture(const char *format, QSize size = {64, 48})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x77, 0xB0, 0xAA));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

Reply file(const QByteArray &bytes, const QByteArray &type)
{
    return Reply{200, {{"Content-Type", type}}, bytes, false};
}

// Takes the type from what the file holds: a handler must be able to read the content, otherwise
// the result is empty. A PNG saved under a wrong extension is therefore still seen as "png".
QByteArray formatOf(const QString &path)
{
    QImageReader reader(path);
    return reader.format();
}

// Every file in `dir`, hidden ones too, by name.
QStringList filesIn(const QString &dir)
{
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    // Sorted again because QDir's own order ignores case, while the expected lists are sorted with
    // the case-sensitive QStringList::sort().
    names.sort();
    return names;
}
} // namespace

class TestPostPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each data row as well, so files saved by one row cannot take a name
    // that the next row expects to be free.
    void init()
    {
        m_env.emplace();
        m_pictures.emplace();
        PictureSaver::setPicturesRoot(m_pictures->path());
    }
    void cleanup()
    {
        // The root is static and outlives the test object's members, so it has to stop naming the
        // directory before the directory is removed.
        PictureSaver::setPicturesRoot(QString());
        m_pictures.reset();
        m_env.reset();
    }

    void namesAreCleaned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clean");
        QTest::newRow("plain") << "photo.jpg"
                               << "photo.jpg";
        // The joiner (U+200C) is invisible but belongs to the spelling, so it has to stay, unlike
        // the direction override below, which is dropped.
        QTest::newRow("Kurdish with a zero-width non-joiner") << "وێنە‌ی نوێ.png"
                                                              << "وێنە‌ی نوێ.png";
        // Separators turn into underscores, giving ".._.._etc_passwd", and the leading dots are
        // then stripped, which leaves "_.._etc_passwd". The dots in the middle are harmless to a
        // path once no separator stands beside them.
        QTest::newRow("separators") << "../../etc/passwd"
                                    << "_.._etc_passwd";
        QTest::newRow("backslashes") << "..\\..\\boot.ini"
                                     << "_.._boot.ini";
        QTest::newRow("forbidden characters") << "a<b>c:d\"e|f?g*h.png"
                                              << "a_b_c_d_e_f_g_h.png";
        QTest::newRow("control characters") << QStringLiteral("a\nb\tc\x01.jpg") << "a_b_c_.jpg";
        // U+202E is removed, not replaced. Left in, it would show the rest of the name backwards,
        // and "gpj.exe" would read as "exe.jpg".
        QTest::newRow("direction override") << QStringLiteral("pic\u202Egpj.exe") << "picgpj.exe";
        QTest::newRow("hidden") << ".bashrc"
                                << "bashrc";
        QTest::newRow("dots only") << ".."
                                   << "picture";
        QTest::newRow("empty") << ""
                               << "picture";
        QTest::newRow("trailing dots and spaces") << "photo.png. . "
                                                  << "photo.png";
        // Windows keeps these names for devices in either case and with an extension too, hence
        // "nul.jpg" below. Only the whole stem counts, so "console.png" is left as it is.
        QTest::newRow("reserved device name") << "CON"
                                              << "_CON";
        QTest::newRow("reserved with extension") << "nul.jpg"
                                                 << "_nul.jpg";
        QTest::newRow("reserved COM port") << "com7.png"
                                           << "_com7.png";
        QTest::newRow("not reserved") << "console.png"
                                      << "console.png";
        // The cut comes out of the stem and the extension survives: 115 letters and the 5
        // characters of ".jpeg" make 120.
        QTest::newRow("too long") << QString(200, 'a') + ".jpeg" << QString(115, 'a') + ".jpeg";
        // What the cut leaves is cleaned as well: spaces before the extension go, and what is
        // left can be a device name or nothing.
        QTest::newRow("too long, cut to a device name")
            << QStringLiteral("CON") + QString(130, ' ') + QStringLiteral("x.png") << "_CON.png";
        // U+3000 is a space to QString, so trimming leaves nothing of the 130 characters and the
        // fallback name is used.
        QTest::newRow("too long, cut to nothing") << QString(130, QChar(0x3000)) << "picture";
        // The input has 4 + 116 = 120 characters. The underscore put before a device name would
        // make it 121, so one "x" has to go: 5 + 115 = 120.
        QTest::newRow("too long device name with its extension")
            << QStringLiteral("nul.") + QString(116, 'x') << "_nul." + QString(115, 'x');
    }
    void namesAreCleaned()
    {
        QFETCH(QString, name);
        QFETCH(QString, clean);
        const QString cleaned = PictureSaver::cleanFileName(name);
        QCOMPARE(cleaned, clean);
        QVERIFY(cleaned.size() <= PictureSaver::maxNameLength);
        // Cleaning a clean name must change nothing. A rule that fired on its own result, such as
        // a second underscore before "_nul.jpg", would show here.
        QCOMPARE(PictureSaver::cleanFileName(cleaned), cleaned);
    }

    // An empty `saved` means that no file may appear, and `format` is then not compared. The
    // outcome travels as an int and is cast back to one on both sides of the comparison.
    void saving_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QByteArray>("format");
        const QByteArray jpeg = picture("JPG");
        const QByteArray png = picture("PNG");
        QTest::newRow("a JPEG") << "/p/photo.jpg" << file(jpeg, "image/jpeg") << QStringList{} << int(Outcome::Saved)
                                << "photo.jpg" << QByteArray("jpeg");
        // The name comes from the percent-decoded last segment of the address, here UTF-8 for four
        // Kurdish letters.
        QTest::newRow("a Kurdish name") << "/p/%D9%88%DB%8E%D9%86%DB%95.png" << file(png, "image/png") << QStringList{}
                                        << int(Outcome::Saved) << QStringLiteral("وێنە.png") << QByteArray("png");
        QTest::newRow("404") << "/p/missing.jpg" << Reply::json(R"({"message":"not found"})", 404) << QStringList{}
                             << int(Outcome::BadStatus) << "" << QByteArray();
        // One byte over the limit. The body is no picture either, so the expected outcome also
        // shows that the size is judged before the content.
        QTest::newRow("oversized") << "/p/huge.jpg" << file(QByteArray(ImageCache::kMaxBytes + 1, 'x'), "image/jpeg")
                                   << QStringList{} << int(Outcome::TooLarge) << "" << QByteArray();
        // Numbering starts at 2 and goes on until a name is free: "photo.jpg" and "photo (2).jpg"
        // are taken, so the third one is used.
        QTest::newRow("name exists") << "/p/photo.jpg" << file(jpeg, "image/jpeg")
                                     << QStringList{"photo.jpg", "photo (2).jpg"} << int(Outcome::Saved)
                                     << "photo (3).jpg" << QByteArray("jpeg");
        // The encoded slashes belong to the last segment. It decodes to "../../escape.png" only
        // after the address was split, and cleaning then has to make it a plain file name.
        QTest::newRow("name with ../") << "/p/..%2F..%2Fescape.png" << file(png, "image/png") << QStringList{}
                                       << int(Outcome::Saved) << "_.._escape.png" << QByteArray("png");
        // Neither the address nor the Content-Type names a picture type here, so the extension can
        // come only from the bytes.
        QTest::newRow("no extension: the type from the bytes")
            << "/p/picture" << file(png, "application/octet-stream") << QStringList{} << int(Outcome::Saved)
            << "picture.png" << QByteArray("png");
        // The extension is added before the search for a free name. Otherwise "42" would look free
        // although "42.jpg" exists.
        QTest::newRow("no extension, a JPEG") << "/p/42" << file(jpeg, "image/jpeg") << QStringList{"42.jpg"}
                                              << int(Outcome::Saved) << "42 (2).jpg" << QByteArray("jpeg");
        QTest::newRow("not a picture") << "/p/page.jpg" << file("<html>sorry</html>", "text/html") << QStringList{}
                                       << int(Outcome::NotAPicture) << "" << QByteArray();
        QTest::newRow("connection dropped")
            << "/p/photo.jpg" << Reply::drop() << QStringList{} << int(Outcome::NoAnswer) << "" << QByteArray();
    }
    void saving()
    {
        QFETCH(QString, path);
        QFETCH(Reply, reply);
        QFETCH(QStringList, existing);
        QFETCH(int, outcome);
        QFETCH(QString, saved);
        QFETCH(QByteArray, format);
        HttpTestServer server;
        // The same reply goes out whatever is asked for, so the file name expected by a row
        // depends on the address alone.
        server.setHandler([reply](const HttpTestServer::Request &) { return reply; });
        const QString folder = PictureSaver::folder();
        QCOMPARE(folder, m_pictures->path() + "/tovrel");
        // Made beforehand so that the files of `existing` can be put there, and so that the folder
        // can be listed after a failed save too.
        QVERIFY(QDir().mkpath(folder));
        for (const QString &name : existing) {
            QFile kept(folder + "/" + name);
            QVERIFY(kept.open(QIODevice::WriteOnly));
            kept.write("the reader's own picture");
        }

        PictureSaver saver;
        // The address is joined as text so that the escapes in `path` reach QUrl as written. The
        // server's address already ends in a slash, so the one in `path` is left out.
        const PictureSaver::Saved result = run(saver.save(QUrl(server.url().toString() + path.mid(1))));
        QCOMPARE(int(result.outcome), outcome);
        // (The network layer sends a request whose connection dropped once more by itself.)
        QCOMPARE(server.requests().size(), outcome == int(Outcome::NoAnswer) ? 2 : 1);
        QStringList expected = existing;
        if (!saved.isEmpty()) {
            QCOMPARE(result.path, folder + "/" + saved);
            QCOMPARE(formatOf(result.path), format);
            expected << saved;
        }
        expected.sort();
        // Nothing else appeared (no part file left behind), and nothing the reader had changed.
        QCOMPARE(filesIn(folder), expected);
        for (const QString &name : existing) {
            QFile kept(folder + "/" + name);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("the reader's own picture"));
        }
        // The root may hold nothing but the "tovrel" folder. A file that had climbed out with
        // "../" would be listed here.
        QCOMPARE(QDir(m_pictures->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"tovrel"});
    }

    void onlyWebLinksAreFetched_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("a local path") << "/etc/hostname";
        QTest::newRow("qrc") << "qrc:/assets/images/logo.png";
        QTest::newRow("ftp") << "ftp://127.0.0.1/a.png";
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=";
        // Plain http is for this machine only, as for every picture the program shows.
        QTest::newRow("plain http elsewhere") << "http://library.example/a.png";
        QTest::newRow("empty") << "";
    }
    void onlyWebLinksAreFetched()
    {
        QFETCH(QString, link);
        PictureSaver saver;
        QCOMPARE(run(saver.save(QUrl(link))).outcome, Outcome::RefusedLink);
        // init() gave this row an empty root, so a missing folder shows that the link was refused
        // before anything was made on disk.
        QVERIFY(!QDir(PictureSaver::folder()).exists());
    }

    // A save that stalls ends after the stall time-out, like any picture's fetch, and the next
    // save goes ahead.
    void aStalledSaveEndsAndTheNextOneWorks()
    {
        HttpTestServer server;
        server.setReply("/p/slow.jpg", Reply::stall("\xFF\xD8", 4096));
        server.setReply("/p/photo.png", file(picture("PNG"), "image/png"));
        PictureSaver saver;
        // The short time-out applies to this saver object. The limit of 10000 ms below leaves a
        // slow machine plenty of room but still fails a save that never gives up.
        saver.setStallTimeoutMs(300);
        QElapsedTimer waited;
        waited.start();
        QCOMPARE(run(saver.save(server.url("/p/slow.jpg"))).outcome, Outcome::NoAnswer);
        QVERIFY(waited.elapsed() < 10000);
        // The same saver is used again, so anything the stalled save had left running or marked as
        // busy would show here.
        const PictureSaver::Saved saved = run(saver.save(server.url("/p/photo.png")));
        QCOMPARE(saved.outcome, Outcome::Saved);
        QCOMPARE(QFileInfo(saved.path).fileName(), QStringLiteral("photo.png"));
    }

    void aFolderThatCannotBeMadeFailsTheSave()
    {
        HttpTestServer server;
        server.setReply("/p/photo.png", file(picture("PNG"), "image/png"));
        // The Pictures folder is a file: its "tovrel" folder cannot be made.
        QFile blocker(m_pictures->path() + "/blocked");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Replaces the root set by init(); cleanup() changes it again, so the next test is not
        // affected.
        PictureSaver::setPicturesRoot(blocker.fileName());
        PictureSaver saver;
        QCOMPARE(run(saver.save(server.url("/p/photo.png"))).outcome, Outcome::FolderNotWritable);
    }

    // The texts say "downloaded successfully" and "a problem occurred"; the card shows them as
    // they are.
    void theCardSaysWhetherTheSaveWorked_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("saved") << file(picture("PNG"), "image/png") << QStringLiteral("بە سەرکەوتووی دابەزی");
        QTest::newRow("404") << Reply::json("{}", 404) << QStringLiteral("کێشەیەک ڕوویدا");
    }
    // A save gives two messages, "please wait" at once and the result at the end. The second press
    // falls between them and must add neither a message nor a request.
    void theCardSaysWhetherTheSaveWorked()
    {
        QFETCH(Reply, reply);
        HttpTestServer server;
        server.setReply("/p/card.png", reply);
        auto post = std::make_shared<PostEntity>();
        post->id = 1;
        post->images = {{1, server.url("/p/card.png").toString()}};
        PostCardModel card(postNotifierProvider());
        card.setPostEntity(post);
        QSignalSpy messages(&card, &PostCardModel::message);
        card.toggleMenu();
        card.downloadImage();
        QVERIFY(!card.menuOpen());
        card.downloadImage(); // a second press while saving
        QTRY_COMPARE(messages.count(), 2);
        QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("چاوەڕوانبە"));
        QTEST(messages.at(1).at(0).toString(), "outcome");
        QCOMPARE(server.requests().size(), 1);
        // Lets the event loop run a little longer, so that a late message from the second press
        // would still be counted.
        QTest::qWait(50);
        QCOMPARE(messages.count(), 2);
    }

private:
    // Optional, so that init() and cleanup() can build and destroy the value around each test
    // while the test object itself lives on.
    std::optional<TestEnv> m_env;
    std::optional<QTemporaryDir> m_pictures;
};

QTEST_MAIN(TestPostPictures)
#include "tst_post_pictures.moc"
