// Where downloads put their files: the names made of titles and addresses from the service.

#include "core/services/file_names.h"
#include "features/downloads/download_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>

using namespace DownloadNames;

class TestDownloadNames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void volumeFileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("copy");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Qamus" << 0 << 1 << "Qamus0.pdf";
        QTest::newRow("second volume of Tafsir") << "Tafsir" << 2 << 1 << "Tafsir2.pdf";
        QTest::newRow("Kurdish title") << "ژیانی پێغەمبەر" << 1 << 1 << "ژیانی پێغەمبەر1.pdf";
        QTest::newRow("separators and reserved characters")
            << "a<b>c:d\"e/f\\g|h?i*j" << 0 << 1 << "a_b_c_d_e_f_g_h_i_j0.pdf";
        QTest::newRow("control characters") << "one\ttwo\nthree\x7f" << 0 << 1 << "one_two_three_0.pdf";
        QTest::newRow("dots and spaces inside the name") << "Title. ." << 3 << 1 << "Title. .3.pdf";
        QTest::newRow("parent folder") << ".." << 0 << 1 << "0.pdf";
        QTest::newRow("hidden") << ".hidden" << 0 << 1 << "hidden0.pdf";
        QTest::newRow("direction override") << "evil\u202efdp.exe" << 0 << 1 << "evilfdp.exe0.pdf";
        QTest::newRow("every bidirectional control")
            << QString::fromUtf16(
                   u"a\u061cb\u200ec\u200fd\u202ae\u202bf\u202cg\u202dh\u202ei\u2066j\u2067k\u2068l\u2069m")
            << 1 << 1 << "abcdefghijklm1.pdf";
        QTest::newRow("Kurdish with a zero-width non-joiner kept") << "وێنە\u200cی" << 0 << 1 << "وێنە\u200cی0.pdf";
        QTest::newRow("device name with its number") << "COM" << 1 << 1 << "_COM1.pdf";
        QTest::newRow("device name in lower case") << "lpt" << 9 << 1 << "_lpt9.pdf";
        QTest::newRow("device name before a dot") << "nul.txt" << 0 << 1 << "_nul.txt0.pdf";
        QTest::newRow("device name with a space") << "AUX .x" << 0 << 1 << "_AUX .x0.pdf";
        QTest::newRow("not a device name") << "CON" << 0 << 1 << "CON0.pdf";
        QTest::newRow("COM10 is no device") << "COM1" << 0 << 1 << "COM10.pdf";
        QTest::newRow("a second copy") << "Qamus" << 10 << 2 << "Qamus10 (2).pdf";
        QTest::newRow("empty title") << "" << 0 << 1 << "0.pdf";
    }
    void volumeFileNames()
    {
        QFETCH(QString, title);
        QFETCH(int, volume);
        QFETCH(int, copy);
        QFETCH(QString, name);
        QCOMPARE(volumeFileName(QStringLiteral("/data/books"), title, volume, copy), name);
    }

    // Long titles are cut to what each file system takes in its own units (bytes of UTF-8 on
    // Linux, UTF-16 units and a path limit on Windows, both limits under Wine), never inside a
    // character, a surrogate pair or a letter with its marks, leaving room for the ".part.json"
    // beside the volume and the temporary file that replaces it.
    void longTitlesAreCutWhole_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("system");
        const QString kurdish = QString(QStringLiteral("ژیانی پێغەمبەر و هاوەڵانی ")).repeated(12).left(300);
        const QString arabic = QString(QStringLiteral("شرح صحيح البخاري في الحديث النبوي ")).repeated(12);
        const QString harakat = QString(QStringLiteral("كِتَابُ ")).repeated(60);
        const QString emoji = QString(QStringLiteral("📖")).repeated(200);
        for (const auto &[system, name] :
             {std::pair{FileNames::System::Posix, "Linux"}, std::pair{FileNames::System::Windows, "Windows"},
              std::pair{FileNames::System::Wine, "Wine"}}) {
            QTest::addRow("300 Kurdish letters, %s", name) << kurdish << int(system);
            QTest::addRow("Arabic, %s", name) << arabic << int(system);
            QTest::addRow("Arabic with harakat, %s", name) << harakat << int(system);
            QTest::addRow("surrogate pairs, %s", name) << emoji << int(system);
        }
    }
    void longTitlesAreCutWhole()
    {
        QFETCH(QString, title);
        QFETCH(int, system);
        const auto rule = FileNames::System(system);
        const QString dir = rule != FileNames::System::Posix
                                ? QStringLiteral("C:/Users/someone/AppData/Roaming/tovrel/books")
                                : QStringLiteral("/home/someone/.local/share/Tovrel/books");
        for (const int copy : {1, 12}) {
            const QString name = volumeFileName(dir, title, 4, copy, rule);
            // The part record beside the volume, as its replacement is being written.
            const QString beside = name + QStringLiteral(".part.json.AbC123");
            // Counted here as each file system counts: bytes of UTF-8 on a POSIX one (Wine's
            // included), UTF-16 units on Windows.
            if (rule != FileNames::System::Windows)
                QVERIFY2(beside.toUtf8().size() <= 255, qPrintable(QString::number(beside.toUtf8().size())));
            if (rule != FileNames::System::Posix) {
                QVERIFY2(beside.size() <= 255, qPrintable(QString::number(beside.size())));
                QVERIFY((dir + QLatin1Char('/') + name).size() <= kMaxPathLength);
            } else {
                QVERIFY(FileNames::lengthIn(name, rule) >= kMaxNameUnits - 8); // cut, not emptied
            }
            QVERIFY(name.endsWith(copy > 1 ? QStringLiteral("4 (12).pdf") : QStringLiteral("4.pdf")));
            QVERIFY(name.isValidUtf16());
            // The cut falls between two whole letters of the title.
            const qsizetype kept = name.lastIndexOf(copy > 1 ? QStringLiteral("4 (") : QStringLiteral("4.pdf"));
            QVERIFY(title.startsWith(name.left(kept)));
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, title);
            graphemes.setPosition(kept);
            QVERIFY(graphemes.isAtBoundary());
        }
    }

    // A volume's path: taken names are skipped, its own name is kept.
    void volumePathsAvoidOtherFiles()
    {
        QTemporaryDir dir;
        const QString books = dir.path();
        QStringList otherRecords, ownRecords, writing;
        PathOwner owner;
        // Both callbacks capture the lists by reference, so a path appended further down changes
        // what the next volumePath call is told.
        owner.takenByOther = [&](const QString &p) { return otherRecords.contains(p) || writing.contains(p); };
        owner.ownedBySameVolume = [&](const QString &p) { return ownRecords.contains(p); };
        auto path = [&](const QString &name) { return books + QLatin1Char('/') + name; };

        // Nothing there yet.
        QCOMPARE(volumePath(books, QStringLiteral("Qamus"), 10, owner), path("Qamus10.pdf"));
        // "Qamus1" volume 0 is recorded at Qamus10.pdf: Qamus volume 10 goes beside it.
        otherRecords << path("Qamus10.pdf");
        QCOMPARE(volumePath(books, QStringLiteral("Qamus"), 10, owner), path("Qamus10 (2).pdf"));
        // A file that nobody recorded stays untouched too.
        QFile stray(path("Qamus10 (2).pdf"));
        // Opening for writing creates the file, and its presence is enough to make the name taken,
        // even at size zero.
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        QCOMPARE(volumePath(books, QStringLiteral("Qamus"), 10, owner), path("Qamus10 (3).pdf"));
        // Another download is writing that one.
        writing << path("Qamus10 (3).pdf");
        QCOMPARE(volumePath(books, QStringLiteral("Qamus"), 10, owner), path("Qamus10 (4).pdf"));
        // The same volume downloaded again takes its own file back, even with a file there.
        ownRecords << path("Qamus10 (2).pdf");
        // Copy 2 has been on the disk since the stray file was made, yet the record of the same
        // volume outweighs that. Qamus10.pdf still belongs to the other record.
        QCOMPARE(volumePath(books, QStringLiteral("Qamus"), 10, owner), path("Qamus10 (2).pdf"));
    }

    void coverPaths_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("path");
        QTest::newRow("jpg") << "https://library.example/covers/a.jpg"
                             << "/d/images/12.jpg";
        QTest::newRow("upper-case png") << "https://library.example/covers/A.PNG"
                                        << "/d/images/12.png";
        QTest::newRow("webp") << "http://127.0.0.1:5/c/x.webp"
                              << "/d/images/12.webp";
        QTest::newRow("no extension") << "https://library.example/covers/a"
                                      << "/d/images/12.jpg";
        // The extension comes from the path, which ends in .php, and not from the query, which
        // ends in .png. One that is not accepted as a picture falls back to .jpg.
        QTest::newRow("script with a query") << "https://library.example/c.php?f=a.png"
                                             << "/d/images/12.jpg";
        // The encoded steps to parent folders have no effect, as nothing but .png is taken from
        // this address.
        QTest::newRow("climbing out") << "https://library.example/c/..%2F..%2Fevil.png"
                                      << "/d/images/12.png";
        QTest::newRow("not a picture") << "https://library.example/c/a.exe"
                                       << "/d/images/12.jpg";
        QTest::newRow("folder") << "https://library.example/covers/"
                                << "/d/images/12.jpg";
    }
    void coverPaths()
    {
        QFETCH(QString, url);
        QFETCH(QString, path);
        QCOMPARE(coverPath(QStringLiteral("/d/images"), 12, url), path);
    }
};

QTEST_GUILESS_MAIN(TestDownloadNames)
#include "tst_download_names.moc"
