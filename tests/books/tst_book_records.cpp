// The book's JSON form: reading, writing back, the conversions and value equality.
#include "features/books/book_records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {
// The ids 4 and 9 match `author_id` and `translator_id` in fullBook(), so the nested people and
// the plain id keys describe the same book.
const QJsonObject kAuthor{{"id", 4}, {"name", "مەلا ئەحمەد"}};
const QJsonObject kTranslator{{"id", 9}, {"name", "Ahmad"}};
// The ids run 31, 30, 32, neither rising nor falling, so a reader or writer that sorted the
// volumes would change the result and be noticed.
const QJsonArray kLinks{QJsonObject{{"id", 31}, {"link", "https://example.org/files/31.pdf"}},
                        QJsonObject{{"id", 30}, {"link", "https://example.org/files/30.pdf"}},
                        QJsonObject{{"id", 32}, {"link", "https://example.org/files/32.pdf"}}};

// A book with every key, as the service writes it.
QJsonObject fullBook()
{
    // The values are already in the form the writer gives: whole numbers, and a UTC time with
    // three fraction digits. That lets the same object serve as input and as expected output. The
    // quotes, the line break and the non-Latin letters also send the cached text through escaping
    // and UTF-8.
    return {{"id", 12},
            {"name", "ژیانی پێغەمبەر ﷺ"},
            {"description", "دەربارەی \"ژیان\"\nبەشی یەکەم"},
            {"downloadNumber", 120},
            {"onlineViews", 7},
            {"imageUrl", "https://example.org/covers/12.png"},
            {"language", "کوردی"},
            {"pageNumber", 230},
            {"deepLinkName", "zhiani-12"},
            {"bookType", "کتێب"},
            {"pinned", 1},
            {"isBadini", 0},
            {"section_id", 3},
            {"author_id", 4},
            {"translator_id", 9},
            {"created_at", "2024-03-05T09:07:00.000Z"},
            {"author", kAuthor},
            {"translator", kTranslator},
            {"links", kLinks}};
}

// Works on its own copy, so the caller's object stays as it was. A key already there is replaced,
// a new one is added. A null value leaves the key in place holding null, which is a different case
// from without().
QJsonObject with(QJsonObject json, const QJsonObject &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

QJsonObject without(QJsonObject json, const QString &key)
{
    json.remove(key);
    return json;
}

// Goes the whole way: JSON to model, model to entity, then back to model and JSON. A field dropped
// by either conversion shows up as a difference. A book that can't be read throws from fromJson
// before any entity exists.
QJsonObject roundTrip(const QJsonObject &json)
{
    const BookEntityPtr entity = BookModelToEntity::toEntity(BookModel::fromJson(json));
    return BookEntityToModel::toModel(*entity).toJson();
}
} // namespace

class TestBookRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // What is read comes back through entity and model with the same keys and values.
    void readAndWrittenBack_data()
    {
        // QtTest runs readAndWrittenBack() once for each row added here; the column names must
        // match those given to QFETCH.
        QTest::addColumn<QJsonObject>("read");
        QTest::addColumn<QJsonObject>("written");
        const QJsonObject full = fullBook();
        const QJsonValue null(QJsonValue::Null);
        QTest::newRow("every key") << full << full;
        QTest::newRow("no volumes") << with(full, {{"links", QJsonArray{}}}) << with(full, {{"links", QJsonArray{}}});
        QTest::newRow("id 12.0") << with(full, {{"id", 12.0}}) << full;
        // Fractions are cut, not rounded: 120.9 gives 120, where rounding would give 121.
        QTest::newRow("fractions cut") << with(full, {{"downloadNumber", 120.9}, {"pageNumber", 230.2}}) << full;
        QTest::newRow("author null") << with(full, {{"author", null}}) << with(full, {{"author", null}});
        // An absent optional key is written back as null, so the output has the full set of keys
        // even when the input did not.
        QTest::newRow("author absent") << without(full, "author") << with(full, {{"author", null}});
        QTest::newRow("deepLinkName absent") << without(full, "deepLinkName") << with(full, {{"deepLinkName", null}});
        QTest::newRow("optional ids null") << with(full, {{"author_id", null}, {"translator_id", null}})
                                           << with(full, {{"author_id", null}, {"translator_id", null}});
        // QDateTime holds milliseconds only, so the last three digits of .123456 survive only if
        // they are carried besides the date and time.
        QTest::newRow("six fraction digits kept") << with(full, {{"created_at", "2024-03-05T09:07:00.123456Z"}})
                                                  << with(full, {{"created_at", "2024-03-05T09:07:00.123456Z"}});
        // The number of digits counts too: six zeros must not shrink to the three that a plain
        // millisecond time is written with.
        QTest::newRow("six zeros kept") << with(full, {{"created_at", "2024-03-05T09:07:00.000000Z"}})
                                        << with(full, {{"created_at", "2024-03-05T09:07:00.000000Z"}});
        // Digits after the sixth are dropped without rounding: .123456789 becomes .123456, not
        // .123457.
        QTest::newRow("nine digits, six kept") << with(full, {{"created_at", "2024-03-05T09:07:00.123456789Z"}})
                                               << with(full, {{"created_at", "2024-03-05T09:07:00.123456Z"}});
        // 12:37 at +03:30 is 09:07 in UTC; the fraction .250 is untouched by the shift.
        QTest::newRow("an offset becomes UTC") << with(full, {{"created_at", "2024-03-05T12:37:00.250+03:30"}})
                                               << with(full, {{"created_at", "2024-03-05T09:07:00.250Z"}});
        // The text gains a .000 fraction but no "Z". Hours are not shifted, so the row gives the
        // same result in whatever time zone the test runs.
        QTest::newRow("no zone stays local") << with(full, {{"created_at", "2024-03-05T09:07:00"}})
                                             << with(full, {{"created_at", "2024-03-05T09:07:00.000"}});
        QTest::newRow("date alone") << with(full, {{"created_at", "2024-03-05"}})
                                    << with(full, {{"created_at", "2024-03-05T00:00:00.000"}});
        // "Id" differs from "id" only in case and holds a text; keys are matched exactly, so it
        // neither replaces the id nor raises an error.
        QTest::newRow("unknown keys left alone")
            << with(full, {{"a_new_key", 1}, {"zzz", "x"}, {"Id", "text"}, {"authorName", QJsonValue::Null}}) << full;
    }
    void readAndWrittenBack()
    {
        QFETCH(QJsonObject, read);
        QFETCH(QJsonObject, written);
        QCOMPARE(roundTrip(read), written);
        // The written form is stable: reading and writing it once more changes nothing, even for
        // rows where the first pass altered the input.
        QCOMPARE(BookModel::fromJson(written).toJson(), written);
        // The caches' text keeps the same values.
        QCOMPARE(
            QJsonDocument::fromJson(BookModel::listToJsonText({BookModel::fromJson(read)})).array().at(0).toObject(),
            written);
        // A list of books is read straight into entities: the same values.
        const QList<BookEntityPtr> entities = booksFromJson(QJsonArray{read, read});
        QCOMPARE(entities.size(), 2);
        // The second entity is compared, which shows that the entries after the first are read in
        // full as well.
        QCOMPARE(BookEntityToModel::toModel(*entities[1]), BookModel::fromJson(read));
    }

    void theZoneKindIsKept()
    {
        QCOMPARE(BookModel::fromJson(fullBook()).createdAt.timeSpec(), Qt::UTC);
        const BookModel local = BookModel::fromJson(with(fullBook(), {{"created_at", "2024-03-05T09:07:00"}}));
        QCOMPARE(local.createdAt.timeSpec(), Qt::LocalTime);
        QCOMPARE(local.createdAt.time(), QTime(9, 7));
    }

    void aBadBookIsRefused_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("error"); // the error's text, where the row decides it
        const QJsonObject full = fullBook();
        // These 14 keys are required and may not be null. The other five, `deepLinkName`,
        // `author_id`, `translator_id`, `author` and `translator`, are optional and so have no
        // rows here.
        for (const char *key : {"id", "name", "description", "downloadNumber", "onlineViews", "imageUrl", "language",
                                "pageNumber", "bookType", "pinned", "isBadini", "section_id", "created_at", "links"}) {
            QTest::addRow("without %s", key)
                << without(full, key) << QStringLiteral("book: \"%1\" is missing").arg(key);
            QTest::addRow("%s null", key)
                << with(full, {{key, QJsonValue::Null}}) << QStringLiteral("book: \"%1\" is null").arg(key);
        }
        // Three faults at once: `name` has the wrong type, `section_id` is missing, `links` is
        // null. The error must name the first in declared order. QJsonObject keeps its keys
        // sorted, so a reader walking the object itself would meet `links` first.
        QTest::newRow("the first fault in key order")
            << with(without(full, "section_id"), {{"name", 5}, {"links", QJsonValue::Null}})
            << QStringLiteral("book: \"name\" is not a text");
        // A fault inside a nested object is reported under that object's own name, "link" or
        // "author", not "book".
        QTest::newRow("a link without its id") << with(full, {{"links", QJsonArray{QJsonObject{{"link", "x"}}}}})
                                               << QStringLiteral("link: \"id\" is missing");
        QTest::newRow("an author's name as number") << with(full, {{"author", QJsonObject{{"id", 4}, {"name", 4}}}})
                                                    << QStringLiteral("author: \"name\" is not a text");
        // From here on the expected text is left empty: the row requires a refusal and the same
        // error from both readers, whatever its wording.
        QTest::newRow("id as text") << with(full, {{"id", "12"}}) << QString();
        QTest::newRow("name as number") << with(full, {{"name", 5}}) << QString();
        QTest::newRow("deepLinkName as number") << with(full, {{"deepLinkName", 5}}) << QString();
        QTest::newRow("author_id as text") << with(full, {{"author_id", "4"}}) << QString();
        QTest::newRow("author as text") << with(full, {{"author", "Ahmad"}}) << QString();
        QTest::newRow("author without name") << with(full, {{"author", QJsonObject{{"id", 4}}}}) << QString();
        QTest::newRow("links as object") << with(full, {{"links", QJsonObject{{"id", 1}}}}) << QString();
        QTest::newRow("a link that is not an object") << with(full, {{"links", QJsonArray{31}}}) << QString();
        QTest::newRow("a link without its address")
            << with(full, {{"links", QJsonArray{QJsonObject{{"id", 1}}}}}) << QString();
        QTest::newRow("created_at not a date") << with(full, {{"created_at", "yesterday"}}) << QString();
        // The shape is right but the month does not exist, so checking the pattern alone would let
        // it through.
        QTest::newRow("created_at month 13") << with(full, {{"created_at", "2024-13-05T09:07:00Z"}}) << QString();
        QTest::newRow("created_at as number") << with(full, {{"created_at", 1709629620}}) << QString();
    }
    void aBadBookIsRefused()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, error);
        // Read alone and read in a list straight into entities: the same error.
        QStringList errors;
        // The order fixes the indexes below: errors[0] is from the single read, errors[1] from the
        // list. In the list a good book comes first, so the fault is met at the second entry.
        for (const std::function<void()> &read :
             std::initializer_list<std::function<void()>>{[&] { BookModel::fromJson(json); },
                                                          [&] {
                                                              booksFromJson(QJsonArray{fullBook(), json});
                                                          }}) {
            try {
                read();
                // Reached only if nothing was thrown. It ends the test function, so errors[1] is
                // not read from a list that is too short.
                QFAIL("the book was read");
            } catch (const std::runtime_error &e) {
                errors << QString::fromUtf8(e.what());
            }
        }
        QCOMPARE(errors[1], errors[0]);
        if (!error.isEmpty())
            QCOMPARE(errors[0], error);
    }

    // One bad book fails the whole list: no partial list.
    void aListWithOneBadBookIsRefused()
    {
        const QJsonArray list{fullBook(), without(fullBook(), "name")};
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, BookModel::listFromJson(list));
        // Here the bad entry is not even an object, and it is refused just like a book lacking a
        // key.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, booksFromJson(QJsonArray{fullBook(), 3}));
        QCOMPARE(booksFromJson(QJsonArray{fullBook(), fullBook()}).size(), 2);
    }

    void equalityIsByValueAndOrder()
    {
        const BookModel book = BookModel::fromJson(fullBook());
        QCOMPARE(BookModel::fromJson(fullBook()), book);
        // Equal books must have equal hashes, or a QSet or QHash would treat them as different
        // keys.
        QCOMPARE(qHash(BookModel::fromJson(fullBook())), qHash(book));

        QJsonArray reversed;
        for (const QJsonValue &link : kLinks)
            reversed.prepend(link);
        QVERIFY(BookModel::fromJson(with(fullBook(), {{"links", reversed}})) != book);

        // The same instant, once as UTC and once as local time, differs in its zone kind.
        BookModel local = book;
        // QDateTime's own comparison looks at the instant alone and would call these two equal, so
        // the model's equality has to take the zone kind into account as well.
        local.createdAt = book.createdAt.toLocalTime();
        QCOMPARE(local.createdAt.toMSecsSinceEpoch(), book.createdAt.toMSecsSinceEpoch());
        QVERIFY(local != book);

        BookModel counted = book;
        counted.downloadNumber += 1;
        QVERIFY(counted != book);
    }

    // The text the caches keep: the declared key order, and it reads back as the same books.
    void theCacheTextKeepsTheKeyOrder()
    {
        QJsonObject noAuthor = without(fullBook(), "author");
        // Replaces the id 12, which gives the second book a mark that can be found in the text
        // further down.
        noAuthor.insert("id", 13);
        const QList<BookModel> books{BookModel::fromJson(fullBook()), BookModel::fromJson(noAuthor)};
        const QByteArray text = BookModel::listToJsonText(books);

        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(BookModel::listFromJson(document.array()), books);
        // QJsonObject comparison ignores key order, so this proves the values only; the order has
        // to be checked on the raw text.
        QCOMPARE(document.array()[0].toObject(), fullBook());

        const QList<QByteArray> order{"id",         "name",     "description", "downloadNumber", "onlineViews",
                                      "imageUrl",   "language", "pageNumber",  "deepLinkName",   "bookType",
                                      "pinned",     "isBadini", "section_id",  "author_id",      "translator_id",
                                      "created_at", "author",   "translator",  "links"};
        // Cuts the text where the second book starts, so that a key missing from the first book
        // can't be found in the second. The volumes also produce `},{"id":`, but with 30 and 32,
        // never 13.
        const QByteArray first = text.left(text.indexOf("},{\"id\":13"));
        qsizetype at = 0;
        for (const QByteArray &key : order) {
            // Each search starts where the previous key was found, so a key written too early is
            // not seen. A miss gives -1, which is below `at` and fails the check. The opening
            // quote in the pattern keeps "id" from matching inside "section_id".
            const qsizetype found = first.indexOf("\"" + key + "\":", at);
            QVERIFY2(found >= at, key.constData());
            at = found;
        }
        // This comes from the second book, whose `author` was removed: the cache text spells out
        // the null instead of leaving the key out.
        QVERIFY(text.contains("\"author\":null"));
        const QByteArray links = "\"links\":[{\"id\":31,\"link\":\"https://example.org/files/31.pdf\"},{\"id\":30,";
        QVERIFY(text.contains(links));
    }

    // A counter changed in place shows wherever the same book is held.
    void entitiesAreShared()
    {
        // `list` and `card` copy the pointer, not the book, so all three refer to one entity and
        // 120 + 1 is seen as 121 through each of them.
        const BookEntityPtr book = BookModelToEntity::toEntity(BookModel::fromJson(fullBook()));
        const QList<BookEntityPtr> list{book};
        const BookEntityPtr card = list.first();
        book->downloadNumber += 1;
        QCOMPARE(card->downloadNumber, 121);
        // The model is built from the entity at the moment of the call, so it carries the changed
        // counter.
        QCOMPARE(BookEntityToModel::toModel(*card).downloadNumber, 121);
        QCOMPARE(card->links.size(), 3);
        QCOMPARE(card->links[0].id, qint64(31));
        QCOMPARE(card->author->name, QStringLiteral("مەلا ئەحمەد"));
    }
};

// Runs with a QCoreApplication and needs no display. The .moc include is required because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBookRecords)
#include "tst_book_records.moc"
