/*
 * Answers the service's endpoints from an in-memory catalogue and tells the file store which
 * pictures and volumes exist. call() takes the lock, delivers staff replies that have fallen due,
 * and passes the form fields to one handler, whose Json becomes the body. A handler stops early by
 * throwing a Refusal, which call() turns into an error status. Staff activity has no thread of its
 * own: it is caught up at the start of each call. The handlers rely on books, posts, tickets and
 * chats being stored in ascending id order.
 */
#include "library.h"

#include "sample_texts.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <set>

namespace {

constexpr int newBooksCount = 20;
constexpr int maxNameLength = 200;
constexpr int maxMessageLength = 5000;
// Limits one getNewChat answer, whatever the page size is.
constexpr std::size_t maxNewChatMessages = 100;
// These two totals bound the memory that readers can fill. At the limit a reader's request gets a
// 503, while a staff message is dropped.
constexpr std::size_t maxTickets = 20000;
constexpr std::size_t maxChatMessages = 200000;

// A request that cannot be answered; becomes a status and a short JSON error.
struct Refusal {
    int status;
    QString message;
    QString field;
};

// Unwinds to the catch in call(). Being noreturn, it lets handlers end with a refusal instead of a
// return value.
[[noreturn]] void refuse(int status, const QString &message, const QString &field = {})
{
    throw Refusal{status, message, field};
}

[[noreturn]] void notFound(const QString &what)
{
    refuse(404, what + QStringLiteral(" not found."));
}

// Keeps a missing field (nullopt) apart from one sent empty (an empty string); flag() and
// requiredText() depend on the difference.
std::optional<QString> text(const Fields &f, const char *key)
{
    const auto it = f.find(key);
    if (it == f.end())
        return std::nullopt;
    return QString::fromUtf8(it->second.data(), static_cast<qsizetype>(it->second.size()));
}

// Insists on the field being sent, but accepts an empty value; requiredNonEmpty() is the stricter
// form.
QString requiredText(const Fields &f, const char *key)
{
    const auto v = text(f, key);
    if (!v)
        refuse(422, QStringLiteral("The %1 field is required.").arg(key), key);
    return *v;
}

// Trimming is for the emptiness test alone: the text is measured and returned with its outer
// spaces. The length counts UTF-16 units, so an emoji outside the basic plane counts as two.
QString requiredNonEmpty(const Fields &f, const char *key, int maxLength)
{
    const QString v = requiredText(f, key);
    if (v.trimmed().isEmpty())
        refuse(422, QStringLiteral("The %1 field is required.").arg(key), key);
    if (v.size() > maxLength)
        refuse(422, QStringLiteral("The %1 field must not be longer than %2 characters.").arg(key).arg(maxLength), key);
    return v;
}

// Checks the form, not the range: "99999999999" passes here and has to be caught by the conversion
// that follows.
bool isInteger(const QString &v)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    return re.match(v).hasMatch();
}

// A whole number that fits an int; anything else is malformed.
int toInt(const QString &v, const char *key)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    // Both tests are needed: the pattern settles which spellings are accepted, and ok catches
    // numbers too large for an int.
    if (!isInteger(v) || !ok)
        refuse(422, QStringLiteral("The %1 field must be an integer.").arg(key), key);
    return n;
}

int requiredInt(const Fields &f, const char *key)
{
    return toInt(requiredText(f, key), key);
}

std::optional<int> optionalInt(const Fields &f, const char *key)
{
    const auto v = text(f, key);
    if (!v)
        return std::nullopt;
    // Optional means that the field may be left out; a value that is sent but malformed, the empty
    // one included, is still refused.
    return toInt(*v, key);
}

// Flags come as "1"; "0" and "" count as not set.
bool flag(const Fields &f, const char *key)
{
    const auto v = text(f, key);
    if (!v || v->isEmpty() || *v == QLatin1String("0") || *v == QLatin1String("false"))
        return false;
    if (*v == QLatin1String("1") || *v == QLatin1String("true"))
        return true;
    // Any other spelling is refused rather than read as unset, so a mistyped flag shows up as a
    // 422.
    refuse(422, QStringLiteral("The %1 field must be 1 or 0.").arg(key), key);
}

// Pages count from 1; a smaller number asks for the first page, a number beyond the last page
// gets an empty page.
int page(const Fields &f)
{
    const auto v = text(f, "page");
    if (!v)
        return 1;
    // Does not go through toInt(), because a page number out of range is not an error here.
    if (!isInteger(*v))
        refuse(422, QStringLiteral("The page field must be an integer."), QStringLiteral("page"));
    bool ok = false;
    const long long n = v->toLongLong(&ok);
    // The digits are already checked, so failure means a number beyond 64 bits. The sign tells
    // which end it lies past: the first page, or one beyond the last.
    if (!ok)
        return v->startsWith(QLatin1Char('-')) ? 1 : INT_MAX;
    // For example, -3 and 0 become 1, and 5000000000 becomes INT_MAX, which the cast can then
    // hold.
    return static_cast<int>(std::clamp<long long>(n, 1, INT_MAX));
}

