// Every reader of a JSON number in the program, over one table of values: whole numbers,
// fractions (cut toward zero), a number beyond 64 bits, a number written as text, and null.
#include "core/json/json_read.h"
#include "features/books/book_records.h"
#include "features/sections/section_records.h"

#include <QJsonArray>
#include <QtTest>

#include <functional>
#include <optional>

namespace {
// What a reader made of a value: the number, "none" (an optional key left empty) or "error".
using Reader = std::function<std::optional<qint64>(const QJsonValue &)>;

// The table states the result for a Required reader; the other kinds differ from it in one row
// each, which the test adjusts.
enum class Kind {
    Required, // null and text are errors
    Optional, // null gives none
    OrText,   // decimal text is read as its number
};

// One shape for all readers, whatever their own signature, so a single loop can run them. The name
// appears in the failure message.
struct NamedReader {
    const char *name;
    Kind kind;
    Reader read;
};

// Works on a copy, so the shared records below stay unchanged. An existing key is replaced and a
// new one is added.
QJsonObject with(QJsonObject json, const QString &key, const QJsonValue &value)
{
    json.insert(key, value);
    return json;
}

// These records have to be acceptable to fromJson as they stand. Only then does an "error" come
// from the one value swapped in, and a record that is refused anyway shows up in the rows that
// expect a number.
const QJsonObject kSection{{"id", 5},     {"name", "فیقه"},    {"language", "کوردی"},
                           {"locked", 0}, {"orderSection", 1}, {"books_count", 12}};
const QJsonObject kLink{{"id", 1}, {"link", "https://example.org/1.pdf"}};
const QJsonObject kAuthor{{"id", 1}, {"name", "ئەحمەد"}};
// author_id and translator_id are left out here; their readers add the key with the value under
// test.
const QJsonObject kBook{{"id", 1},
                        {"name", "کتێب"},
                        {"description", ""},
                        {"downloadNumber", 0},
                        {"onlineViews", 0},
                        {"imageUrl", "https://example.org/1.png"},
                        {"language", "کوردی"},
                        {"pageNumber", 10},
                        {"bookType", "کتێب"},
                        {"pinned", 0},
                        {"isBadini", 0},
                        {"section_id", 2},
                        {"created_at", "2024-03-05T09:07:00.000000Z"},
                        {"links", QJsonArray{}}};

// Makes a reader that puts the value under key, parses the whole book and lets get pick the field.
// With "pageNumber" and 12.7, the book is parsed with that page number and the reader returns 12.
// The key is kept as a pointer, so pass a string literal.
template <typename Get> Reader bookField(const char *key, Get get)
{
    return [key, get](const QJsonValue &v) -> std::optional<qint64> {
        return get(BookModel::fromJson(with(kBook, key, v)));
    };
}

// Does the same as bookField, but with the section record.
template <typename Get> Reader sectionField(const char *key, Get get)
{
    return [key, get](const QJsonValue &v) -> std::optional<qint64> {
        return get(SectionModel::fromJson(with(kSection, key, v)));
    };
}

// A reader missing from this list is not tested, so a new number field needs an entry here with
// the right kind.
QList<NamedReader> readers()
{
    const QLatin1StringView key("n");
    return {
        {"JsonRead::toInt64", Kind::Required, [](const QJsonValue &v) { return JsonRead::toInt64(v, "n"); }},
        {"JsonRead::toInt", Kind::Required, [](const QJsonValue &v) { return qint64(JsonRead::toInt(v, "n")); }},
        {"JsonRead::int64At", Kind::Required,
         [key](const QJsonValue &v) {
             // The value is wrapped in an object with one key. For the null row the key is
             // therefore present and holds null, which is not the same as a missing key.
             return JsonRead::int64At({{key, v}}, key, "r");
         }},
        {"JsonRead::intAt", Kind::Required,
         [key](const QJsonValue &v) {
             return qint64(JsonRead::intAt({{key, v}}, key, "r"));
         }},
        {"JsonRead::optionalInt64At", Kind::Optional,
         [key](const QJsonValue &v) {
             return JsonRead::optionalInt64At({{key, v}}, key, "r");
         }},
        {"JsonRead::optionalIntAt", Kind::Optional,
         [key](const QJsonValue &v) -> std::optional<qint64> {
             // The declared return type widens the number and keeps an empty result empty.
             return JsonRead::optionalIntAt({{key, v}}, key, "r");
         }},
        {"JsonRead::int64OrTextAt", Kind::OrText,
         [key](const QJsonValue &v) {
             // Only text is treated differently here: null is still expected to be an error.
             return JsonRead::int64OrTextAt({{key, v}}, key, "r");
         }},
        {"SectionModel id", Kind::Required, sectionField("id", [](const SectionModel &s) { return s.id; })},
        {"SectionModel orderSection", Kind::Required,
         sectionField("orderSection", [](const SectionModel &s) { return s.orderSection; })},
        {"SectionModel books_count", Kind::Required,
         sectionField("books_count", [](const SectionModel &s) { return s.booksCount; })},
        {"BookModel id", Kind::Required, bookField("id", [](const BookModel &b) { return b.id; })},
        {"BookModel downloadNumber", Kind::Required,
         bookField("downloadNumber", [](const BookModel &b) { return b.downloadNumber; })},
        {"BookModel onlineViews", Kind::Required,
         bookField("onlineViews", [](const BookModel &b) { return b.onlineViews; })},
        {"BookModel pageNumber", Kind::Required,
         bookField("pageNumber", [](const BookModel &b) { return b.pageNumber; })},
        {"BookModel pinned", Kind::Required, bookField("pinned", [](const BookModel &b) { return b.pinned; })},
        {"BookModel isBadini", Kind::Required, bookField("isBadini", [](const BookModel &b) { return b.isBadini; })},
        {"BookModel section_id", Kind::Required,
         bookField("section_id", [](const BookModel &b) { return b.sectionId; })},
        {"BookModel author_id", Kind::Optional,
         bookField("author_id", [](const BookModel &b) -> std::optional<qint64> { return b.authorId; })},
        {"BookModel translator_id", Kind::Optional,
         bookField("translator_id", [](const BookModel &b) -> std::optional<qint64> { return b.translatorId; })},
        {"LinkModel id", Kind::Required,
         [](const QJsonValue &v) -> std::optional<qint64> { return LinkModel::fromJson(with(kLink, "id", v)).id; }},
        {"SubAuthorModel id", Kind::Required,
         [](const QJsonValue &v) -> std::optional<qint64> {
             return SubAuthorModel::fromJson(with(kAuthor, "id", v)).id;
         }},
    };
}

// Turns a number, an empty result and an exception into text, so that one comparison covers all
// three. Only std::runtime_error counts as a refusal; another kind of exception leaves this
// function and fails the test.
QString outcome(const Reader &read, const QJsonValue &value)
{
    try {
        const std::optional<qint64> number = read(value);
        // This asks whether there is a number, not whether it is nonzero: 0 gives "0", not "none".
        return number ? QString::number(*number) : QStringLiteral("none");
    } catch (const std::runtime_error &) {
        return QStringLiteral("error");
    }
}
} // namespace

