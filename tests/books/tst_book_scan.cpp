// Reading a books answer straight from its bytes against parsing it first and reading the
// document: over generated answers (every key order, optional keys absent or null, unknown keys,
// escapes, Kurdish text, white space) the fast reader must read them all and read them alike; over
// the same answers broken or made odd by one change it may give up, but whatever it reads must be
// what the ordinary reader reads.
#include "core/json/json_read.h"
#include "core/json/list_limits.h"
#include "features/books/book_repository.h"
#include "features/books/book_scan.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

namespace {
// The answer as the ordinary reader reads it, or nothing when it refuses it.
std::optional<BooksAnswer> ordinary(const QByteArray &bytes, bool withPinned)
{
    // Whichever of the two calls throws, the caller gets an empty optional, so bytes that are no
    // JSON and JSON that is no books answer count alike. An exception not derived from
    // std::exception would pass through.
    try {
        return readBooksAnswer(JsonRead::parseObject(bytes, "test"), withPinned);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The answers hold books through pointers, so same() turns each list into plain BookModel values
// first; == on those compares what was read and not which object holds it.
QList<BookModel> models(const QList<BookEntityPtr> &books)
{
    return BookEntityToModel::toModels(books);
}

// Field by field, with what differs named.
bool same(const BooksAnswer &a, const BooksAnswer &b, QString &why)
{
    if (a.currentPage != b.currentPage || a.total != b.total) {
        why = QStringLiteral("counters %1/%2 against %3/%4")
                  .arg(a.currentPage)
                  .arg(a.total)
                  .arg(b.currentPage)
                  .arg(b.total);
        return false;
    }
    // The has_value test comes first: once both sides are known to agree, a.pinned being set means
    // b.pinned is set too, and both may be dereferenced. Two answers without a pinned list count
    // as equal here.
    if (a.pinned.has_value() != b.pinned.has_value() || (a.pinned && models(*a.pinned) != models(*b.pinned))) {
        why = QStringLiteral("pinned books differ");
        return false;
    }
    if (models(a.books) != models(b.books)) {
        // This QDebug writes into the string instead of the log, and the temporary is gone at the
        // end of the statement, so why is complete when the function returns.
        QDebug(&why) << models(a.books) << "against" << models(b.books);
        return false;
    }
    return true;
}

// Answers of a few books, written by hand as a service might write them.
class Writer
{
public:
    // A fixed seed makes a failing answer come back on the next run. Each choice draws from the
    // one generator, so a draw added anywhere shifts the answers that follow it.
    explicit Writer(quint32 seed) : m_random(seed) {}

    QByteArray answer(bool withPinned)
    {
        // Put back to the plain order for each answer and then shuffled in one answer out of two.
        // The books of one answer share the order, the pinned ones included. The keys carry their
        // quotes, so they can be written out as they are.
        m_order = {"\"id\"",         "\"name\"",     "\"description\"", "\"downloadNumber\"", "\"onlineViews\"",
                   "\"imageUrl\"",   "\"language\"", "\"pageNumber\"",  "\"deepLinkName\"",   "\"bookType\"",
                   "\"pinned\"",     "\"isBadini\"", "\"section_id\"",  "\"author_id\"",      "\"translator_id\"",
                   "\"created_at\"", "\"author\"",   "\"translator\"",  "\"links\""};
        if (chance(2))
            std::shuffle(m_order.begin(), m_order.end(), m_random);
        QByteArray page = "{" + space() + "\"data\":" + space() + books() + "," + space();
        if (chance(4))
            page += "\"extra\":" + unknownValue(0) + ",";
        // The counters are drawn apart from the list, so total need not fit the number of books.
        // One answer in five has null for current_page. total is written last, without a comma, so
        // the optional member before it can end with its own.
        page += "\"current_page\":" + (chance(5) ? QByteArray("null") : QByteArray::number(pick(1, 40))) + "," +
                "\"total\":" + space() + QByteArray::number(pick(0, 5000)) + space() + "}";
        if (!withPinned)
            return space() + page + space();
        return "{\"pinned\":" + books() + "," + space() + "\"books\":" + page + "}\n";
    }

    // bounded() leaves out its upper end, hence high + 1: pick(0, 3) gives 0, 1, 2 or 3.
    int pick(int low, int high) { return int(m_random.bounded(low, high + 1)); }
    bool chance(int oneIn) { return m_random.bounded(oneIn) == 0; }

private:
    QByteArray space()
    {
        static const QList<QByteArray> spaces{"", "", "", " ", "\n  ", "\t", "\r\n"};
        return spaces[pick(0, int(spaces.size()) - 1)];
    }

    QByteArray text()
    {
        // Pieces with a doubled backslash reach the answer as JSON escapes: "\\n" here is a
        // backslash and an n. Each piece is whole by itself, the surrogate pair included, so they
        // join in any order to a valid string.
        static const QList<QByteArray> pieces{"ڕوونکردنەوەی",
                                              " ",
                                              "کتێبی",
                                              "نامیلکە",
                                              "Ahmad",
                                              "\\\"quoted\\\"",
                                              "\\\\",
                                              "\\/",
                                              "\\n",
                                              "\\t",
                                              "\\r\\n",
                                              "\\b\\f",
                                              "\\u0041",
                                              "\\u06a9\\u06CC",
                                              "\\ud83d\\ude00",
                                              "😀",
                                              "ﷺ",
                                              "\\u0000",
                                              "é",
                                              "2024"};
        QByteArray text = "\"";
        for (int i = pick(0, 6); i > 0; --i)
            text += pieces[pick(0, int(pieces.size()) - 1)];
        return text + "\"";
    }

    QByteArray number(int digits)
    {
        // limit becomes ten to the power of digits, and the value stays below it. Nine digits end
        // at 999999999, which fits a 32-bit int; fifteen stay below 2^53, where a double is still
        // exact; eighteen fit qint64 and are drawn for unknown values alone.
        qint64 limit = 1;
        for (int i = 0; i < digits; ++i)
            limit *= 10;
        const qint64 value = qint64(m_random.bounded(quint64(limit)));
        return QByteArray::number(chance(8) ? -value : value);
    }

    QByteArray unknownValue(int depth)
    {
        // Lists and objects are cases 6 and 7, which can be drawn only up to depth 2. A value at
        // depth 3 is thus a plain one, which ends the recursion.
        switch (pick(0, depth > 2 ? 5 : 7)) {
        case 0:
            return "true";
        case 1:
            return "false";
        case 2:
            return "null";
        case 3:
            return "-0.25";
        case 4:
            return number(18);
        case 5:
            return text();
        case 6:
            return "[" + unknownValue(depth + 1) + "," + space() + unknownValue(depth + 1) + "]";
        default:
            // An object with the same key twice and an empty key. It stands under a key the
            // readers do not know, so both must step over it without complaint.
            return "{\"a\":" + unknownValue(depth + 1) + ",\"a\":" + unknownValue(depth + 1) + ",\"\":[]}";
        }
    }

    QByteArray person()
    {
        if (chance(3))
            return "null";
        QByteArray object = "{\"id\":" + number(15) + ",\"name\":" + text();
        if (chance(3))
            object += ",\"bio\":" + unknownValue(0);
        return object + "}";
    }

    QByteArray links()
    {
        QByteArray list = "[";
        for (int i = pick(0, 3); i > 0; --i) {
            list += "{\"link\":\"https://library.example/files/" + QByteArray::number(pick(1, 999)) +
                    ".pdf\",\"id\":" + number(15) + "}";
            if (i > 1)
                list += ",";
        }
        return list + "]";
    }

    QByteArray value(const QByteArray &key)
    {
        // The text of the key, quotes included, chooses the kind of value. What no test below
        // catches gets a number of up to nine digits, so pinned and isBadini may also be large or
        // negative.
        if (key == "\"id\"")
            return number(15);
        if (key == "\"deepLinkName\"")
            return chance(3) ? QByteArray("null") : text();
        if (key == "\"author_id\"" || key == "\"translator_id\"")
            return chance(3) ? QByteArray("null") : number(9);
        if (key == "\"created_at\"") {
            static const QList<QByteArray> times{"\"2024-03-05T09:07:00.000000Z\"", "\"2023-12-31T23:59:59Z\"",
                                                 "\"2024-03-05T09:07:00+03:00\"", "\"2024-02-29T00:00:00.5\""};
            return times[pick(0, int(times.size()) - 1)];
        }
        if (key == "\"author\"" || key == "\"translator\"")
            return person();
        if (key == "\"links\"")
            return links();
        if (key == "\"name\"" || key == "\"description\"" || key == "\"imageUrl\"" || key == "\"language\"" ||
            key == "\"bookType\"")
            return text();
        return number(9);
    }

    QByteArray book()
    {
        // Only these keys may be left out, one time in four. When present they may still be null,
        // as value() and person() decide, so absent and null both occur.
        static const QList<QByteArray> optional{"\"deepLinkName\"", "\"author_id\"", "\"translator_id\"", "\"author\"",
                                                "\"translator\""};
        QList<QByteArray> members;
        for (const QByteArray &key : m_order) {
            if (optional.contains(key) && chance(4))
                continue;
            members << key + ":" + space() + value(key);
        }
        // The position runs from 0 to size() inclusive, so the unknown key can open the object,
        // close it or stand anywhere between.
        if (chance(3))
            members.insert(pick(0, int(members.size())), "\"updated_at\":" + unknownValue(0));
        return "{" + space() + members.join("," + space()) + space() + "}";
    }

    QByteArray books()
    {
        QList<QByteArray> list;
        for (int i = pick(0, 4); i > 0; --i)
            list << book();
        return "[" + list.join(",") + "]";
    }

    QRandomGenerator m_random;
    QList<QByteArray> m_order;
};

// One change that may break an answer or make it odd.
QByteArray changed(const QByteArray &answer, Writer &w)
{
    // The one-byte NUL needs its length given, or the constructor would stop at it and make an
    // empty piece. Among the byte pieces are an overlong form, an encoded surrogate, a value past
    // U+10FFFF and a cut-off sequence, none of which is UTF-8. The member pieces can give a key
    // twice when they land between two members.
    static const QList<QByteArray> pieces{",",
                                          "}",
                                          "]",
                                          "{",
                                          "[",
                                          "\"",
                                          ":",
                                          "\\",
                                          "\\x",
                                          "\\ud800",
                                          "\\udc00",
                                          "\\u12",
                                          " ",
                                          "x",
                                          "0",
                                          "01",
                                          "-",
                                          ".5",
                                          "1e5",
                                          "E-2",
                                          "1.0",
                                          "12.7",
                                          "null",
                                          "true",
                                          QByteArray("\0", 1),
                                          "\x01",
                                          "\x7f",
                                          "\xff",
                                          "\xc0\x80",
                                          "\xed\xa0\x80",
                                          "\xf4\x90\x80\x80",
                                          "\xe2\x82",
                                          "\xef\xbb\xbf",
                                          "\xef\xbf\xbe",
                                          "\"id\":1,",
                                          "\"name\":\"x\",",
                                          "\"links\":[],",
                                          "\"author\":{\"id\":1},",
                                          "99999999999999999999",
                                          "2147483648",
                                          "\"data\":[],"};
    QByteArray bytes = answer;
    // at may equal the size. Then removing takes nothing away, truncating keeps the whole answer,
    // and inserting appends. Positions count bytes, so a change can also split a character of the
    // Kurdish text.
    const int at = w.pick(0, int(bytes.size()));
    switch (w.pick(0, 3)) {
    case 0:
        bytes.remove(at, w.pick(1, 8));
        break;
    case 1:
        bytes.truncate(at);
        break;
    case 2:
        bytes.remove(at, w.pick(0, 1)); // a piece in place of a byte, or put between two
        [[fallthrough]];
    default:
        bytes.insert(at, pieces[w.pick(0, int(pieces.size()) - 1)]);
    }
    return bytes;
}
} // namespace

// Drives two readers over the same bytes. BookScan::readAnswer may return nothing; ordinary() is
// the measure of what is right; and readBooksAnswer on bytes must end at the same result whichever
// of them did the work.
class TestBookScan : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatTheOrdinaryReaderReads()
    {
        Writer w(20261216);
        for (int i = 0; i < 600; ++i) {
            // Odd rounds take the shape with pinned books, so each shape is tried 300 times.
            const bool withPinned = i % 2;
            const QByteArray bytes = w.answer(withPinned);
            const std::optional<BooksAnswer> expected = ordinary(bytes, withPinned);
            // A refusal here would mean that Writer wrote something wrong, so it is ruled out
            // before the fast reader is judged.
            QVERIFY2(expected, bytes.constData());
            const std::optional<BooksAnswer> read = BookScan::readAnswer(bytes, withPinned);
            QVERIFY2(read, bytes.constData());
            QString why;
            QVERIFY2(same(*read, *expected, why), qPrintable(why + QLatin1Char('\n') + QString::fromUtf8(bytes)));
        }
    }

    void aChangedAnswerIsReadAlikeOrLeftToTheOrdinaryReader()
    {
        Writer w(7);
        int readFast = 0, leftOver = 0;
        for (int i = 0; i < 6000; ++i) {
            const bool withPinned = i % 2;
            const QByteArray bytes = changed(w.answer(withPinned), w);
            const std::optional<BooksAnswer> read = BookScan::readAnswer(bytes, withPinned);
            if (!read) {
                ++leftOver;
                continue;
            }
            ++readFast;
            const std::optional<BooksAnswer> expected = ordinary(bytes, withPinned);
            // Percent encoding makes broken bytes visible, a NUL as %00 for instance, while the
            // listed punctuation stays as it is and keeps the shape of the JSON readable.
            QVERIFY2(expected, qPrintable(QStringLiteral("read an answer the ordinary reader refuses:\n") +
                                          QString::fromUtf8(bytes.toPercentEncoding(" {}[]\":,"))));
            QString why;
            QVERIFY2(same(*read, *expected, why), qPrintable(why + QLatin1Char('\n') + QString::fromUtf8(bytes)));
        }
        // Both roads were taken often enough for the comparison to mean something.
        QVERIFY2(readFast > 500 && leftOver > 500, qPrintable(QStringLiteral("%1 %2").arg(readFast).arg(leftOver)));
    }

    // Answers the ordinary reader reads by rules of its own, or refuses: the fast reader leaves
    // them to it, and the repository's reader gives what the ordinary one gives.
    void oddAnswersGoToTheOrdinaryReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        // NUMBER is replaced by raw text and not by a parsed number, which lets a row bring in
        // more than a value: 1,"downloadNumber":5 puts a second member into the object.
        const QByteArray book = R"({"id":1,"name":"n","description":"d","downloadNumber":NUMBER,"onlineViews":2,)"
                                R"("imageUrl":"","language":"کوردی","pageNumber":3,"bookType":"کتێب","pinned":0,)"
                                R"("isBadini":0,"section_id":4,"created_at":"2024-03-05T09:07:00Z","links":[]})";
        // replace() works in place, so each row edits a copy of book. The page has no
        // current_page, which the ordinary reader accepts.
        const auto page = [&](const QByteArray &number) {
            return "{\"data\":[" + QByteArray(book).replace("NUMBER", number) + "],\"total\":1}";
        };
        QTest::newRow("a fraction is cut toward zero") << page("12.7") << true;
        QTest::newRow("an exponent") << page("1e2") << true;
        QTest::newRow("a number too long to be exact") << page("12345678901") << false;
        QTest::newRow("a number of thirty digits") << page("123456789012345678901234567890") << false;
        QTest::newRow("a key given twice: the last one") << page("1,\"downloadNumber\":5") << true;
        QTest::newRow("an escape JSON lacks") << QByteArray(page("1")).replace("\"n\"", "\"\\q\"") << true;
        QTest::newRow("a lone surrogate") << QByteArray(page("1")).replace("\"n\"", "\"\\ud800\"") << true;
        QTest::newRow("a byte order mark") << "\xef\xbb\xbf" + page("1") << true;
        QTest::newRow("a key spelt with an escape")
            << QByteArray(page("1")).replace("\"name\"", "\"n\\u0061me\"") << true;
        // The ordinary reader drops a byte order mark that begins a text; a key that begins with
        // one it lists without it but cannot look up.
        QTest::newRow("a text after a byte order mark")
            << QByteArray(page("1")).replace("\"n\"", "\"\xef\xbb\xbfn\"") << true;
        QTest::newRow("a key after a byte order mark")
            << QByteArray(page("1")).replace("\"name\"", "\"\xef\xbb\xbfname\"") << false;
        QTest::newRow("a text for a number") << page("\"1\"") << false;
        QTest::newRow("a date that is none") << QByteArray(page("1")).replace("2024-03-05T09:07:00Z", "soon") << false;
        QTest::newRow("not UTF-8") << QByteArray(page("1")).replace("\"n\"", "\"\xc0\x80\"") << false;
        QTest::newRow("garbage after the answer") << page("1") + "x" << false;
    }

