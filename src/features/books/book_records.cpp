/*
 * Turns books from JSON into models or entities and back, and feeds them to the list model. Answer
 * bytes go first to BookScan and, if that gives nothing, through the JSON parser into readBook,
 * which fills either book type by walking BookFields::kKeys. At each key BookFields::visit picks
 * the member, and the overloads of a small field class (ParsedField, JsonField or TextField) pick
 * the conversion by the member's type. Comparison, hashing, debug output and the conversions
 * between model and entity name their members by hand, so a new field has to be added there as
 * well.
 */
#include "features/books/book_records.h"

#include "features/books/book_fields.h"
#include "features/books/book_scan.h"

#include "core/json/json_read.h"
#include "core/json/list_limits.h"
#include "core/network/web_address.h"
#include "features/sections/section_providers.h"

#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <type_traits>

namespace {
using BookFields::kLink;
using BookFields::kPairId;
using BookFields::kPersonName;

// A book's keys in the order its parsed object keeps them (a QJsonObject sorts its keys), so
// that one pass over the object finds each at the first try; `place[key]` is the key's place.
struct ParsedKeys {
    // The inverse of the sorted order: "author" sorts first, so place[Author] is 0, while "id" is
    // eighth, so place[Id] is 7 although Id itself is 0.
    std::array<int, BookFields::kCount> place;
    JsonRead::Keys keys;
};

const ParsedKeys &parsedKeys()
{
    // Built once on first use; the initialization of a local static is thread-safe, and callers
    // share the one table.
    static const ParsedKeys sorted = [] {
        std::array<BookFields::KeyName, BookFields::kCount> byName = BookFields::kKeys;
        std::sort(byName.begin(), byName.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
        std::array<int, BookFields::kCount> place{};
        QList<QLatin1StringView> names;
        for (int at = 0; at < BookFields::kCount; ++at) {
            place[byName[at].key] = at;
            names.append(byName[at].name);
        }
        return ParsedKeys{place, JsonRead::Keys(names)};
    }();
    return sorted;
}

const JsonRead::Keys &linkKeys()
{
    // Position 0 is the id and 1 the link; ParsedField reads the pair by these numbers, so the
    // order here must match. personKeys follows the same rule.
    static const JsonRead::Keys keys{kPairId, kLink};
    return keys;
}

const JsonRead::Keys &personKeys()
{
    static const JsonRead::Keys keys{kPairId, kPersonName};
    return keys;
}

// One field of a parsed book read into its member, by the member's type.
template <typename Link, typename Person> class ParsedField
{
public:
    ParsedField(const JsonRead::Fields &fields, int at) : m_f(fields), m_at(at) {}

    // The parameters are non-const references, which bind only to their exact type. A member of a
    // type without an overload fails to compile and is not silently converted.
    void operator()(qint64 &value) const { value = m_f.int64At(m_at); }
    void operator()(int &value) const { value = m_f.intAt(m_at); }
    void operator()(QString &value) const { value = m_f.textAt(m_at); }
    void operator()(std::optional<QString> &value) const { value = m_f.optionalTextAt(m_at); }
    void operator()(std::optional<int> &value) const { value = m_f.optionalIntAt(m_at); }
    void operator()(std::optional<Person> &person) const
    {
        // Cleared first, so that a null or absent person leaves the member empty even if the book
        // held one before.
        person.reset();
        if (const std::optional<QJsonObject> object = m_f.optionalObjectAt(m_at)) {
            const JsonRead::Fields p(*object, personKeys(), "author");
            person = Person{p.int64At(0), p.textAt(1)};
        }
    }
    void operator()(QList<Link> &links) const
    {
        const QJsonArray list = ListLimits::firstOf(m_f.arrayAt(m_at), ListLimits::kVolumes, "a book's links");
        links.clear();
        links.reserve(list.size());
        for (const QJsonValue &element : list) {
            const JsonRead::Fields l(JsonRead::toObject(element, "a book's link"), linkKeys(), "link");
            links.append(Link{l.int64At(0), l.textAt(1)});
        }
    }
    void time(QDateTime &time, int &micros) const
    {
        const QString text = m_f.textAt(m_at);
        time = parseBookTime(text);
        micros = bookTimeMicros(text);
        // One such book ends the reading of a whole list, since neither readBook nor booksFromJson
        // catches the exception.
        if (!time.isValid())
            throw std::runtime_error("book: \"created_at\" is not an ISO-8601 date-time");
    }

private:
    const JsonRead::Fields &m_f;
    int m_at;
};

// Reads a book into a BookModel or straight into a BookEntity (the lists of books go there
// without a BookModel in between); the order of the checks, and so which error a book with
// several faults gives, is the declared order of the keys.
template <typename Book> void readBook(const QJsonObject &json, Book &book)
{
    using Link = typename decltype(book.links)::value_type;
    using Person = typename decltype(book.author)::value_type;
    const ParsedKeys &keys = parsedKeys();
    const JsonRead::Fields f(json, keys.keys, "book");
    for (const BookFields::KeyName &key : BookFields::kKeys) {
        ParsedField<Link, Person> field(f, keys.place[key.key]);
        BookFields::visit(book, key.key, field);
    }
}

// One field of a book as a JSON value, by the member's type.
struct JsonField {
    QJsonValue value;

    template <typename T> void operator()(const T &plain) { value = QJsonValue(plain); }
    // Chosen over the plain template because it is more specialized. The value inside goes through
    // the overloads again, so an optional person ends in the SubAuthorModel one.
    template <typename T> void operator()(const std::optional<T> &optional)
    {
        if (optional)
            (*this)(*optional);
        else
            value = QJsonValue(QJsonValue::Null);
    }
    void operator()(const SubAuthorModel &person) { value = person.toJson(); }
    void operator()(const QList<LinkModel> &links)
    {
        QJsonArray list;
        for (const LinkModel &link : links)
            list.append(link.toJson());
        value = list;
    }
    void time(const QDateTime &time, int micros) { value = bookTimeText(time, micros); }
};

// Two digits of `text` at `at` as a number, or -1.
int digits(QStringView text, qsizetype at, int count)
{
    // A range that runs past the end gives -1, as does any character but an ASCII digit. For
    // "2024-03-05" at 5 with count 2 the value goes 0, 0, 3.
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[at + i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// The common form "2024-03-05T09:07:00[.fraction][Z|±hh:mm]", read without Qt's general
// parser (which is slow enough to show in a list of a thousand books). Gives an invalid value
// for anything else, which is then read by Qt's parser.
QDateTime parseCommonForm(QStringView text)
{
    // The length is tested first, because the fixed positions up to 16 are indexed without a
    // further check; 19 is the length of "2024-03-05T09:07:00".
    if (text.size() < 19 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-') ||
        (text[10] != QLatin1Char('T') && text[10] != QLatin1Char(' ')) || text[13] != QLatin1Char(':') ||
        text[16] != QLatin1Char(':'))
        return {};
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return {};
    qsizetype at = 19;
    int msec = 0;
    if (at < text.size() && (text[at] == QLatin1Char('.') || text[at] == QLatin1Char(','))) {
        ++at;
        int places = 0;
        // isDigit() also accepts the digits of other scripts, whose codes minus '0' would give
        // nonsense, hence the limit to ASCII.
        while (at < text.size() && text[at].isDigit() && text[at].unicode() < 128) {
            // Digits after the third are stepped over but not added, so ".123456" gives 123;
            // bookTimeMicros reads the rest.
            if (places < 3)
                msec = msec * 10 + (text[at].unicode() - '0');
            ++places;
            ++at;
        }
        if (places == 0)
            return {};
        // Pads a short fraction to milliseconds: ".5" gives 5 with one place and is multiplied
        // twice, to 500.
        for (int p = places; p < 3; ++p)
            msec *= 10;
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    // Digits can still form no real date, such as 30 February; an invalid value then sends the
    // text on to Qt's parser.
    if (!date.isValid() || !time.isValid())
        return {};
    // A time without a zone is taken as local time and keeps that spec, which bookTimeText later
    // shows by leaving out the Z.
    if (at == text.size())
        return QDateTime(date, time, Qt::LocalTime);
    if (text[at] == QLatin1Char('Z') && at + 1 == text.size())
        return QDateTime(date, time, Qt::UTC);
    if ((text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-')) && at + 6 == text.size() &&
        text[at + 3] == QLatin1Char(':')) {
        const int hours = digits(text, at + 1, 2), minutes = digits(text, at + 4, 2);
        if (hours < 0 || minutes < 0 || hours > 23 || minutes > 59)
            return {};
        // The offset is in seconds east of UTC. "-05:30" gives (5 * 3600 + 30 * 60) * -1 = -19800,
        // and "09:07:00+03:00" becomes 06:07:00 UTC.
        const int offset = (hours * 3600 + minutes * 60) * (text[at] == QLatin1Char('-') ? -1 : 1);
        return QDateTime(date, time, Qt::OffsetFromUTC, offset).toUTC();
    }
    return {};
}

// JSON text with keys in a fixed order (QJsonObject sorts its keys).
class OrderedWriter
{
public:
    explicit OrderedWriter(QByteArray &out) : m_out(out) {}

    void begin()
    {
        m_out += '{';
        m_first = true;
    }
    void end() { m_out += '}'; }
    void key(QLatin1StringView name)
    {
        if (!m_first)
            m_out += ',';
        m_first = false;
        m_out += '"';
        // Written without escaping, so a name must hold no quotes, backslashes, control or
        // non-ASCII characters; the names in BookFields meet this.
        m_out.append(name.data(), name.size());
        m_out += "\":";
    }
    void number(qint64 value) { m_out += QByteArray::number(value); }
    void null() { m_out += "null"; }
    void text(const QString &value)
    {
        m_out += '"';
        for (const char c : value.toUtf8()) {
            // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and
            // would pass the test for control characters; as unsigned they are 0x80 or more and
            // are copied unchanged.
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                m_out += '\\';
                m_out += c;
            } else if (u < 0x20) {
                switch (c) {
                case '\n':
                    m_out += "\\n";
                    break;
                case '\r':
                    m_out += "\\r";
                    break;
                case '\t':
                    m_out += "\\t";
                    break;
                case '\b':
                    m_out += "\\b";
                    break;
                case '\f':
                    m_out += "\\f";
                    break;
                default:
                    // Two hex digits suffice below 0x20: 0x1f gives 1 and 15, so the escape ends
                    // in 001f.
                    m_out += "\\u00";
                    m_out += "0123456789abcdef"[u >> 4];
                    m_out += "0123456789abcdef"[u & 15];
                }
            } else {
                m_out += c;
            }
        }
        m_out += '"';
    }
    void pair(QLatin1StringView firstKey, qint64 id, QLatin1StringView secondKey, const QString &second)
    {
        begin();
        key(firstKey);
        number(id);
        key(secondKey);
        text(second);
        end();
        // The nested object shared the flag with the enclosing one, so it must be false here for
        // the next outer key to get its comma.
        m_first = false;
    }

private:
    QByteArray &m_out;
    bool m_first = true;
};

// One field of a book written as JSON text, by the member's type.
struct TextField {
    OrderedWriter &w;
    QByteArray &out;

    template <typename T>
    requires std::is_arithmetic_v<T>
    void operator()(T number) { w.number(number); }
    void operator()(const QString &text) { w.text(text); }
    template <typename T> void operator()(const std::optional<T> &optional)
    {
        if (optional)
            (*this)(*optional);
        else
            w.null();
    }
    void operator()(const SubAuthorModel &person) { w.pair(kPairId, person.id, kPersonName, person.name); }
    void operator()(const QList<LinkModel> &links)
    {
        out += '[';
        for (qsizetype l = 0; l < links.size(); ++l) {
            if (l > 0)
                out += ',';
            // A writer of its own for each link leaves the outer writer's comma flag alone; both
            // append to the same bytes.
            OrderedWriter(out).pair(kPairId, links[l].id, kLink, links[l].link);
        }
        out += ']';
    }
    void time(const QDateTime &time, int micros) { w.text(bookTimeText(time, micros)); }
};
} // namespace

LinkModel LinkModel::fromJson(const QJsonObject &json)
{
    return {JsonRead::int64At(json, kPairId, "link"), JsonRead::textAt(json, kLink, "link")};
}

QJsonObject LinkModel::toJson() const
{
    return {{kPairId, id}, {kLink, link}};
}

SubAuthorModel SubAuthorModel::fromJson(const QJsonObject &json)
{
    return {JsonRead::int64At(json, kPairId, "author"), JsonRead::textAt(json, kPersonName, "author")};
}

QJsonObject SubAuthorModel::toJson() const
{
    return {{kPairId, id}, {kPersonName, name}};
}

QDateTime parseBookTime(QStringView text)
{
    QDateTime time = parseCommonForm(text);
    if (time.isValid())
        return time;
    time = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    // Offsets are turned into UTC here as in parseCommonForm, so a valid time is either UTC or
    // local, the two cases bookTimeText can tell apart.
    if (time.isValid() && time.timeSpec() == Qt::OffsetFromUTC)
        time = time.toUTC();
    return time;
}

QUrl bookCoverUrl(const QString &text)
{
    return WebAddress::fromService(text);
}

int bookTimeMicros(QStringView text)
{
    // Only a fraction right after the seconds counts, at index 19. For
    // "2024-03-05T09:07:00.123456Z" the loop checks indexes 20 to 25 and adds up the last three,
    // giving 456; the first three are already the milliseconds of the time.
    const qsizetype dot = text.size() > 19 && (text[19] == QLatin1Char('.') || text[19] == QLatin1Char(',')) ? 19 : -1;
    // Fewer than six digits give -1, which means that the text had no microseconds; digits after
    // the sixth are ignored.
    if (dot < 0 || text.size() < dot + 7)
        return -1;
    int micros = 0;
    for (qsizetype at = dot + 1; at <= dot + 6; ++at) {
        if (!text[at].isDigit() || text[at].unicode() >= 128)
            return -1;
        if (at > dot + 3)
            micros = micros * 10 + (text[at].unicode() - '0');
    }
    return micros;
}

QString bookTimeText(const QDateTime &time, int micros)
{
    if (!time.isValid())
        return {};
    QString text = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // 0 adds "000" and 7 adds "007", while -1 adds nothing, so ".123000" and ".123" each come back
    // as they were read.
    if (micros >= 0 && micros < 1000)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    if (time.timeSpec() == Qt::UTC)
        text += QLatin1Char('Z');
    return text;
}

BookModel BookModel::fromJson(const QJsonObject &json)
{
    BookModel book;
    readBook(json, book);
    return book;
}

QList<BookModel> BookModel::listFromJson(const QJsonArray &list)
{
    QList<BookModel> books;
    books.reserve(list.size());
    for (const QJsonValue &element : list)
        books.append(fromJson(JsonRead::toObject(element, "a book")));
    return books;
}

QJsonObject BookModel::toJson() const
{
    QJsonObject json;
    for (const BookFields::KeyName &key : BookFields::kKeys) {
        JsonField field;
        BookFields::visit(*this, key.key, field);
        json.insert(key.name, field.value);
    }
    return json;
}

QByteArray BookModel::listToJsonText(const QList<BookModel> &books)
{
    QByteArray out;
    // A guess of 1024 bytes per book that saves reallocations; a longer book still fits, as the
    // array grows.
    out.reserve(books.size() * 1024);
    out += '[';
    for (qsizetype i = 0; i < books.size(); ++i) {
        if (i > 0)
            out += ',';
        OrderedWriter w(out);
        TextField field{w, out};
        w.begin();
        for (const BookFields::KeyName &key : BookFields::kKeys) {
            w.key(key.name);
            BookFields::visit(books[i], key.key, field);
        }
        w.end();
    }
    out += ']';
    return out;
}

bool BookModel::operator==(const BookModel &o) const
{
    // QDateTime compares instants, so equal moments in UTC and local time would pass; the spec is
    // compared too, because they are written differently. The microseconds lie outside the
    // QDateTime and need their own test.
    return id == o.id && name == o.name && description == o.description && downloadNumber == o.downloadNumber &&
           onlineViews == o.onlineViews && imageUrl == o.imageUrl && language == o.language &&
           pageNumber == o.pageNumber && deepLinkName == o.deepLinkName && bookType == o.bookType &&
           pinned == o.pinned && isBadini == o.isBadini && sectionId == o.sectionId && authorId == o.authorId &&
           translatorId == o.translatorId && createdAt == o.createdAt && createdAtMicros == o.createdAtMicros &&
           createdAt.timeSpec() == o.createdAt.timeSpec() && author == o.author && translator == o.translator &&
           links == o.links;
}

size_t qHash(const LinkModel &model, size_t seed)
{
    return qHashMulti(seed, QByteArrayView("LinkModel"), model.id, model.link);
}

size_t qHash(const SubAuthorModel &model, size_t seed)
{
    return qHashMulti(seed, QByteArrayView("SubAuthorModel"), model.id, model.name);
}

size_t qHash(const BookModel &m, size_t seed)
{
    // Gives an absent value a fixed hash. What is hashed here must stay within what operator==
    // compares, or equal books could hash differently.
    const auto optionalHash = [](const auto &value) { return value ? qHash(*value) : size_t(0x9e3779b9); };
    // Each link is folded into the running value, so the order of the links counts, as it does in
    // operator==.
    size_t links = 0;
    for (const LinkModel &link : m.links)
        links = qHashMulti(links, link);
    return qHashMulti(seed, QByteArrayView("BookModel"), m.id, m.name, m.description, m.downloadNumber, m.onlineViews,
                      m.imageUrl, m.language, m.pageNumber, optionalHash(m.deepLinkName), m.bookType, m.pinned,
                      m.isBadini, m.sectionId, optionalHash(m.authorId), optionalHash(m.translatorId),
                      m.createdAt.toMSecsSinceEpoch(), int(m.createdAt.timeSpec()), m.createdAtMicros,
                      optionalHash(m.author), optionalHash(m.translator), links);
}

QDebug operator<<(QDebug debug, const LinkModel &model)
{
    // Restores the stream's spacing on return; nospace() below changes the stream itself and would
    // otherwise stay on for the caller.
    const QDebugStateSaver saver(debug);
    debug.nospace() << "LinkModel(id: " << model.id << ", link: " << model.link << ')';
    return debug;
}

QDebug operator<<(QDebug debug, const SubAuthorModel &model)
{
    const QDebugStateSaver saver(debug);
    debug.nospace() << "SubAuthorModel(id: " << model.id << ", name: " << model.name << ')';
    return debug;
}

QDebug operator<<(QDebug debug, const BookModel &m)
{
    const QDebugStateSaver saver(debug);
    const auto optional = [&debug](const auto &value) {
        if (value)
            debug << *value;
        else
            debug << "null";
    };
    debug.nospace() << "BookModel(id: " << m.id << ", name: " << m.name << ", description: " << m.description
                    << ", downloadNumber: " << m.downloadNumber << ", onlineViews: " << m.onlineViews
                    << ", imageUrl: " << m.imageUrl << ", language: " << m.language << ", pageNumber: " << m.pageNumber
                    << ", deepLinkName: ";
    optional(m.deepLinkName);
    debug << ", bookType: " << m.bookType << ", pinned: " << m.pinned << ", isBadini: " << m.isBadini
          << ", sectionId: " << m.sectionId << ", authorId: ";
    optional(m.authorId);
    debug << ", translatorId: ";
    optional(m.translatorId);
    debug << ", createdAt: " << bookTimeText(m.createdAt, m.createdAtMicros) << ", author: ";
    optional(m.author);
    debug << ", translator: ";
    optional(m.translator);
    debug << ", links: " << m.links << ')';
    return debug;
}

BookEntityPtr BookModelToEntity::toEntity(const BookModel &m)
{
    auto book = std::make_shared<BookEntity>();
    book->id = m.id;
    book->name = m.name;
    book->description = m.description;
    book->downloadNumber = m.downloadNumber;
    book->onlineViews = m.onlineViews;
    book->imageUrl = m.imageUrl;
    book->language = m.language;
    book->pageNumber = m.pageNumber;
    book->deepLinkName = m.deepLinkName;
    book->bookType = m.bookType;
    book->pinned = m.pinned;
    book->isBadini = m.isBadini;
    book->sectionId = m.sectionId;
    book->authorId = m.authorId;
    book->translatorId = m.translatorId;
    book->createdAt = m.createdAt;
    book->createdAtMicros = m.createdAtMicros;
    if (m.author)
        book->author = SubAuthorModelToEntity::toEntity(*m.author);
    if (m.translator)
        book->translator = SubAuthorModelToEntity::toEntity(*m.translator);
    book->links.reserve(m.links.size());
    for (const LinkModel &link : m.links)
        book->links.append(LinkModelToEntity::toEntity(link));
    return book;
}

QList<BookEntityPtr> BookModelToEntity::toEntities(const QList<BookModel> &models)
{
    QList<BookEntityPtr> books;
    books.reserve(models.size());
    for (const BookModel &model : models)
        books.append(toEntity(model));
    return books;
}

BookModel BookEntityToModel::toModel(const BookEntity &e)
{
    // The way back for the cache, which is handed models; it must carry the same members as
    // toEntity, or a value would be lost between loading and caching.
    BookModel book;
    book.id = e.id;
    book.name = e.name;
    book.description = e.description;
    book.downloadNumber = e.downloadNumber;
    book.onlineViews = e.onlineViews;
    book.imageUrl = e.imageUrl;
    book.language = e.language;
    book.pageNumber = e.pageNumber;
    book.deepLinkName = e.deepLinkName;
    book.bookType = e.bookType;
    book.pinned = e.pinned;
    book.isBadini = e.isBadini;
    book.sectionId = e.sectionId;
    book.authorId = e.authorId;
    book.translatorId = e.translatorId;
    book.createdAt = e.createdAt;
    book.createdAtMicros = e.createdAtMicros;
    if (e.author)
        book.author = SubAuthorEntityToModel::toModel(*e.author);
    if (e.translator)
        book.translator = SubAuthorEntityToModel::toModel(*e.translator);
    book.links.reserve(e.links.size());
    for (const LinkEntity &link : e.links)
        book.links.append(LinkEntityToModel::toModel(link));
    return book;
}

QList<BookModel> BookEntityToModel::toModels(const QList<BookEntityPtr> &entities)
{
    QList<BookModel> books;
    books.reserve(entities.size());
    // Each pointer is dereferenced without a test, so the list must hold no null.
    for (const BookEntityPtr &entity : entities)
        books.append(toModel(*entity));
    return books;
}

QList<BookEntityPtr> booksFromJson(const QJsonArray &list)
{
    QList<BookEntityPtr> books;
    books.reserve(list.size());
    for (const QJsonValue &element : list) {
        // A fresh entity for each element; if one fails, the exception drops the ones already read
        // and the caller gets no partial list.
        auto book = std::make_shared<BookEntity>();
        readBook(JsonRead::toObject(element, "a book"), *book);
        books.append(std::move(book));
    }
    return books;
}

namespace {
QString sectionNameOf(int sectionId)
{
    // The section is looked up on each call, so a row names it as it is known at that time; an
    // unknown section gives an empty name.
    const std::optional<SectionEntity> section = findSection(sectionId);
    return section ? section->name : QString();
}
} // namespace

// Each role pairs a name with a function that computes its value from the entity, so nothing is
// stored beside the book; a book without an author gives an empty authorName.
BookListModel::BookListModel(QObject *parent)
    : EntityList<BookEntityPtr>(
          {
              {"entity", [](const BookEntityPtr &b) { return QVariant::fromValue(b); }},
              {"bookId", [](const BookEntityPtr &b) { return QVariant(b->id); }},
              {"name", [](const BookEntityPtr &b) { return QVariant(b->name); }},
              {"description", [](const BookEntityPtr &b) { return QVariant(b->description); }},
              {"cover", [](const BookEntityPtr &b) { return QVariant(coverUrl(b->imageUrl)); }},
              {"sectionId", [](const BookEntityPtr &b) { return QVariant(b->sectionId); }},
              {"sectionName", [](const BookEntityPtr &b) { return QVariant(sectionNameOf(b->sectionId)); }},
              {"authorName", [](const BookEntityPtr &b) { return QVariant(b->author ? b->author->name : QString()); }},
              {"pageNumber", [](const BookEntityPtr &b) { return QVariant(b->pageNumber); }},
          },
          parent)
{
}

void BookListModel::sync(const QList<BookEntityPtr> &books)
{
    const QList<BookEntityPtr> &shown = items();
    // With A, B shown, a list A, B, C appends only C, while A, C replaces all. The size is tested
    // first because std::equal reads shown.size() elements from `books`. An empty model appends
    // the whole list, and an unchanged one appends nothing.
    if (books.size() >= shown.size() && std::equal(shown.cbegin(), shown.cend(), books.cbegin()))
        append(books.mid(shown.size()));
    else
        replace(books);
}

QUrl BookListModel::coverUrl(const QString &text)
{
    return bookCoverUrl(text);
}

BooksAnswer readBooksAnswer(const QJsonObject &answer, bool withPinned)
{
    BooksAnswer read;
    // Without pinned books the answer is itself the page; with them the page lies one level down,
    // under "books". `pinned` stays without a value when they were not asked for, which differs
    // from an empty list.
    QJsonObject page = answer;
    if (withPinned) {
        read.pinned = booksFromJson(ListLimits::firstOf(JsonRead::arrayAt(answer, BookFields::kPinnedBooks, "getBooks"),
                                                        ListLimits::kBooks, "pinned books"));
        page = JsonRead::objectAt(answer, BookFields::kPage, "getBooks");
    }
    read.books = booksFromJson(
        ListLimits::firstOf(JsonRead::arrayAt(page, BookFields::kData, "getBooks"), ListLimits::kBooks, "getBooks"));
    // A null or absent page number counts as page 1 and such a total as 0, so neither fails the
    // answer.
    read.currentPage = JsonRead::optionalIntAt(page, BookFields::kCurrentPage, "getBooks").value_or(1);
    read.total = JsonRead::optionalIntAt(page, BookFields::kTotal, "getBooks").value_or(0);
    return read;
}

BooksAnswer readBooksAnswer(const QByteArray &bytes, bool withPinned)
{
    // No value from the fast reader is not yet an error: the bytes are read again by the full
    // parser, whose result or exception is what the caller gets.
    if (std::optional<BooksAnswer> read = BookScan::readAnswer(bytes, withPinned))
        return std::move(*read);
    return readBooksAnswer(JsonRead::parseObject(bytes, "getBooks"), withPinned);
}
