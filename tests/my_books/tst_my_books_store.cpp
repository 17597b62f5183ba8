/*
 * Checks how the library is kept: one JSON array under a single preference key, newest record
 * first. The tests go from title folding, through reading and writing one record, to the
 * DatabaseHelper operations that read the array, change it and store it again. Many of them put a
 * prepared text under DatabaseHelper::kKey first and compare the raw text afterwards, which shows
 * that a failed operation wrote nothing. The provider's helper and store belong to the TestEnv
 * that init builds, and each task is finished with run() before its result is used.
 */
#include "core/services/preferences_store.h"
#include "core/services/text_fold.h"
#include "features/my_books/my_book_database.h"
#include "features/my_books/my_book_providers.h"
#include "my_books_fixture.h"
#include "support/coro.h"
#include "support/testenv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <optional>
#include <stdexcept>

// Lets a failed QCOMPARE print both models as compact JSON. It is found through the model's type,
// so it has to stay outside the unnamed namespace. The text is allocated by QTest::toString and
// released by QtTest.
char *toString(const MyBookModel &model)
{
    return QTest::toString(QJsonDocument(model.toJson()).toJson(QJsonDocument::Compact));
}

namespace {
// One stored record with every key, in the stored order.
const QByteArray kRecordText =
    R"({"id":4,"bookId":17,"name":"ریاض الصالحین","description":"\"وتە\"\nی پێغەمبەر","imageUrl":"/d/images/17.png",)"
    R"("language":"عەرەبی","pageNumber":350,"volume":1,"isVolume":1,"deepLinkName":"riyad-17","bookType":"کتێب",)"
    R"("isBadini":0,"section_id":8,"section_name":"فەرموودە","author_name":"النووي","translator_name":"",)"
    R"("created_at":"2024-01-31T08:05:00.000Z","last_page":0,"is_read":1,"bookmarks":"[]","file_path":"/d/books/17-1.pdf"})";

// Parsed from the text above, so the two forms cannot drift apart. A QJsonObject does not keep the
// order of the keys, so tests of the stored order compare text instead.
QJsonObject recordJson()
{
    return QJsonDocument::fromJson(kRecordText).object();
}

// The same record written by hand, not read with fromJson; otherwise the reading tests would
// compare the parser with itself.
MyBookModel recordModel()
{
    // Filled by position in the order of the stored keys. A new or moved field needs the same
    // change here and in the record text.
    return {4,
            17,
            QStringLiteral("ریاض الصالحین"),
            QStringLiteral("\"وتە\"\nی پێغەمبەر"),
            QStringLiteral("/d/images/17.png"),
            QStringLiteral("عەرەبی"),
            350,
            1,
            1,
            QStringLiteral("riyad-17"),
            QStringLiteral("کتێب"),
            0,
            8,
            QStringLiteral("فەرموودە"),
            QStringLiteral("النووي"),
            QString(),
            QDateTime(QDate(2024, 1, 31), QTime(8, 5), Qt::UTC),
            0,
            1,
            QStringLiteral("[]"),
            QStringLiteral("/d/books/17-1.pdf")};
}

// Works on its own copy, so the caller's record is untouched. It can add or replace keys but not
// take one out; tests for an absent key call remove themselves.
QJsonObject with(QJsonObject json, const QJsonObject &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

// A library text of records with these ids, newest first.
QString libraryOf(const QList<int> &ids)
{
    // Goes around createBook, which assigns ids itself, so a library can have ids in any order,
    // such as 5, 9, 2.
    QList<MyBookModel> models;
    for (int id : ids) {
        MyBookModel model = MyBookEntityToModel::toModel(*makeBook(100 + id, QStringLiteral("کتێبی %1").arg(id)));
        model.id = id;
        models.append(model);
    }
    return MyBookModel::listToJsonText(models);
}

// The marker makes an absent key differ visibly from an empty text in a failed comparison.
QString stored()
{
    return preferencesProvider()->getString(DatabaseHelper::kKey).value_or(QStringLiteral("<absent>"));
}
} // namespace