// Picks between 12 and 12.0 for the records that are flagged to carry fractions.
Json number(long long v, bool withFraction)
{
    return withFraction ? Json::withFraction(v) : Json(v);
}

Json refusalJson(const Refusal &r)
{
    Json j = Json::object();
    j.set(QStringLiteral("message"), r.message);
    // The key appears just for refusals tied to one form field; a 404 or 503 carries the message
    // alone.
    if (!r.field.isEmpty())
        j.set(QStringLiteral("field"), r.field);
    return j;
}

} // namespace

Library::Library(Catalog catalog, Settings settings) : c_(std::move(catalog)), settings_(std::move(settings))
{
    // A page size of at least 1 keeps pageOf() from dividing by zero. A setting of 0 becomes 1,
    // and 5000 becomes 1000.
    settings_.pageSize = std::clamp(settings_.pageSize, 1, 1000);
    settings_.supportDelayMs = std::max(0, settings_.supportDelayMs);
}

// The names must match the chain in call(): an endpoint added there has to be added here too.
// Reads nothing but a constant set, so it needs no lock.
bool Library::isEndpoint(const std::string &name)
{
    static const std::set<std::string> names{
        "getSections", "getBooks", "findBookByLink", "adddownloadNumber", "getAuthors",   "getAuthorBooks",
        "getPosts",    "addReact", "removeReact",    "addViews",          "findPostById", "createSupport",
        "getSupports", "getChat",  "getNewChat",     "getOlderChat",      "addChat"};
    return names.count(name) > 0;
}

// Requests run one at a time under the mutex, which the handlers count on and do not take
// themselves. They check their input before changing anything, so a refused request leaves no
// half-made change of its own.
ApiReply Library::call(const std::string &endpoint, const Fields &f)
{
    std::lock_guard lock(mutex_);
    // Comes before the handler, so that an answer about a chat or ticket already includes the
    // replies that are due.
    deliverDueReplies();
    try {
        Json answer;
        if (endpoint == "getSections")
            answer = getSections();
        else if (endpoint == "getBooks")
            answer = getBooks(f);
        else if (endpoint == "findBookByLink")
            answer = findBookByLink(f);
        else if (endpoint == "adddownloadNumber")
            answer = addDownloadNumber(f);
        else if (endpoint == "getAuthors")
            answer = getAuthors(f);
        else if (endpoint == "getAuthorBooks")
            answer = getAuthorBooks(f);
        else if (endpoint == "getPosts")
            answer = getPosts(f);
        else if (endpoint == "addReact")
            answer = changeReact(f, +1);
        else if (endpoint == "removeReact")
            answer = changeReact(f, -1);
        else if (endpoint == "addViews")
            answer = addViews(f);
        else if (endpoint == "findPostById")
            answer = findPostById(f);
        else if (endpoint == "createSupport")
            answer = createSupport(f);
        else if (endpoint == "getSupports")
            answer = getSupports(f);
        else if (endpoint == "getChat")
            answer = getChat(f);
        else if (endpoint == "getNewChat")
            answer = getNewChat(f);
        else if (endpoint == "getOlderChat")
            answer = getOlderChat(f);
        else if (endpoint == "addChat")
            answer = addChat(f);
        else
            refuse(404, QStringLiteral("Unknown endpoint."));
        return {200, answer.dump()};
    } catch (const Refusal &r) {
        return {r.status, refusalJson(r).dump()};
    }
}

// --- records -----------------------------------------------------------------------------------

QString Library::fileUrl(const QString &file) const
{
    return QString::fromStdString(settings_.baseUrl) + QStringLiteral("/files/") + file;
}

const Book *Library::bookById(int id) const
{
    // Relies on book n being stored at index n - 1, with no gaps. Removing or reordering books
    // would make this return the wrong one.
    if (id < 1 || id > static_cast<int>(c_.books.size()))
        return nullptr;
    return &c_.books[static_cast<std::size_t>(id - 1)];
}

// Searches by id, so unlike books the authors may have gaps in their ids. An id that is not listed
// gives null, which callers treat as no author.
const Author *Library::authorById(int id) const
{
    for (const Author &a : c_.authors)
        if (a.id == id)
            return &a;
    return nullptr;
}

