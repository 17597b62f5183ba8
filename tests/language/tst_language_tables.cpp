#include <QSet>
#include <QTest>

#include "core/services/language_tables.h"

class TestLanguageTables : public QObject
{
    Q_OBJECT

private slots:
    void knownRows_data();
    void knownRows();
    void tableShape();
};

// Rows whose wording is fixed (the tab labels, the language names, the messages the
// pages look up most) and the rows that are easy to get wrong: the tatweel in row 94,
// the two delete questions sharing one English text, and the trailing empty row.
// An empty `arabic` means the row's Arabic wording is not pinned here.
void TestLanguageTables::knownRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("arabic");

    QTest::newRow("no data") << 1 << QStringLiteral("هیچ داتایەک نیە") << QStringLiteral("No data")
                             << QStringLiteral("لا توجد بيانات");
    QTest::newRow("library name") << 3 << QStringLiteral("کتێبخانەی تۆڤرێل") << QStringLiteral("Tovrel Library")
                                  << QStringLiteral("مكتبة توفريل");
    QTest::newRow("kurdish") << 11 << QStringLiteral("کوردی") << QStringLiteral("Kurdish") << QStringLiteral("كردي");
    QTest::newRow("arabic") << 12 << QStringLiteral("عەرەبی") << QStringLiteral("Arabic") << QStringLiteral("عربي");
    QTest::newRow("english") << 13 << QStringLiteral("ئینگلیزی") << QStringLiteral("English")
                             << QStringLiteral("إنجليزي");
    QTest::newRow("my books tab") << 25 << QStringLiteral("کتێبەکانم") << QStringLiteral("My books")
                                  << QStringLiteral("كتبي");
    QTest::newRow("delete question") << 30 << QStringLiteral("دڵنیایت لە سڕینەوەی ئەم کتێبە؟")
                                     << QStringLiteral("Are you sure you want to delete this book?") << QString();
    QTest::newRow("bookmarks") << 34 << QStringLiteral("نامیلکەکان") << QStringLiteral("Bookmarks")
                               << QStringLiteral("الإشعارات");
    QTest::newRow("notifications tab") << 55 << QStringLiteral("ئاگاداریەکان") << QStringLiteral("Notifications")
                                       << QStringLiteral("الإشعارات");
    QTest::newRow("delete question, second wording")
        << 75 << QStringLiteral("دڵنیایت ئەتەوێ ئەم کتێبە بسڕیتەوە")
        << QStringLiteral("Are you sure you want to delete this book?") << QString();
    QTest::newRow("second pdf, tatweel") << 94 << QStringLiteral("pdf ـی دووەم") << QStringLiteral("Second PDF")
                                         << QStringLiteral("pdf الثاني");
    QTest::newRow("settings tab") << 108 << QStringLiteral("ڕێکخستن") << QStringLiteral("Setting")
                                  << QStringLiteral("الإعدادات");
    QTest::newRow("home tab") << 109 << QStringLiteral("ماڵەوە") << QStringLiteral("Home")
                              << QStringLiteral("الصفحة الرئيسية");
    QTest::newRow("downloaded") << 110 << QStringLiteral("بە سەرکەوتووی دابەزی")
                                << QStringLiteral("Downloaded successfully") << QStringLiteral("تم التنزيل بنجاح");
    QTest::newRow("post not found") << 115 << QStringLiteral("ئەم پۆستە نەدۆزرایەوە")
                                    << QStringLiteral("This post not found!")
                                    << QStringLiteral("لم يتم العثور على هذا المنشور");
    QTest::newRow("book not found") << 116 << QStringLiteral("ئەم کتێبە نەدۆزرایەوە")
                                    << QStringLiteral("This book not found!")
                                    << QStringLiteral("تعذر العثور على هذا الكتاب");
    QTest::newRow("app updated") << 127 << QStringLiteral("بەرنامەکە نوێکراوەتەوە")
                                 << QStringLiteral("This app updated!") << QString();
    QTest::newRow("empty") << 128 << QString() << QString() << QString();
}

void TestLanguageTables::knownRows()
{
    QFETCH(int, row);
    QFETCH(QString, key);
    QFETCH(QString, english);
    QFETCH(QString, arabic);

    const QList<LanguageRow> &rows = languageRows();
    QVERIFY(row <= rows.size());
    const LanguageRow &r = rows.at(row - 1);
    QCOMPARE(r.key, key);
    QCOMPARE(r.english, english);
    if (!arabic.isEmpty() || key.isEmpty())
        QCOMPARE(r.arabic, arabic);
}

void TestLanguageTables::tableShape()
{
    const QList<LanguageRow> &rows = languageRows();
    QVERIFY(rows.size() >= 128); // the original table, then texts the program adds
    QVERIFY(&rows == &languageRows());

    QSet<QString> keys;
    for (const LanguageRow &r : rows) {
        QVERIFY2(!keys.contains(r.key), qPrintable(QStringLiteral("duplicate key: ") + r.key));
        keys.insert(r.key);
        QCOMPARE(r.key, r.key.trimmed());
        if (r.key.isEmpty()) {
            QVERIFY(r.english.isEmpty());
            QVERIFY(r.arabic.isEmpty());
            continue;
        }
        QVERIFY2(!r.english.isEmpty(), qPrintable(r.key));
        QVERIFY2(!r.arabic.isEmpty(), qPrintable(r.key));
        // Kurdish keys use the Kurdish kaf and yeh (U+06A9, U+06CC); Arabic texts use the Arabic
        // ones (U+0643, U+064A) and never the Kurdish ae (U+06D5). A mixed-up letter makes a
        // lookup miss although both words look the same on screen.
        QVERIFY2(!r.key.contains(QChar(0x0643)) && !r.key.contains(QChar(0x064A)), qPrintable(r.key));
        for (char16_t c : {u'\u06A9', u'\u06CC', u'\u06D5'})
            QVERIFY2(!r.arabic.contains(QChar(c)), qPrintable(r.arabic));
    }
}

QTEST_GUILESS_MAIN(TestLanguageTables)
#include "tst_language_tables.moc"
