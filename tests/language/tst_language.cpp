/*
 * Checks the Kurdish, English and Arabic text tables, in which the Kurdish wording is itself the
 * key. The first test fixes the key set that the tables share, and the data-driven one goes from a
 * language code through forCode() to the text shown. The last separates value(), which reports a
 * missing key as an empty optional, from lookup(), which falls back to the key.
 */
#include "core/services/language.h"

#include <QtTest>

// The tables as the program looks texts up in them.
class TestLanguage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void threeTablesShareTheirKeys()
    {
        const QStringList keys = Language::kurdish().keys();
        QVERIFY(keys.size() >= 128); // the original table, then texts the program adds
        // List equality covers length and order as well as content, so one key missing, added or
        // placed differently in either table fails here.
        QCOMPARE(Language::english().keys(), keys);
        QCOMPARE(Language::arabic().keys(), keys);
        for (const QString &key : keys)
            QCOMPARE(Language::kurdish().value(key), std::optional<QString>(key));
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("kurdish returns the key") << "kurdish"
                                                 << "کتێب"
                                                 << "کتێب";
        QTest::newRow("english") << "english"
                                 << "ماڵەوە"
                                 << "Home";
        QTest::newRow("arabic") << "arabic"
                                << "بە سەرکەوتووی دابەزی"
                                << "تم التنزيل بنجاح";
        QTest::newRow("empty key, english") << "english"
                                            << ""
                                            << "";
        QTest::newRow("empty key, arabic") << "arabic"
                                           << ""
                                           << "";
        QTest::newRow("absent key shows itself") << "english"
                                                 << "کوردی سۆرانی"
                                                 << "کوردی سۆرانی";
        QTest::newRow("unexpected code is kurdish") << "french"
                                                    << "ماڵەوە"
                                                    << "ماڵەوە";
    }
    void lookups()
    {
        QFETCH(QString, code);
        QFETCH(QString, key);
        // Compares with the "shown" column of the current row, so a new case needs only a row in
        // lookups_data().
        QTEST(Language::forCode(code).lookup(key), "shown");
    }

    void absentKeyHasNoValue()
    {
        QVERIFY(!Language::english().value(QStringLiteral("نییە")).has_value());
        // The empty key must be present with an empty text. lookup() cannot prove this, since its
        // fallback for an absent empty key would also be an empty string.
        QCOMPARE(Language::english().value(QString()), std::optional<QString>(QString()));
    }
};

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