// Writes the full record used by every book list. The order of the set() calls is the order of the
// keys in the answer, so moving a line changes the output.
Json Library::bookJson(const Book &b) const
{
    Json j = Json::object();
    j.set(QStringLiteral("id"), number(b.id, b.fractionIds));
    j.set(QStringLiteral("name"), b.name);
    j.set(QStringLiteral("description"), b.description);
    j.set(QStringLiteral("downloadNumber"), number(b.downloadNumber, b.fractionCounts));
    j.set(QStringLiteral("onlineViews"), number(b.onlineViews, b.fractionCounts));
    j.set(QStringLiteral("imageUrl"), fileUrl(b.coverFile));
    j.set(QStringLiteral("language"), b.language);
    j.set(QStringLiteral("pageNumber"), number(b.pageNumber, b.fractionCounts));
    // Presence::Absent matches neither branch, which leaves the key out altogether.
    if (b.deepLinkPresence == Presence::Value)
        j.set(QStringLiteral("deepLinkName"), b.deepLinkName);
    else if (b.deepLinkPresence == Presence::Null)
        j.set(QStringLiteral("deepLinkName"), nullptr);
    j.set(QStringLiteral("bookType"), b.bookType);
    j.set(QStringLiteral("pinned"), b.pinned);
    j.set(QStringLiteral("isBadini"), b.isBadini);
    j.set(QStringLiteral("section_id"), number(b.sectionId, b.fractionIds));

    // Translators are looked up in the same list as authors.
    const Author *author = authorById(b.authorId);
    const Author *translator = authorById(b.translatorId);
    auto person = [](const Author &a) {
        Json p = Json::object();
        p.set(QStringLiteral("id"), a.id);
        p.set(QStringLiteral("name"), a.name);
        return p;
    };
    // The record found decides first; the presence matters when there is none. Then Null writes
    // null, and both Absent and Value leave the key out.
    if (author)
        j.set(QStringLiteral("author_id"), author->id);
    else if (b.authorPresence == Presence::Null)
        j.set(QStringLiteral("author_id"), nullptr);
    if (translator)
        j.set(QStringLiteral("translator_id"), translator->id);
    else if (b.translatorPresence == Presence::Null)
        j.set(QStringLiteral("translator_id"), nullptr);
    j.set(QStringLiteral("created_at"), isoTime(b.createdAt));
    // The same choice as for author_id, made again here because the nested objects come after
    // created_at.
    if (author)
        j.set(QStringLiteral("author"), person(*author));
    else if (b.authorPresence == Presence::Null)
        j.set(QStringLiteral("author"), nullptr);
    if (translator)
        j.set(QStringLiteral("translator"), person(*translator));
    else if (b.translatorPresence == Presence::Null)
        j.set(QStringLiteral("translator"), nullptr);

    Json links = Json::array();
    for (int linkId : b.linkIds) {
        Json l = Json::object();
        l.set(QStringLiteral("id"), linkId);
        // The file is named after the link id, not the book id; FileStore takes the number from
        // this path and hands it to volume().
        l.set(QStringLiteral("link"), fileUrl(QStringLiteral("books/%1.pdf").arg(linkId)));
        links.push(std::move(l));
    }
    j.set(QStringLiteral("links"), std::move(links));
    return j;
}

Json Library::postJson(const Post &p) const
{
    Json images = Json::array();
    for (const PostImage &img : p.images) {
        Json i = Json::object();
        i.set(QStringLiteral("id"), img.id);
        // A picture marked missing is listed like the others, and its link then leads to a 404,
        // because hasPostImage() denies it.
        i.set(QStringLiteral("link"), fileUrl(img.file));
        images.push(std::move(i));
    }
    Json j = Json::object();
    j.set(QStringLiteral("id"), p.id);
    j.set(QStringLiteral("content"), p.content);
    j.set(QStringLiteral("views"), p.views);
    j.set(QStringLiteral("share"), p.share);
    j.set(QStringLiteral("react"), p.react);
    j.set(QStringLiteral("images"), std::move(images));
    return j;
}

// The form used in lists, with numbers as JSON numbers; createSupport() writes most of the same
// keys as text.
Json Library::ticketJson(const Ticket &t) const
{
    Json j = Json::object();
    j.set(QStringLiteral("id"), t.id);
    j.set(QStringLiteral("user"), t.user);
    j.set(QStringLiteral("ticket_code"), t.ticketCode);
    j.set(QStringLiteral("isAnswer"), t.isAnswer);
    j.set(QStringLiteral("isClosed"), t.isClosed);
    j.set(QStringLiteral("name"), t.name);
    j.set(QStringLiteral("message"), t.message);
    j.set(QStringLiteral("created_at"), isoTime(t.createdAt));
    return j;
}

Json Library::chatJson(const ChatMessage &m) const
{
    Json j = Json::object();
    j.set(QStringLiteral("id"), m.id);
    j.set(QStringLiteral("message"), m.message);
    j.set(QStringLiteral("side"), m.side);
    j.set(QStringLiteral("support_id"), m.supportId);
    j.set(QStringLiteral("created_at"), isoTime(m.createdAt));
    return j;
}

