#include "features/books/book_scan.h"

#include "features/books/book_fields.h"

#include "core/json/json_scan.h"
#include "core/json/list_limits.h"

#include <array>
#include <cstdint>

namespace {
using JsonScan::Cursor;
using JsonScan::unsure;

// Digits of a number read into an int, and into a 64-bit id: few enough that the number is
// in range and exact as a double, as the ordinary reader reads every number.
constexpr int kIntDigits = 9;
constexpr int kIdDigits = 15;

// The order in which the records of one list give their keys, learnt as they are read: records
// come with their keys in one order, so the key after the last one found is tried first.
// `after[N]` is the first key; `after[k]` the one that came after key k.
template <std::size_t N> struct KeyOrder {
    std::array<std::uint8_t, N + 1> after;

    KeyOrder()
    {
        for (std::size_t k = 0; k <= N; ++k)
            after[k] = std::uint8_t(declaredAfter(k));
    }
    // Before anything is learnt: the declared order.
    static constexpr std::size_t declaredAfter(std::size_t k) { return k == N ? 0 : (k + 1) % N; }
};

// The keys of one record, and which of them it has read so far; with the order of its list's
// records, or the declared one for a record read alone.
template <std::size_t N> class KeySet
{
public:
    explicit KeySet(const std::array<QByteArrayView, N> &names, KeyOrder<N> *order = nullptr)
        : m_names(names), m_order(order)
    {
    }

    // The place of `key` among the names, or -1 for a key that is not read. A key given twice
    // is left to the ordinary reader.
    int take(QByteArrayView key)
    {
        const std::size_t first = m_order ? m_order->after[m_last] : KeyOrder<N>::declaredAfter(m_last);
        for (std::size_t tried = 0; tried < N; ++tried) {
            const std::size_t k = (first + tried) % N;
            if (key == m_names[k]) {
                if (m_seen & (1u << k))
                    unsure();
                m_seen |= 1u << k;
                if (m_order)
                    m_order->after[m_last] = std::uint8_t(k);
                m_last = k;
                return int(k);
            }
        }
        return -1;
    }

    // Every key of `required` (a mask of places) was read.
    void require(std::uint32_t required) const
    {
        if ((m_seen & required) != required)
            unsure();
    }
    bool has(std::size_t key) const { return m_seen & (1u << key); }

private:
    const std::array<QByteArrayView, N> &m_names;
    KeyOrder<N> *m_order;
    std::uint32_t m_seen = 0;
    std::size_t m_last = N;
};

constexpr std::uint32_t bit(int key)
{
    return 1u << key;
}

constexpr QByteArrayView keyBytes(QLatin1StringView name)
{
    return QByteArrayView(name.data(), name.size());
}

std::optional<QString> optionalText(Cursor &c)
{
    if (c.null())
        return std::nullopt;
    return c.text();
}

std::optional<int> optionalInt(Cursor &c)
{
    if (c.null())
        return std::nullopt;
    return int(c.integer(kIntDigits));
}

constexpr std::array<QByteArrayView, 2> kLinkKeys{keyBytes(BookFields::kPairId), keyBytes(BookFields::kLink)};
constexpr std::array<QByteArrayView, 2> kPersonKeys{keyBytes(BookFields::kPairId), keyBytes(BookFields::kPersonName)};

// {"id", and the text `second`}: a link and a person. Both keys are required, others left alone.
template <typename Pair>
Pair readPair(Cursor &c, const std::array<QByteArrayView, 2> &names, KeyOrder<2> &order, QString Pair::*second)
{
    KeySet keys(names, &order);
    Pair pair;
    c.object([&](QByteArrayView key) {
        switch (keys.take(key)) {
        case 0:
            pair.id = c.integer(kIdDigits);
            break;
        case 1:
            pair.*second = c.text();
            break;
        default:
            c.skipValue();
        }
    });
    keys.require(bit(0) | bit(1));
    return pair;
}

std::optional<SubAuthorEntity> optionalPerson(Cursor &c, KeyOrder<2> &order)
{
    if (c.null())
        return std::nullopt;
    return readPair(c, kPersonKeys, order, &SubAuthorEntity::name);
}

constexpr std::array<QByteArrayView, BookFields::kCount> kBookKeys = [] {
    std::array<QByteArrayView, BookFields::kCount> names;
    for (int k = 0; k < BookFields::kCount; ++k)
        names[k] = keyBytes(BookFields::kKeys[k].name);
    return names;
}();

// The orders of the keys of a list's books, and of their people and links.
struct BookKeyOrders {
    KeyOrder<BookFields::kCount> book;
    KeyOrder<2> person;
    KeyOrder<2> link;
};

// One field of a book read from the bytes into its member, by the member's type, as the
// ordinary reader reads it.
class ScannedField
{
public:
    ScannedField(Cursor &c, BookKeyOrders &orders) : m_c(c), m_orders(orders) {}