    void oddAnswersGoToTheOrdinaryReader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        // Holds for the rows marked readable as well: the fast reader leaves them all.
        QVERIFY(!BookScan::readAnswer(bytes, false));
        const std::optional<BooksAnswer> expected = ordinary(bytes, false);
        QCOMPARE(expected.has_value(), readable);
        if (!readable) {
            // The reader that takes bytes must throw as the ordinary one did, and not hand back an
            // empty answer.
            QVERIFY_THROWS_EXCEPTION(std::exception, readBooksAnswer(bytes, false));
            return;
        }
        QString why;
        QVERIFY2(same(readBooksAnswer(bytes, false), *expected, why), qPrintable(why));
    }

    void aListLongerThanTheProgramTakesIsCutByTheOrdinaryReader()
    {
        QByteArray links;
        // <= makes one link more than ListLimits::kVolumes, the smallest list that goes over.
        for (int i = 0; i <= ListLimits::kVolumes; ++i)
            links += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"link":"l"})";
        const QByteArray bytes = R"({"data":[{"id":1,"name":"n","description":"d","downloadNumber":1,)"
                                 R"("onlineViews":2,"imageUrl":"","language":"","pageNumber":3,"bookType":"",)"
                                 R"("pinned":0,"isBadini":0,"section_id":4,"created_at":"2024-03-05T09:07:00Z",)"
                                 R"("links":[)" +
                                 links + "]}]}";
        QVERIFY(!BookScan::readAnswer(bytes, false));
        const BooksAnswer read = readBooksAnswer(bytes, false);
        QCOMPARE(read.books.size(), 1);
        // The extra link is dropped and the book is kept: going over the limit does not refuse the
        // answer.
        QCOMPARE(read.books[0]->links.size(), ListLimits::kVolumes);
    }
};

QTEST_MAIN(TestBookScan)
#include "tst_book_scan.moc"