// One page of a list: items [(page-1)*size, page*size) of total.
Json Library::pageOf(long long total, int page, const std::function<Json(long long)> &item) const
{
    const long long size = settings_.pageSize;
    // Widened before multiplying, since page can be as large as INT_MAX. With 45 items and a size
    // of 20, page 3 covers indexes 40 to 44.
    const long long first = (static_cast<long long>(page) - 1) * size;
    const long long end = std::min(total, first + size);
    Json data = Json::array();
    // Beyond the last page first is not below end, so item() is not called with an index out of
    // range.
    for (long long i = first; i < end; ++i)
        data.push(item(i));
    Json j = Json::object();
    j.set(QStringLiteral("current_page"), page);
    j.set(QStringLiteral("data"), std::move(data));
    // Counts from 1: that third page reports from 41 to 45. An empty page has null for both.
    j.set(QStringLiteral("from"), first < end ? Json(first + 1) : Json());
    // Rounds up: (45 + 19) / 20 is 3. An empty list still reports one page.
    j.set(QStringLiteral("last_page"), std::max(1LL, (total + size - 1) / size));
    j.set(QStringLiteral("per_page"), size);
    j.set(QStringLiteral("to"), first < end ? Json(end) : Json());
    j.set(QStringLiteral("total"), total);
    return j;
}

// --- catalogue ---------------------------------------------------------------------------------

Json Library::getSections()
{
    // Counted from the books themselves for each request; the stored bookCount is not consulted.
    std::map<int, int> counts;
    for (const Book &b : c_.books)
        ++counts[b.sectionId];
    std::vector<const Section *> ordered;
    for (const Section &s : c_.sections)
        ordered.push_back(&s);
    // Sorts pointers, so the catalogue keeps its own order; sections with equal orderSection stay
    // as they were.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Section *a, const Section *b) { return a->orderSection < b->orderSection; });
    Json sections = Json::array();
    for (const Section *s : ordered) {
        Json j = Json::object();
        j.set(QStringLiteral("id"), s->id);
        j.set(QStringLiteral("name"), s->name);
        j.set(QStringLiteral("language"), s->language);
        j.set(QStringLiteral("locked"), s->locked ? 1 : 0);
        j.set(QStringLiteral("orderSection"), s->orderSection);
        // A section without books is added to the map with a count of 0 by this lookup.
        j.set(QStringLiteral("books_count"), number(counts[s->id], s->countWithFraction));
        sections.push(std::move(j));
    }
    Json sliders = Json::array();
    for (const QString &file : c_.sliderFiles)
        sliders.push(fileUrl(file));
    Json j = Json::object();
    j.set(QStringLiteral("sections"), std::move(sections));
    j.set(QStringLiteral("sliders"), std::move(sliders));
    return j;
}

// The answer has three shapes: a plain array for "new", a page object by default, and an object
// holding "pinned" and "books" when pinned books are asked for.
Json Library::getBooks(const Fields &f)
{
    // Takes precedence over everything below: the other fields are then neither applied nor
    // checked.
    if (flag(f, "new")) {
        Json list = Json::array();
        const int n = static_cast<int>(c_.books.size());
        // Walks back from the newest book. With 50 books it takes indexes 49 to 30; with 5 it
        // stops at index 0.
        for (int i = n - 1; i >= std::max(0, n - newBooksCount); --i)
            list.push(bookJson(c_.books[static_cast<std::size_t>(i)]));
        return list;
    }

    const int sectionId = optionalInt(f, "section_id").value_or(0);
    const bool withPinned = flag(f, "pinned");
    const bool badini = flag(f, "isBadini");
    const bool onlyBooks = flag(f, "isBook");
    const bool onlyBooklets = flag(f, "isNamilka");
    const bool byDownloads = flag(f, "orderByDownloadNumber");
    // A search made up of spaces counts as no search.
    const QString search = text(f, "search").value_or(QString()).trimmed();
    const int pageNumber = page(f);

    std::vector<const Book *> found;
    for (const Book &b : c_.books) {
        // A section id of 0 or below, like a missing one, means all sections.
        if (sectionId > 0 && b.sectionId != sectionId)
            continue;
        if (badini && b.isBadini != 1)
            continue;
        // Ticking both kinds asks for both kinds.
        if (onlyBooks != onlyBooklets && b.bookType != (onlyBooks ? sample::bookKind : sample::bookletKind))
            continue;
        if (!search.isEmpty() && !b.name.contains(search, Qt::CaseInsensitive))
            continue;
        found.push_back(&b);
    }
    // Books with equal download counts fall back to the newest first, so the order is fully
    // determined and pages do not shuffle between requests.
    std::stable_sort(found.begin(), found.end(), [byDownloads](const Book *a, const Book *b) {
        if (byDownloads && a->downloadNumber != b->downloadNumber)
            return a->downloadNumber > b->downloadNumber;
        return a->id > b->id;
    });
    Json books = pageOf(static_cast<long long>(found.size()), pageNumber,
                        [&](long long i) { return bookJson(*found[static_cast<std::size_t>(i)]); });
    if (!withPinned)
        return books;

    // Follows the section filter but not the search, kind or isBadini filters, and is not paged. A
    // pinned book can therefore appear here and in "books" as well.
    Json pinned = Json::array();
    for (auto it = c_.books.rbegin(); it != c_.books.rend(); ++it)
        if (it->pinned == 1 && (sectionId <= 0 || it->sectionId == sectionId))
            pinned.push(bookJson(*it));
    Json j = Json::object();
    j.set(QStringLiteral("pinned"), std::move(pinned));
    j.set(QStringLiteral("books"), std::move(books));
    return j;
}