    void operator()(qint64 &value) { value = m_c.integer(kIdDigits); }
    void operator()(int &value) { value = int(m_c.integer(kIntDigits)); }
    void operator()(QString &value) { value = m_c.text(); }
    void operator()(std::optional<QString> &value) { value = optionalText(m_c); }
    void operator()(std::optional<int> &value) { value = optionalInt(m_c); }
    void operator()(std::optional<SubAuthorEntity> &person) { person = optionalPerson(m_c, m_orders.person); }
    void operator()(QList<LinkEntity> &links)
    {
        links.clear();
        m_c.array([&] {
            if (links.size() == ListLimits::kVolumes)
                unsure();
            links.append(readPair(m_c, kLinkKeys, m_orders.link, &LinkEntity::link));
        });
    }
    void time(QDateTime &time, int &micros)
    {
        const QString text = m_c.text(); // read once: it moves on
        time = parseBookTime(text);
        micros = bookTimeMicros(text);
        if (!time.isValid())
            unsure();
    }

private:
    Cursor &m_c;
    BookKeyOrders &m_orders;
};

// A key the book did not give: nothing for a field that may be absent; the ordinary reader
// refuses the book when any other is missing.
struct MissingField {
    template <typename T> void operator()(std::optional<T> &) {}
    template <typename T> void operator()(T &) { unsure(); }
    void time(QDateTime &, int &) { unsure(); }
};

BookEntityPtr readBook(Cursor &c, BookKeyOrders &orders)
{
    auto book = std::make_shared<BookEntity>();
    KeySet keys(kBookKeys, &orders.book);
    ScannedField field(c, orders);
    c.object([&](QByteArrayView key) {
        const int k = keys.take(key);
        if (k < 0)
            c.skipValue();
        else
            BookFields::visit(*book, BookFields::Key(k), field);
    });
    MissingField missing;
    for (int k = 0; k < BookFields::kCount; ++k)
        if (!keys.has(k))
            BookFields::visit(*book, BookFields::Key(k), missing);
    return book;
}

QList<BookEntityPtr> readBooks(Cursor &c)
{
    QList<BookEntityPtr> books;
    BookKeyOrders orders;
    c.array([&] {
        if (books.size() == ListLimits::kBooks)
            unsure();
        books.append(readBook(c, orders));
    });
    return books;
}

// {"data", "current_page", "total"}
void readPage(Cursor &c, BooksAnswer &answer)
{
    static constexpr std::array<QByteArrayView, 3> names{
        keyBytes(BookFields::kData), keyBytes(BookFields::kCurrentPage), keyBytes(BookFields::kTotal)};
    KeySet keys(names);
    c.object([&](QByteArrayView key) {
        switch (keys.take(key)) {
        case 0:
            answer.books = readBooks(c);
            break;
        case 1:
            answer.currentPage = optionalInt(c).value_or(1);
            break;
        case 2:
            answer.total = optionalInt(c).value_or(0);
            break;
        default:
            c.skipValue();
        }
    });
    keys.require(bit(0));
}
} // namespace

std::optional<BooksAnswer> BookScan::readAnswer(QByteArrayView bytes, bool withPinned)
{
    try {
        Cursor c(bytes);
        BooksAnswer answer;
        if (withPinned) {
            static constexpr std::array<QByteArrayView, 2> names{keyBytes(BookFields::kPinnedBooks),
                                                                 keyBytes(BookFields::kPage)};
            KeySet keys(names);
            c.object([&](QByteArrayView key) {
                switch (keys.take(key)) {
                case 0:
                    answer.pinned = readBooks(c);
                    break;
                case 1:
                    readPage(c, answer);
                    break;
                default:
                    c.skipValue();
                }
            });
            keys.require(bit(0) | bit(1));
        } else {
            readPage(c, answer);
        }
        c.finish();
        return answer;
    } catch (const JsonScan::Unsure &) {
        return std::nullopt;
    }
}
