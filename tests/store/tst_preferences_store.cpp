#include "core/services/preferences_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestPreferencesStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valuesSurviveReopen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.sqlite"));
        {
            PreferencesStore store(path);
            QVERIFY(store.setString(QStringLiteral("lang"), QStringLiteral("english")));
            QVERIFY(store.setBool(QStringLiteral("pdf"), true));
            QVERIFY(store.setInt(QStringLiteral("user"), 42));
            QVERIFY(store.setString(QStringLiteral("cached_sections"), QStringLiteral("[{\"name\":\"کوردی\"}]")));
            QVERIFY(store.setString(QStringLiteral("empty"), QString()));
            QVERIFY(store.setBool(QStringLiteral("gone"), true));
            QVERIFY(store.remove(QStringLiteral("gone")));
        }
        PreferencesStore store(path);
        QCOMPARE(store.getString(QStringLiteral("lang")), QStringLiteral("english"));
        QCOMPARE(store.getBool(QStringLiteral("pdf")), true);
        QCOMPARE(store.getInt(QStringLiteral("user")), 42);
        QCOMPARE(store.getString(QStringLiteral("cached_sections")), QStringLiteral("[{\"name\":\"کوردی\"}]"));
        QCOMPARE(store.getString(QStringLiteral("empty")), QString(QLatin1String("")));
        QVERIFY(!store.contains(QStringLiteral("gone")));
        QVERIFY(!store.getString(QStringLiteral("never")).has_value());
        // A value is read only as the type it was written with.
        QVERIFY(!store.getBool(QStringLiteral("lang")).has_value());
        QVERIFY(!store.getString(QStringLiteral("user")).has_value());
        QVERIFY(store.movedAsidePath().isEmpty());
    }

    void aCorruptFileIsMovedAsideAndAnEmptyStoreStarts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.sqlite"));
        const QByteArray garbage = QByteArray("this is not a database\n").repeated(200);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        PreferencesStore store(path);
        QVERIFY(!store.movedAsidePath().isEmpty());
        QVERIFY(store.movedAsidePath().startsWith(path + QStringLiteral(".corrupt-")));
        QFile kept(store.movedAsidePath());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), garbage);
        QVERIFY(!store.getString(QStringLiteral("lang")).has_value());
        QVERIFY(store.setString(QStringLiteral("lang"), QStringLiteral("arabic")));
        QCOMPARE(PreferencesStore(path).getString(QStringLiteral("lang")), QStringLiteral("arabic"));
    }
};

QTEST_GUILESS_MAIN(TestPreferencesStore)
#include "tst_preferences_store.moc"