Json Library::findBookByLink(const Fields &f)
{
    const QString name = requiredText(f, "deepLinkName");
    // Both spellings are compared, so a name that arrives still encoded is found too: "a%20b"
    // matches a book stored as "a b".
    const QString decoded = QUrl::fromPercentEncoding(name.toUtf8());
    // An empty name goes straight to the 404 instead of matching a book whose own link name is
    // empty.
    if (!name.isEmpty()) {
        for (const Book &b : c_.books)
            if (b.deepLinkPresence == Presence::Value && (b.deepLinkName == name || b.deepLinkName == decoded))
                return bookJson(b);
    }
    notFound(QStringLiteral("Book"));
}

Json Library::addDownloadNumber(const Fields &f)
{
    const Book *b = bookById(requiredInt(f, "id"));
    if (!b)
        notFound(QStringLiteral("Book"));
    // bookById() gives a const pointer, so the same slot is reached again here for writing.
    Book &book = c_.books[static_cast<std::size_t>(b->id - 1)];
    // Stops at INT_MAX, because overflowing a signed int is undefined.
    if (book.downloadNumber < INT_MAX)
        ++book.downloadNumber;
    Json j = Json::object();
    j.set(QStringLiteral("message"), QStringLiteral("ok"));
    j.set(QStringLiteral("downloadNumber"), book.downloadNumber);
    return j;
}

// --- authors -----------------------------------------------------------------------------------

Json Library::getAuthors(const Fields &f)
{
    return pageOf(static_cast<long long>(c_.authors.size()), page(f), [&](long long i) {
        const Author &a = c_.authors[static_cast<std::size_t>(i)];
        Json j = Json::object();
        j.set(QStringLiteral("id"), a.id);
        j.set(QStringLiteral("name"), a.name);
        // An author without a text gets null here, not an empty string.
        j.set(QStringLiteral("about"), a.about.isEmpty() ? Json() : Json(a.about));
        j.set(QStringLiteral("short_name"), a.shortName);
        return j;
    });
}

Json Library::getAuthorBooks(const Fields &f)
{
    // All fields are read before the author is looked up, so a malformed page gives a 422 even for
    // an unknown author.
    const int id = requiredInt(f, "id");
    const bool translated = flag(f, "translatedBook");
    const int pageNumber = page(f);
    if (!authorById(id))
        notFound(QStringLiteral("Author"));
    std::vector<const Book *> found;
    // Going backwards over ascending ids gives the newest first without sorting. The flag decides
    // whether the id is compared with the translator or the author.
    for (auto it = c_.books.rbegin(); it != c_.books.rend(); ++it)
        if ((translated ? it->translatorId : it->authorId) == id)
            found.push_back(&*it);
    return pageOf(static_cast<long long>(found.size()), pageNumber,
                  [&](long long i) { return bookJson(*found[static_cast<std::size_t>(i)]); });
}

// --- posts -------------------------------------------------------------------------------------

Json Library::getPosts(const Fields &f)
{
    const long long n = static_cast<long long>(c_.posts.size());
    // Turns the index round so that the newest post comes first: with 10 posts, item 0 is index 9.
    return pageOf(n, page(f), [&](long long i) { return postJson(c_.posts[static_cast<std::size_t>(n - 1 - i)]); });
}

// Serves both addReact and removeReact, which differ in the sign of delta.
Json Library::changeReact(const Fields &f, int delta)
{
    const int id = requiredInt(f, "id");
    for (Post &p : c_.posts) {
        if (p.id != id)
            continue;
        // Removing a reaction from a post that has none leaves it at 0.
        p.react = std::max(0, p.react + delta);
        Json j = Json::object();
        j.set(QStringLiteral("message"), QStringLiteral("ok"));
        j.set(QStringLiteral("react"), p.react);
        return j;
    }
    notFound(QStringLiteral("Post"));
}

