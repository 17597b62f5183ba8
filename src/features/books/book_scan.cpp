#include "features/books/book_scan.h"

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

constexpr std::array<QByteArrayView, 2> kLinkKeys{"id", "link"};
constexpr std::array<QByteArrayView, 2> kPersonKeys{"id", "name"};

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

enum BookKey {
    Id,
    Name,
    Description,
    DownloadNumber,
    OnlineViews,
    ImageUrl,
    Language,
    PageNumber,
    DeepLinkName,
    BookType,
    Pinned,
    IsBadini,
    SectionId,
    AuthorId,
    TranslatorId,
    CreatedAt,
    Author,
    Translator,
    Links,
};

// In the order the service and the caches write them.
constexpr std::array<QByteArrayView, 19> kBookKeys{"id",           "name",       "description",   "downloadNumber",
                                                   "onlineViews",  "imageUrl",   "language",      "pageNumber",
                                                   "deepLinkName", "bookType",   "pinned",        "isBadini",
                                                   "section_id",   "author_id",  "translator_id", "created_at",
                                                   "author",       "translator", "links"};

constexpr std::uint32_t kRequiredBookKeys =
    bit(Id) | bit(Name) | bit(Description) | bit(DownloadNumber) | bit(OnlineViews) | bit(ImageUrl) | bit(Language) |
    bit(PageNumber) | bit(BookType) | bit(Pinned) | bit(IsBadini) | bit(SectionId) | bit(CreatedAt) | bit(Links);

// The orders of the keys of a list's books, and of their people and links.
struct BookKeyOrders {
    KeyOrder<kBookKeys.size()> book;
    KeyOrder<2> person;
    KeyOrder<2> link;
};

BookEntityPtr readBook(Cursor &c, BookKeyOrders &orders)
{
    auto book = std::make_shared<BookEntity>();
    KeySet keys(kBookKeys, &orders.book);
    c.object([&](QByteArrayView key) {
        switch (keys.take(key)) {
        case Id:
            book->id = c.integer(kIdDigits);
            break;
        case Name:
            book->name = c.text();
            break;
        case Description:
            book->description = c.text();
            break;
        case DownloadNumber:
            book->downloadNumber = int(c.integer(kIntDigits));
            break;
        case OnlineViews:
            book->onlineViews = int(c.integer(kIntDigits));
            break;
        case ImageUrl:
            book->imageUrl = c.text();
            break;
        case Language:
            book->language = c.text();
            break;
        case PageNumber:
            book->pageNumber = int(c.integer(kIntDigits));
            break;
        case DeepLinkName:
            book->deepLinkName = optionalText(c);
            break;
        case BookType:
            book->bookType = c.text();
            break;
        case Pinned:
            book->pinned = int(c.integer(kIntDigits));
            break;
        case IsBadini:
            book->isBadini = int(c.integer(kIntDigits));
            break;
        case SectionId:
            book->sectionId = int(c.integer(kIntDigits));
            break;
        case AuthorId:
            book->authorId = optionalInt(c);
            break;
        case TranslatorId:
            book->translatorId = optionalInt(c);
            break;
        case CreatedAt: {
            const QString text = c.text(); // read once: it moves on
            book->createdAt = parseBookTime(text);
            book->createdAtMicros = bookTimeMicros(text);
            if (!book->createdAt.isValid())
                unsure();
            break;
        }
        case Author:
            book->author = optionalPerson(c, orders.person);
            break;
        case Translator:
            book->translator = optionalPerson(c, orders.person);
            break;
        case Links:
            c.array([&] {
                if (book->links.size() == ListLimits::kVolumes)
                    unsure();
                book->links.append(readPair(c, kLinkKeys, orders.link, &LinkEntity::link));
            });
            break;
        default:
            c.skipValue();
        }
    });
    keys.require(kRequiredBookKeys);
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
    static constexpr std::array<QByteArrayView, 3> names{"data", "current_page", "total"};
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
            static constexpr std::array<QByteArrayView, 2> names{"pinned", "books"};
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