// Each test function and data row gets a new environment, so ids start again from an empty library
// unless the test stores one first.
class TestMyBooksStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env.emplace(); }
    void cleanup() { m_env.reset(); }

    // Each row has a title as stored, a key as typed and whether the key is found. Arabic and
    // Kurdish spellings of one letter must match in either direction, because title and key are
    // folded alike.
    void titleFolding_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("found");
        // The title has the Kurdish yeh and the key the Arabic one. Both fold to the same letter.
        QTest::newRow("Arabic yeh finds Kurdish yeh") << "ریاض الصالحین"
                                                      << "رياض" << true;
        QTest::newRow("alef maksura") << "فتاوى ابن تيمية"
                                      << "فتاوی" << true;
        QTest::newRow("ێ is folded to ی") << "ژیانی پێغەمبەر"
                                          << "پیغەمبەر" << true;
        QTest::newRow("Arabic kaf finds Kurdish kaf") << "كتاب التوحيد"
                                                      << "کتاب" << true;
        QTest::newRow("teh marbuta and heh") << "سيرة النبي"
                                             << "سیره" << true;
        QTest::newRow("ە and ه") << "نامیلکە"
                                 << "نامیلكه" << true;
        QTest::newRow("heh doachashmee") << "ھەولێر"
                                         << "هەولێر" << true;
        QTest::newRow("hamza above") << "أحكام الصلاة"
                                     << "احکام" << true;
        QTest::newRow("hamza below") << "إسلام"
                                     << "اسلام" << true;
        QTest::newRow("madda") << "آداب"
                               << "اداب" << true;
        QTest::newRow("wasla") << "ٱلرحمن"
                               << "الرحمن" << true;
        QTest::newRow("waw with hamza and ۆ") << "مؤمن"
                                              << "مومن" << true;
        QTest::newRow("ۆ") << "خۆشەویستی"
                           << "خوشەویستی" << true;
        QTest::newRow("ڕ and ڵ") << "ڕێگای گوڵ"
                                 << "ریگای گول" << true;
        // Vowel marks are dropped, not replaced, so the bare letters of the key become neighbours
        // in the title.
        QTest::newRow("harakat in the title") << "الْقُرْآنُ الكريم"
                                              << "القران" << true;
        QTest::newRow("harakat in the key") << "القرآن"
                                            << "القُرآن" << true;
        QTest::newRow("superscript alef") << "الرحمٰن"
                                          << "الرحمن" << true;
        QTest::newRow("tatweel") << "مـحـمـد"
                                 << "محمد" << true;
        // Digits of both Arabic sets become 0 to 9, so a title with "٣" is found by "3" and one
        // with "12" by "١٢".
        QTest::newRow("Arabic-Indic digits") << "بەرگی ٣"
                                             << "3" << true;
        QTest::newRow("Extended Arabic-Indic digits") << "۱۲ وانە"
                                                      << "12" << true;
        QTest::newRow("digits in the key") << "12 وانە"
                                           << "١٢" << true;
        // The zero-width joiners are dropped as well; left in, they would split a word invisibly
        // and the key would not match.
        QTest::newRow("ZWNJ") << "می‌خواهم"
                              << "میخواهم" << true;
        QTest::newRow("ZWJ") << "لا‍ی"
                             << "لای" << true;
        QTest::newRow("exact substring") << "Riyad as-Salihin"
                                         << "Riyad" << true;
        // Folding leaves Latin case alone, so "riyad" does not find "Riyad".
        QTest::newRow("Latin stays case-sensitive") << "Riyad as-Salihin"
                                                    << "riyad" << false;
        QTest::newRow("other words") << "فیقهی ئیسلامی"
                                     << "عقیدە" << false;
        // Only spellings of the same letter are joined. The two words differ by a real letter and
        // must stay apart.
        QTest::newRow("ی does not stand for ا") << "کتێب"
                                                << "کتاب" << false;
    }
    void titleFolding()
    {
        QFETCH(QString, title);
        QFETCH(QString, key);
        // contains folds both arguments itself, so callers can pass the text as typed.
        QTEST(TextFold::contains(title, key), "found");
        // Checks the letter groups at once: four yehs, two kafs, four hehs, four alefs, two waws,
        // then reh, lam and the digits. Each group collapses to one letter, so "أإآٱ" gives
        // "اااا".
        QCOMPARE(TextFold::fold(QStringLiteral("يىیێ كک ةهھە أإآٱ ؤۆ ڕ ڵ ٠٩۰۹")),
                 QStringLiteral("یییی کک هههه اااا وو ر ل 0909"));
        QCOMPARE(TextFold::fold(QStringLiteral("Aa")), QStringLiteral("Aa"));
    }

    void readingARecord_data()
    {
        // The changes are laid over the complete record, so a row states just what differs, both
        // in the JSON and in the expected model.
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<MyBookModel>("expected");
        const MyBookModel model = recordModel();
        // Applies a change to a copy of the model and leaves the shared original as it was for the
        // next row.
        auto changed = [&](auto change) {
            MyBookModel m = model;
            change(m);
            return m;
        };
        QTest::newRow("as written") << QJsonObject{} << model;
        // Fractions are cut off toward zero. The volume of 1.9 becomes 1, which the record already
        // has, so it does not appear among the changed fields.
        QTest::newRow("2.0 reads as 2, 1.9 as 1, -1.5 as -1")
            << QJsonObject{{"isVolume", 2.0}, {"volume", 1.9}, {"last_page", -1.5}} << changed([](MyBookModel &m) {
                   m.isVolume = 2;
                   m.lastPage = -1;
               });
        QTest::newRow("deepLinkName null")
            << QJsonObject{{"deepLinkName", QJsonValue()}} << changed([](MyBookModel &m) { m.deepLinkName.reset(); });
        // Without a Z or an offset the time is taken as local, so the expected date has no UTC
        // argument.
        QTest::newRow("local time") << QJsonObject{{"created_at", "2024-01-31T08:05:00.000"}}
                                    << changed([](MyBookModel &m) {
                                           m.createdAt = QDateTime(QDate(2024, 1, 31), QTime(8, 5));
                                       });
        QTest::newRow("space and no fraction")
            << QJsonObject{{"created_at", "2024-01-31 08:05:00"}}
            << changed([](MyBookModel &m) { m.createdAt = QDateTime(QDate(2024, 1, 31), QTime(8, 5)); });
        // Six digits after the point are accepted as well as three, and the result equals the
        // record as written.
        QTest::newRow("microseconds, as the service writes")
            << QJsonObject{{"created_at", "2024-01-31T08:05:00.000000Z"}} << model;
        // 11:05 at +03:00 is the same moment as 08:05 UTC, and the model holds it in UTC.
        QTest::newRow("an offset is kept in UTC") << QJsonObject{{"created_at", "2024-01-31T11:05:00+03:00"}} << model;
    }
    void readingARecord()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(MyBookModel, expected);
        const MyBookModel read = MyBookModel::fromJson(with(recordJson(), changes));
        QCOMPARE(read, expected);
        // Comparing two QDateTime values compares moments, which would miss a local time read as
        // UTC on a machine whose zone is UTC. The time specification is therefore checked
        // separately.
        QCOMPARE(read.createdAt.timeSpec(), expected.createdAt.timeSpec());
        // Written back and read again, every field is the same.
        QCOMPARE(MyBookModel::fromJson(QJsonDocument::fromJson(read.toJsonText().toUtf8()).object()), read);
        QCOMPARE(MyBookModel::fromJson(read.toJson()), read);
    }

    void anAbsentDeepLinkNameReadsAsNone()
    {
        QJsonObject json = recordJson();
        // Null and absent both give no value. The other keys of the record have no such freedom.
        json.remove("deepLinkName");
        QVERIFY(!MyBookModel::fromJson(json).deepLinkName);
    }

    void theStoredTextKeepsItsForm()
    {
        // An exact comparison of text, which fixes the order of the keys and the escaping as well
        // as the values.
        QCOMPARE(recordModel().toJsonText(), QString::fromUtf8(kRecordText));
        MyBookModel local = recordModel();
        local.deepLinkName.reset();
        // A local time is written without the Z, and 7 milliseconds are padded to .007.
        local.createdAt = QDateTime(QDate(2024, 1, 5), QTime(23, 59, 58, 7));
        const QByteArray text = local.toJsonText().toUtf8();
        QVERIFY2(text.contains(R"("deepLinkName":null,)"), text.constData());
        QVERIFY2(text.contains(R"("created_at":"2024-01-05T23:59:58.007",)"), text.constData());
        // The record keeps its 21 keys even when deepLinkName has no value, because null is
        // written out.
        QCOMPARE(QJsonDocument::fromJson(text).object().size(), 21);
    }

    void aRecordWithAMissingOrMistypedKeyIsRefused_data()
    {
        QTest::addColumn<QJsonObject>("json");
        const QJsonObject record = recordJson();
        // Gives two rows for each of the 20 required keys, one without the key and one with null,
        // so a newly added required key is covered without a new row.
        for (const QString &key : record.keys()) {
            // Skipped because both forms are valid for this key. A value of another type is still
            // refused, as a row below shows.
            if (key == "deepLinkName")
                continue;
            QJsonObject missing = record;
            missing.remove(key);
            QTest::addRow("without %s", qPrintable(key)) << missing;
            QTest::addRow("%s null", qPrintable(key)) << with(record, {{key, QJsonValue()}});
        }
        // Values are not converted between types: the text "4" is no number and true is not 1.
        QTest::newRow("id as text") << with(record, {{"id", "4"}});
        QTest::newRow("name as number") << with(record, {{"name", 5}});
        QTest::newRow("is_read as true") << with(record, {{"is_read", true}});
        QTest::newRow("deepLinkName as number") << with(record, {{"deepLinkName", 3}});
        QTest::newRow("created_at not a date") << with(record, {{"created_at", "yesterday"}});
        // Has the right form but names a day that does not exist, so the form alone must not be
        // enough.
        QTest::newRow("created_at 31 February") << with(record, {{"created_at", "2024-02-31T08:00:00"}});
    }
    void aRecordWithAMissingOrMistypedKeyIsRefused()
    {
        QFETCH(QJsonObject, json);
        // The exception type matters, since the tests of a damaged library expect the same one
        // from the store's operations.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, MyBookModel::fromJson(json));
    }

    void anEmptyLibraryGivesIdOne_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::newRow("absent") << std::optional<QString>();
        QTest::newRow("[]") << std::optional<QString>(QStringLiteral("[]"));
    }
    void anEmptyLibraryGivesIdOne()
    {
        QFETCH(std::optional<QString>, text);
        if (text)
            preferencesProvider()->setString(DatabaseHelper::kKey, *text);
        // A key that was never written and an empty array both count as an empty library; neither
        // is an error.
        DatabaseHelper *db = databaseProvider();
        QVERIFY(run(db->getBooks()).isEmpty());
        const MyBookPtr book = makeBook(7, QStringLiteral("تەفسیر"));
        // The result is not the new id. It is 1 in the next test as well, where the record gets id
        // 6.
        QCOMPARE(run(db->createBook(book)), 1);
        // The id is written into the caller's own record, which saves reading the library again to
        // learn it.
        QCOMPARE(book->id, 1);
        QCOMPARE(idsOf(run(db->getBooks())), QList<int>{1});
    }

    void aNewRecordTakesTheFirstIdPlusOneAndGoesFirst()
    {
        // The first id is 5, so the new record gets 6. The larger 9 further down does not matter.
        preferencesProvider()->setString(DatabaseHelper::kKey, libraryOf({5, 9, 2}));
        DatabaseHelper *db = databaseProvider();
        const MyBookPtr book = makeBook(7, QStringLiteral("تەفسیر"));
        QCOMPARE(run(db->createBook(book)), 1);
        QCOMPARE(book->id, 6); // the first record's id plus one, not the largest plus one
        QCOMPARE(idsOf(run(db->getBooks())), (QList<int>{6, 5, 9, 2}));
    }

    // An id can come back after a deletion: with 3 gone the first id is 2, and the next record
    // becomes 3 again. An id kept across a deletion may therefore name another book.
    void deletingTheNewestFreesItsId()
    {
        preferencesProvider()->setString(DatabaseHelper::kKey, libraryOf({3, 2, 1}));
        DatabaseHelper *db = databaseProvider();
        QCOMPARE(run(db->deleteBook(3)), 1);
        QCOMPARE(idsOf(run(db->getBooks())), (QList<int>{2, 1}));
        const MyBookPtr book = makeBook(7, QStringLiteral("تەفسیر"));
        run(db->createBook(book));
        QCOMPARE(book->id, 3);
    }

    void findingVolumes()
    {
        DatabaseHelper *db = databaseProvider();
        // The three records get ids 1, 2 and 3. Book 40 is stored with volumes 0 and 2 but not 1.
        run(db->createBook(makeBook(40, QStringLiteral("قاموس"), 0, 1)));
        run(db->createBook(makeBook(41, QStringLiteral("فیقه"))));
        run(db->createBook(makeBook(40, QStringLiteral("قاموس"), 2, 1)));
        // Two records have book id 40. The search starts at the newest, so volume 2 with id 3 is
        // returned.
        const MyBookPtr newest = run(db->getABooks(40));
        QVERIFY(newest);
        QCOMPARE(newest->volume, 2);
        QCOMPARE(newest->id, 3);
        // No match gives a null pointer, not an exception, so callers have to test for it.
        QVERIFY(!run(db->getABooks(99)));
        QVERIFY(run(db->checkBook(40, 0)));
        QVERIFY(!run(db->checkBook(40, 1)));
        QVERIFY(run(db->checkBook(40, 2)));
        // Volume 2 exists for book 40 alone. Book id and volume must match in the same record.
        QVERIFY(!run(db->checkBook(41, 2)));
    }

    void updateStoresTheGivenRecordInPlace()
    {
        preferencesProvider()->setString(DatabaseHelper::kKey, libraryOf({3, 2, 1}));
        DatabaseHelper *db = databaseProvider();
        // The middle record, with id 2. A middle place shows that an update neither moves the
        // record to the front nor to the end.
        MyBookPtr second = run(db->getBooks()).at(1);
        second->isRead = 1;
        second->name = QStringLiteral("نوێ");
        QCOMPARE(run(db->updateBook(2, second)), 1);
        const QList<MyBookPtr> after = run(db->getBooks());
        QCOMPARE(idsOf(after), (QList<int>{3, 2, 1}));
        // Compared as models, because the library holds a new object after an update and the
        // pointers would differ.
        QCOMPARE(MyBookEntityToModel::toModel(*after[1]), MyBookEntityToModel::toModel(*second));
    }

    // Changing and deleting treat an unknown id as an error and throw, while looking up an unknown
    // book gives null.
    void anUnknownIdFailsAndWritesNothing()
    {
        const QString library = libraryOf({3, 2, 1});
        preferencesProvider()->setString(DatabaseHelper::kKey, library);
        DatabaseHelper *db = databaseProvider();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run(db->updateBook(7, makeBook(1, "x"))));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run(db->deleteBook(7)));
        // Compares the whole text, so even writing back an equal library in another form would be
        // noticed.
        QCOMPARE(stored(), library);
    }

    // The lists hand out the library's records, shared until a record changes; one record asked
    // for is the caller's own.
    void listsShareRecordsUntilTheyChange()
    {
        DatabaseHelper *db = databaseProvider();
        run(db->createBook(makeBook(40, QStringLiteral("قاموس"))));
        run(db->createBook(makeBook(41, QStringLiteral("فیقه"))));
        // The oldest record, with id 1, is last in the list and is the one changed below. The
        // newest serves as the unchanged one.
        const MyBookPtr listed = run(db->getBooks()).last();
        const MyBookPtr other = run(db->getBooks()).first();
        // MyBookPtr compares addresses, so this requires the same object, not merely equal
        // contents.
        QCOMPARE(run(db->getBooks()).last(), listed);
        QCOMPARE(run(db->getBooksFilter({QStringLiteral("قا")})).first(), listed);

        const MyBookPtr own = run(db->getABooks(listed->bookId));
        // A separate copy lets a caller edit it without changing what lists already show.
        QVERIFY(own != listed);
        own->isRead = 1;
        QCOMPARE(listed->isRead, 0);
        run(db->updateBook(own->id, own));
        const QList<MyBookPtr> after = run(db->getBooks());
        // The library took in a copy: later edits of own would not reach it until the next update.
        QVERIFY(after.last() != listed && after.last() != own);
        QCOMPARE(after.last()->isRead, 1);
        QCOMPARE(listed->isRead, 0);    // what a list handed out before stays as it was
        QCOMPARE(after.first(), other); // an unchanged record stays shared
    }

    void filtering_data()
    {
        // A filter is written by position: key, Badini, books, booklets, read, unread. Conditions
        // that are set must hold together.
        QTest::addColumn<MyBooksFilterParams>("filter");
        QTest::addColumn<QStringList>("names");
        // The library below, newest first: name, type, Badini, read.
        QTest::newRow("neutral") << MyBooksFilterParams{}
                                 << QStringList{"Tafsir", "رياض", "نامیلکەی نوێژ", "ژیانی پێغەمبەر", "گۆڤار"};
        QTest::newRow("key") << MyBooksFilterParams{"ژیان"} << QStringList{"ژیانی پێغەمبەر"};
        QTest::newRow("folded key") << MyBooksFilterParams{"ریاض"} << QStringList{"رياض"};
        QTest::newRow("Latin key, same case") << MyBooksFilterParams{"Taf"} << QStringList{"Tafsir"};
        QTest::newRow("Latin key, other case") << MyBooksFilterParams{"taf"} << QStringList{};
        QTest::newRow("author and description are not searched") << MyBooksFilterParams{"مەلا ئەحمەد"} << QStringList{};
        QTest::newRow("Badini") << MyBooksFilterParams{"", true} << QStringList{"رياض", "ژیانی پێغەمبەر"};
        QTest::newRow("books") << MyBooksFilterParams{"", false, true}
                               << QStringList{"Tafsir", "رياض", "ژیانی پێغەمبەر"};
        QTest::newRow("booklets") << MyBooksFilterParams{"", false, false, true} << QStringList{"نامیلکەی نوێژ"};
        // A record has one type, so asking for both gives nothing, not the union.
        QTest::newRow("books and booklets") << MyBooksFilterParams{"", false, true, true} << QStringList{};
        QTest::newRow("read") << MyBooksFilterParams{"", false, false, false, true}
                              << QStringList{"رياض", "نامیلکەی نوێژ"};
        QTest::newRow("unread") << MyBooksFilterParams{"", false, false, false, false, true}
                                << QStringList{"Tafsir", "ژیانی پێغەمبەر", "گۆڤار"};
        QTest::newRow("read and unread") << MyBooksFilterParams{"", false, false, false, true, true} << QStringList{};
        // Two Badini titles contain the letter after folding, but "رياض" is already read, so one
        // record is left.
        QTest::newRow("key, Badini and unread")
            << MyBooksFilterParams{"ی", true, false, false, false, true} << QStringList{"ژیانی پێغەمبەر"};
    }
    void filtering()
    {
        QFETCH(MyBooksFilterParams, filter);
        QFETCH(QStringList, names);
        DatabaseHelper *db = databaseProvider();
        // Holds just the fields the filters look at; the rest comes from makeBook.
        struct Row {
            const char *name;
            const char *type;
            int badini;
            int read;
        };
        // Created oldest first; "گۆڤار" is a type the filters do not know.
        const QList<Row> rows{{"گۆڤار", "گۆڤار", 0, 0},
                              {"ژیانی پێغەمبەر", "کتێب", 1, 0},
                              {"نامیلکەی نوێژ", "نامیلکە", 0, 1},
                              {"رياض", "کتێب", 1, 1},
                              {"Tafsir", "کتێب", 0, 0}};
        // Each new record goes to the front, so the expected names run in the opposite order to
        // these rows.
        int bookId = 1;
        for (const Row &row : rows) {
            MyBookPtr book = makeBook(bookId++, QString::fromUtf8(row.name));
            book->bookType = QString::fromUtf8(row.type);
            book->isBadini = row.badini;
            book->isRead = row.read;
            run(db->createBook(book));
        }
        QCOMPARE(namesOf(run(db->getBooksFilter(filter))), names);
        // Ties anyFilter to equality with the neutral filter, so a new field has to be considered
        // in both.
        QCOMPARE(filter.anyFilter(), filter != MyBooksFilterParams{});
    }

    // Typing and deleting letter by letter, with boxes ticked between, finds what one look at the
    // whole library finds; and a changed title is looked at anew.
    void aKeyTypedLetterByLetterFindsWhatAWholeSearchFinds()
    {
        DatabaseHelper *db = databaseProvider();
        const QStringList titles{"قاموس", "القاموس المحيط", "كتاب الزكاة", "کتێبی زەکات", "قورئان", "Tafsir"};
        int bookId = 1;
        for (const QString &title : titles) {
            MyBookPtr book = makeBook(bookId, title);
            // Odd book ids are read and even ones unread. "قاموس" and "قورئان" are read while
            // "القاموس المحيط" is not, so the read box makes a difference for the key "ق".
            book->isRead = bookId++ % 2;
            run(db->createBook(book));
        }
        // The reference result: each title is folded and tested anew, with nothing carried over
        // from an earlier search.
        const auto wholeSearch = [&](const MyBooksFilterParams &filter) {
            QStringList names;
            for (const MyBookPtr &book : run(db->getBooks())) {
                const MyBookModel model = MyBookEntityToModel::toModel(*book);
                if (DatabaseHelper::passes(model, TextFold::fold(model.name), filter))
                    names << book->name;
            }
            return names;
        };
        // The order is part of the test. Keys grow, shrink and jump to other letters, "ك" and "ک"
        // change places, and a box comes and goes, so a result wrongly built on the previous one
        // would show up.
        const QList<MyBooksFilterParams> typed{{"ق"},
                                               {"قا"},
                                               {"قام"},
                                               {"قا"},
                                               {"ق"},
                                               {"ك"},
                                               {"كت"},
                                               {"کت"},
                                               {"کتێ"},
                                               {"کت"},
                                               {"", false, false, false, true},
                                               {"ق", false, false, false, true},
                                               {"قو", false, false, false, true},
                                               {"ق"},
                                               {"ز"},
                                               {"زك"},
                                               {"زکا"},
                                               {"T"},
                                               {"Ta"}};
        for (const MyBooksFilterParams &filter : typed)
            QCOMPARE(namesOf(run(db->getBooksFilter(filter))), wholeSearch(filter));

        // Looked up by book id 5. The object is a copy, so the library does not know the new title
        // before updateBook.
        MyBookPtr renamed = run(db->getABooks(5)); // "قورئان"
        renamed->name = QStringLiteral("قاموسی قورئان");
        run(db->updateBook(renamed->id, renamed));
        // The renamed record did not match this key before. It comes first because it is the
        // newest of the three and an update keeps its place.
        QCOMPARE(namesOf(run(db->getBooksFilter({"قام"}))), (QStringList{"قاموسی قورئان", "القاموس المحيط", "قاموس"}));
    }

    void filterParams()
    {
        const MyBooksFilterParams current{"قاموس", true, false, false, true, false};
        const MyBooksFilterParams other{"other", false, true, true, false, true};
        // Takes the key of the object it is called on and the five flags of its argument. The
        // flags are opposites here, so one left behind would be seen.
        QCOMPARE(current.copyWithExceptKey(other), (MyBooksFilterParams{"قاموس", false, true, true, false, true}));
        QVERIFY(!MyBooksFilterParams{}.anyFilter());
        // A key alone counts as a filter, just as a single flag does.
        QVERIFY(MyBooksFilterParams{"a"}.anyFilter());
        QVERIFY((MyBooksFilterParams{"", false, false, false, false, true}.anyFilter()));
    }

    void anUnreadableLibraryFailsEveryOperationAndWritesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QString mistyped = QString::fromUtf8(kRecordText);
        // Turns the number into a text and leaves everything else valid, so just the type check
        // can refuse it.
        mistyped.replace(R"("id":4)", R"("id":"4")");
        QString missing = QString::fromUtf8(kRecordText);
        // Removes the comma together with the key; otherwise the text would fail as JSON and not
        // for its absent key.
        missing.replace(R"("bookmarks":"[]",)", "");
        QTest::newRow("not JSON") << "[{\"id\":";
        QTest::newRow("not an array") << "{\"id\":1}";
        // The first record is good. One bad element makes the whole library unreadable instead of
        // being skipped, since a later write would lose it for good.
        QTest::newRow("an element that is not an object") << "[" + QString::fromUtf8(kRecordText) + ",7]";
        QTest::newRow("a mistyped key") << "[" + mistyped + "]";
        QTest::newRow("a missing key") << "[" + QString::fromUtf8(kRecordText) + "," + missing + "]";
    }
    void anUnreadableLibraryFailsEveryOperationAndWritesNothing()
    {
        QFETCH(QString, text);
        preferencesProvider()->setString(DatabaseHelper::kKey, text);
        DatabaseHelper *db = databaseProvider();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run(db->getBooks()));
        // Book 17 is the readable record in several rows, and the lookup must still fail instead
        // of returning it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run(db->getABooks(17)));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run(db->checkBook(17, 1)));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run(db->getBooksFilter({"ریاض"})));
        const MyBookPtr book = makeBook(1, QStringLiteral("قاموس"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run(db->createBook(book)));
        // The id of a record not yet stored. A failed create must not assign one, or the caller
        // would take the book for saved.
        QCOMPARE(book->id, -1);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run(db->updateBook(4, book)));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run(db->deleteBook(4)));
        // The damaged text stays exactly as it was, so its contents can still be recovered.
        QCOMPARE(stored(), text);
    }

    void fiftyConcurrentCreatesKeepEveryRecord()
    {
        DatabaseHelper *db = databaseProvider();
        QList<MyBookPtr> books;
        // QCoro tasks start when they are called, so all fifty creates are under way before the
        // first is awaited.
        std::vector<QCoro::Task<int>> pending;
        for (int i = 0; i < 50; ++i) {
            books.append(makeBook(1000 + i, QStringLiteral("بەرگ %1").arg(i)));
            // The new id depends on the first record in the library. Two creates that both read it
            // before either had written would take the same id, and one would overwrite the other.
            pending.push_back(db->createBook(books.last()));
        }
        for (QCoro::Task<int> &task : pending)
            QCOMPARE(run(std::move(task)), 1);
        // A set drops duplicates, so fifty entries mean fifty different ids.
        QSet<int> ids;
        for (const MyBookPtr &book : books)
            ids.insert(book->id);
        QCOMPARE(ids.size(), 50);
        const QList<MyBookPtr> library = run(db->getBooks());
        QCOMPARE(library.size(), 50);
        const QList<int> storedIds = idsOf(library);
        // Compared as sets, because the order in which the creates finish is not part of the
        // promise.
        QCOMPARE(QSet<int>(storedIds.cbegin(), storedIds.cend()), ids);
    }

    void theLibrarySurvivesARestartAndSeesOutsideWrites()
    {
        DatabaseHelper *db = databaseProvider();
        // The names contain quotation marks and a line break, which have to survive escaping on
        // the way to the file and back.
        for (int i = 0; i < 3; ++i)
            run(db->createBook(makeBook(i, QStringLiteral("کتێبی \"%1\"\n").arg(i))));
        // Kept as models, since records from two helpers are different objects and can be compared
        // by value only.
        QList<MyBookModel> before;
        for (const MyBookPtr &book : run(db->getBooks()))
            before.append(MyBookEntityToModel::toModel(*book));
        const QString file = preferencesProvider()->path();

        // A second store on the same file knows nothing of the first one's memory, so what it
        // finds must have reached the disk.
        PreferencesStore reopened(file + QStringLiteral(""));
        // Declared after the store it points to and therefore destroyed before it.
        DatabaseHelper again(&reopened);
        QList<MyBookModel> after;
        for (const MyBookPtr &book : run(again.getBooks()))
            after.append(MyBookEntityToModel::toModel(*book));
        QCOMPARE(after, before);

        // Whoever else writes the key (an older version, a repair) is read afresh.
        reopened.setString(DatabaseHelper::kKey, libraryOf({8}));
        QCOMPARE(idsOf(run(again.getBooks())), QList<int>{8});
    }

private:
    // Built in init and destroyed in cleanup, so no test sees the preferences of the one before.
    std::optional<TestEnv> m_env;
};

// Nothing here needs a window or the clipboard, so a core application is enough and the tests run
// without a display.
QTEST_GUILESS_MAIN(TestMyBooksStore)
#include "tst_my_books_store.moc"