Json Library::addViews(const Fields &f)
{
    // The ids arrive as separate fields named ids[0], ids[1] and so on; the number in brackets is
    // not used, and other fields are skipped.
    static const QRegularExpression key(QStringLiteral("^ids\\[[0-9]{1,6}\\]$"));
    std::vector<int> ids;
    for (const auto &[name, value] : f) {
        if (!key.match(QString::fromStdString(name)).hasMatch())
            continue;
        // Every id is parsed before a view is counted, so one malformed id refuses the whole
        // request with nothing changed.
        ids.push_back(toInt(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())), "ids"));
    }
    if (ids.empty())
        refuse(422, QStringLiteral("The ids field is required."), QStringLiteral("ids"));
    // Counts the views added, not the ids sent: an unknown id adds nothing, and one listed under
    // two keys adds two views.
    int counted = 0;
    for (int id : ids)
        for (Post &p : c_.posts)
            if (p.id == id) {
                ++p.views;
                ++counted;
            }
    Json j = Json::object();
    j.set(QStringLiteral("message"), QStringLiteral("ok"));
    j.set(QStringLiteral("counted"), counted);
    return j;
}

// Reading a post leaves its view count alone; views change through addViews().
Json Library::findPostById(const Fields &f)
{
    const int id = requiredInt(f, "id");
    for (const Post &p : c_.posts)
        if (p.id == id)
            return postJson(p);
    notFound(QStringLiteral("Post"));
}

// --- support -----------------------------------------------------------------------------------

Ticket *Library::ticket(int id)
{
    // The pointer leads into the vector and is valid until a ticket is added, so do not keep it
    // across createSupport().
    for (Ticket &t : c_.tickets)
        if (t.id == id)
            return &t;
    return nullptr;
}

// Returns the newest message first, an order the three chat readers build their limits on. The
// pointers hold until the next message is stored.
std::vector<const ChatMessage *> Library::chatOf(int ticketId) const
{
    std::vector<const ChatMessage *> out;
    for (auto it = c_.chats.rbegin(); it != c_.chats.rend(); ++it)
        if (it->supportId == ticketId)
            out.push_back(&*it);
    return out;
}

// Queues a staff reply under its due time. The date stored with it is the wall-clock time for
// created_at. Even with a delay of 0 the reply appears with the next request, because delivery
// runs before the handler that schedules it.
void Library::schedule(int ticketId, bool firstAnswer)
{
    const auto delay = std::chrono::milliseconds(settings_.supportDelayMs);
    pending_.emplace(Clock::now() + delay, Pending{ticketId, firstAnswer,
                                                   QDateTime::currentDateTimeUtc().addMSecs(settings_.supportDelayMs)});
}

// The staff work on their own time: whatever has fallen due by now is in place before a request
// is answered, in the order it fell due.
void Library::deliverDueReplies()
{
    const auto now = Clock::now();
    static const QStringList answers = sample::staffAnswers();
    static const QStringList replies = sample::staffReplies();
    while (!pending_.empty() && pending_.begin()->first <= now) {
        // Copied before the erase, which destroys the entry.
        const Pending p = pending_.begin()->second;
        pending_.erase(pending_.begin());
        Ticket *t = ticket(p.ticketId);
        // The entry is already off the queue, so a reply skipped here is dropped, not tried again.
        if (!t || c_.chats.size() >= maxChatMessages)
            continue;
        // One counter runs through first answers, later replies and chatter. The remainder picks
        // the text: with 5 texts, 7 gives index 2.
        const int n = replyCounter_++;
        const QString text = p.firstAnswer ? answers[n % answers.size()] : replies[n % replies.size()];
        if (p.firstAnswer)
            t->isAnswer = 1;
        // One more than the last id keeps the list ascending across all tickets, which the "newer
        // than" and "older than" queries need.
        const int id = c_.chats.empty() ? 1 : c_.chats.back().id + 1;
        // Dated when the reply fell due, not when this request happened to deliver it.
        c_.chats.push_back(ChatMessage{id, text, 1, t->id, p.at});
    }
    // Comes after the loop, so a ticket that has just had its first answer can already receive
    // chatter.
    chatter(now);
}