class TestJsonRead : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyReaderReadsNumbersAlike_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected"); // for a required number key
        QTest::newRow("12") << QJsonValue(12) << "12";
        QTest::newRow("12.0") << QJsonValue(12.0) << "12";
        // Rounding would give 13 here.
        QTest::newRow("12.7 is cut") << QJsonValue(12.7) << "12";
        // Rounding down would give -4, so this row tells cutting toward zero from taking the
        // floor.
        QTest::newRow("-3.5 is cut toward zero") << QJsonValue(-3.5) << "-3";
        // The largest 64-bit number is about 9.22e18. Converting a larger double to an integer is
        // undefined in C++, so a reader has to check the range before it converts.
        QTest::newRow("1e20 is out of range") << QJsonValue(1e20) << "error";
        QTest::newRow("text \"12\"") << QJsonValue("12") << "error";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "error";
    }
    void everyReaderReadsNumbersAlike()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        // Each row goes through the whole list and stops at the first reader that differs.
        for (const NamedReader &reader : readers()) {
            QString wanted = expected;
            // For null, an Optional reader should give "none", while Required and OrText readers
            // keep the "error" of the table.
            if (reader.kind == Kind::Optional && value.isNull())
                wanted = QStringLiteral("none");
            // The number is fixed because "12" is the only text in the table; a row with other
            // text needs this line changed as well.
            if (reader.kind == Kind::OrText && value.isString())
                wanted = QStringLiteral("12");
            QVERIFY2(outcome(reader.read, value) == wanted,
                     qPrintable(QStringLiteral("%1 gave %2, not %3")
                                    .arg(QLatin1String(reader.name), outcome(reader.read, value), wanted)));
        }
    }

    // Numbers that fit 64 bits but not the narrower fields are refused there, not wrapped.
    void narrowFieldsRefuseWhatDoesNotFit()
    {
        // 5e9 is above the int limit of 2147483647 but exact as a double. Cut to 32 bits it would
        // become 705032704, a believable but wrong number, which is why an exception is wanted.
        const QJsonValue big(5e9);
        QCOMPARE(JsonRead::toInt64(big, "n"), qint64(5000000000));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, JsonRead::toInt(big, "n"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, BookModel::fromJson(with(kBook, "downloadNumber", big)));
        // The id is 64 bits wide, so the value refused for downloadNumber is kept whole here.
        QCOMPARE(BookModel::fromJson(with(kBook, "id", big)).id, qint64(5000000000));
        // The edges of the 64-bit range.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, JsonRead::toInt64(QJsonValue(9223372036854775808.0), "n"));
        // The lowest value, -2^63, is exact as a double and must be accepted, while 2^63 above is
        // one too many. The largest qint64 has no exact double and rounds up to 2^63, so a check
        // for "not greater than the maximum" done in doubles would let 2^63 through.
        QCOMPARE(JsonRead::toInt64(QJsonValue(-9223372036854775808.0), "n"), std::numeric_limits<qint64>::min());
    }
};

QTEST_GUILESS_MAIN(TestJsonRead)
#include "tst_json_read.moc"