// With --staff-chatter-ms, the staff write on their own into every answered chat that was read
// within the last minute, so that an open chat can be watched filling up.
void Library::chatter(Clock::time_point now)
{
    if (settings_.staffChatterMs <= 0)
        return;
    const auto period = std::chrono::milliseconds(settings_.staffChatterMs);
    const auto watchFor = std::chrono::minutes(1);
    // Restarting also bounds the loop below to about a minute of catching up: with a period of
    // 1000 ms, at most 61 rounds.
    if (nextChatter_ == Clock::time_point{} || now - nextChatter_ > watchFor)
        nextChatter_ = now + period; // the first request, or after a quiet spell: start afresh
    static const QStringList replies = sample::staffReplies();
    while (nextChatter_ <= now) {
        // Each missed round is dated back to its own moment, so messages caught up together still
        // show their proper spacing.
        const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(now - nextChatter_).count();
        const QDateTime at = QDateTime::currentDateTimeUtc().addMSecs(-late);
        for (const auto &[ticketId, readAt] : lastRead_) {
            const Ticket *t = ticket(ticketId);
            // The minute is measured against the round being made up, not the present: a chat read
            // at 0:00 still gets the round of 1:00 but not that of 1:01.
            if (!t || t->isAnswer != 1 || readAt + watchFor < nextChatter_ || c_.chats.size() >= maxChatMessages)
                continue;
            const int id = c_.chats.empty() ? 1 : c_.chats.back().id + 1;
            c_.chats.push_back(ChatMessage{id, replies[replyCounter_++ % replies.size()], 1, ticketId, at});
        }
        // Steps from the planned time rather than from now, so late requests do not make the
        // rhythm drift.
        nextChatter_ += period;
    }
}

// Called by the three chat readers. The mark takes effect from the next request, as chatter for
// the current one has already run.
void Library::noteRead(int ticketId)
{
    if (settings_.staffChatterMs > 0)
        lastRead_[ticketId] = Clock::now();
}

Json Library::createSupport(const Fields &f)
{
    const QString name = requiredNonEmpty(f, "name", maxNameLength);
    const QString message = requiredNonEmpty(f, "message", maxMessageLength);
    int user = optionalInt(f, "user").value_or(0);
    if (user < 0)
        refuse(422, QStringLiteral("The user field must be a positive integer."), QStringLiteral("user"));
    // Both lists are checked before either grows, so a ticket is not stored without its first
    // message.
    if (c_.tickets.size() >= maxTickets || c_.chats.size() >= maxChatMessages)
        refuse(503, QStringLiteral("The support desk is full."));
    // A missing user or 0 gets a fresh identity. A reader who brings a higher one moves the
    // counter on: after 1500 the next new reader gets 1501.
    if (user == 0)
        user = nextUser_++;
    else if (user >= nextUser_)
        nextUser_ = user + 1; // never hand the same identity to a second reader

    Ticket t;
    // Follows the last ticket, which keeps the list ascending for getSupports().
    t.id = c_.tickets.empty() ? 1 : c_.tickets.back().id + 1;
    t.user = user;
    t.ticketCode = ticketCodeFor(t.id);
    t.name = name;
    t.message = message;
    t.createdAt = QDateTime::currentDateTimeUtc();
    c_.tickets.push_back(t);
    // The ticket's text is also its first chat message, written by the reader's side, so the chat
    // begins with the question.
    const int messageId = c_.chats.empty() ? 1 : c_.chats.back().id + 1;
    c_.chats.push_back(ChatMessage{messageId, message, 2, t.id, t.createdAt});
    // The ticket stays at isAnswer 0 until this reply is delivered, which also keeps chatter out
    // of it till then.
    schedule(t.id, true);

    // The stored ticket, with the numbers as decimal text.
    Json j = Json::object();
    j.set(QStringLiteral("id"), t.id);
    j.set(QStringLiteral("user"), QString::number(t.user));
    j.set(QStringLiteral("ticket_code"), QString::number(t.ticketCode));
    j.set(QStringLiteral("isAnswer"), QString::number(t.isAnswer));
    j.set(QStringLiteral("isClosed"), QString::number(t.isClosed));
    j.set(QStringLiteral("name"), t.name);
    j.set(QStringLiteral("message"), t.message);
    j.set(QStringLiteral("created_at"), isoTime(t.createdAt));
    return j;
}

Json Library::getSupports(const Fields &f)
{
    const int user = requiredInt(f, "user");
    const int pageNumber = page(f);
    // A user without tickets, known or not, gets an empty page rather than a 404.
    std::vector<const Ticket *> found;
    for (auto it = c_.tickets.rbegin(); it != c_.tickets.rend(); ++it)
        if (it->user == user)
            found.push_back(&*it);
    return pageOf(static_cast<long long>(found.size()), pageNumber,
                  [&](long long i) { return ticketJson(*found[static_cast<std::size_t>(i)]); });
}

Json Library::getChat(const Fields &f)
{
    const int id = requiredInt(f, "support_id");
    if (!ticket(id))
        notFound(QStringLiteral("Ticket"));
    noteRead(id);
    Json list = Json::array();
    const auto messages = chatOf(id);
    // Gives the newest page of the chat, newest first, as a plain array without the page details.
    for (std::size_t i = 0; i < messages.size() && i < static_cast<std::size_t>(settings_.pageSize); ++i)
        list.push(chatJson(*messages[i]));
    return list;
}

Json Library::getNewChat(const Fields &f)
{
    const int id = requiredInt(f, "support_id");
    const int last = requiredInt(f, "last_chat_id");
    if (!ticket(id))
        notFound(QStringLiteral("Ticket"));
    noteRead(id);
    Json list = Json::array();
    // The list starts from the newest message, so when more than 100 are waiting, the 100 newest
    // are the ones returned.
    for (const ChatMessage *m : chatOf(id))
        if (m->id > last && list.size() < maxNewChatMessages)
            list.push(chatJson(*m));
    return list;
}

Json Library::getOlderChat(const Fields &f)
{
    const int id = requiredInt(f, "support_id");
    const int last = requiredInt(f, "last_chat_id");
    if (!ticket(id))
        notFound(QStringLiteral("Ticket"));
    noteRead(id);
    Json list = Json::array();
    // Pass the lowest id already held to get the page just before it. Ids are shared by all
    // tickets, so those within one chat may have gaps; the limit counts messages, not ids.
    for (const ChatMessage *m : chatOf(id))
        if (m->id < last && list.size() < static_cast<std::size_t>(settings_.pageSize))
            list.push(chatJson(*m));
    return list;
}

Json Library::addChat(const Fields &f)
{
    const QString message = requiredNonEmpty(f, "message", maxMessageLength);
    const int side = requiredInt(f, "side");
    const int id = requiredInt(f, "support_id");
    if (!ticket(id))
        notFound(QStringLiteral("Ticket"));
    if (c_.chats.size() >= maxChatMessages)
        refuse(503, QStringLiteral("The support desk is full."));
    ChatMessage m{c_.chats.empty() ? 1 : c_.chats.back().id + 1, message, side, id, QDateTime::currentDateTimeUtc()};
    c_.chats.push_back(m);
    // A message from the reader gets a staff reply later; one from any other side does not, and
    // firstAnswer is false so isAnswer is left alone.
    if (side == 2)
        schedule(id, false);

    Json j = Json::object();
    j.set(QStringLiteral("id"), m.id);
    j.set(QStringLiteral("message"), m.message);
    // Side and support_id are text in this answer, while chatJson() writes them as numbers.
    j.set(QStringLiteral("side"), QString::number(m.side));
    j.set(QStringLiteral("support_id"), QString::number(m.supportId));
    j.set(QStringLiteral("created_at"), isoTime(m.createdAt));
    return j;
}

// --- files -------------------------------------------------------------------------------------

std::optional<CoverInfo> Library::cover(const QString &file) const
{
    // The file lookups from here on take no lock. They read parts of the catalogue that no
    // endpoint changes, so a handler that starts changing names, links or pictures would need to
    // lock here as well.
    static const QRegularExpression re(QStringLiteral("^covers/([0-9]{1,6})\\.(png|jpg)$"));
    const auto m = re.match(file);
    if (!m.hasMatch())
        return std::nullopt;
    const Book *b = bookById(m.captured(1).toInt());
    // Comparing the whole path ties a cover to its one recorded name: if that is "covers/12.png",
    // neither "covers/12.jpg" nor "covers/012.png" is found.
    if (!b || b->coverFile != file)
        return std::nullopt;
    CoverInfo info;
    info.title = b->name;
    info.bookId = b->id;
    info.arabic = b->language == sample::arabic;
    // An unknown author or section leaves its field empty and does not stop the cover from being
    // drawn.
    if (const Author *a = authorById(b->authorId))
        info.author = a->name;
    for (const Section &s : c_.sections)
        if (s.id == b->sectionId)
            info.section = s.name;
    return info;
}

std::optional<VolumeInfo> Library::volume(int linkId) const
{
    // Goes from link to volume to book, and a break at either step means that there is no such
    // file.
    const auto it = c_.volumes.find(linkId);
    if (it == c_.volumes.end())
        return std::nullopt;
    const Book *b = bookById(it->second.bookId);
    if (!b)
        return std::nullopt;
    VolumeInfo info;
    info.title = b->name;
    info.bookId = b->id;
    info.index = it->second.index;
    // The index counts from 0 and this from 1, so the last volume of three has index 2.
    info.volumeCount = static_cast<int>(b->linkIds.size());
    info.pageNumber = b->pageNumber;
    if (const Author *a = authorById(b->authorId))
        info.author = a->name;
    return info;
}

bool Library::hasSlider(const QString &file) const
{
    // Needs the exact path from the catalogue, so a slider that is not listed is refused before
    // FileStore tries to draw it.
    return std::find(c_.sliderFiles.begin(), c_.sliderFiles.end(), file) != c_.sliderFiles.end();
}

bool Library::hasPostImage(const QString &file) const
{
    // A picture counts once some post links it and it is not marked missing; a false result makes
    // FileStore::get() return null.
    for (const Post &p : c_.posts)
        for (const PostImage &img : p.images)
            if (img.file == file && !img.missing)
                return true;
    return false;
}
