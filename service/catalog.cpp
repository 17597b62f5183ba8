/*
 * Builds the sample catalogue in memory from the seed texts. buildCatalog copies sections and
 * authors, then generates books, reshapes some author lists, and adds posts and the support chats.
 * One generator with a fixed seed serves the books first and the posts after them, so adding,
 * removing or moving a draw shifts the draws that follow. The author lists and support data use no
 * draws, only counting and arithmetic on ids. The small public functions at the end derive a
 * picture's format and size or a ticket's code from the id alone.
 */
#include "catalog.h"

#include "sample_texts.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

namespace {

// A small fixed generator, so that the catalogue is the same on every machine and every run.
class Rng
{
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    // The state moves on by a fixed step and the output is a mix of it. The arithmetic relies on
    // unsigned 64-bit wraparound, which C++ defines, so the sequence does not depend on the
    // platform.
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. For n of zero or less it returns 0 without advancing the state.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // Both ends are included: between(2, 5) is 2 + below(4), so 2 to 5.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint64_t state_;
};

QDateTime utc(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

QString unicodeSlug(QString title)
{
    // Removing the sign can leave two spaces side by side. simplified() must therefore run
    // afterwards, so that the gap becomes one hyphen and not two.
    title.remove(QChar(0xFDFA)); // the salutation sign does not belong in a link
    title = title.simplified();
    title.replace(QLatin1Char(' '), QLatin1Char('-'));
    return title;
}

// An id without a seed also gives false, the same as a Kurdish author, so callers rule out author
// 0 before they ask.
bool isArabicAuthor(const std::vector<sample::AuthorSeed> &seeds, int id)
{
    for (const auto &a : seeds)
        if (a.id == id)
            return a.arabic;
    return false;
}

void buildBooks(Catalog &c, Rng &rng)
{
    const auto seeds = sample::sections();
    const auto authorSeeds = sample::authors();
    const auto kuPatterns = sample::kurdishTitlePatterns();
    const auto arPatterns = sample::arabicTitlePatterns();
    const auto kuSentences = sample::kurdishDescriptionSentences();
    const auto arSentences = sample::arabicDescriptionSentences();

    // Authors marked as shaped stay out of the random draw, and out of the top-up at the end of
    // this function. Both lists need at least one entry, because the draws below index them
    // without a check.
    std::vector<int> kurdishAuthors, arabicAuthors;
    for (const auto &a : authorSeeds)
        if (!a.shaped)
            (a.arabic ? arabicAuthors : kurdishAuthors).push_back(a.id);

    // Books of all sections interleave in time: shuffle the shelf of each new book.
    std::vector<int> order;
    // One entry per book, holding its section id; the position after the shuffle decides the
    // book's id.
    for (const auto &s : seeds)
        order.insert(order.end(), static_cast<std::size_t>(s.bookCount), s.id);
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[static_cast<std::size_t>(rng.below(static_cast<int>(i)))]);

    std::map<int, int> indexInSection;
    QDateTime when = utc(2021, 1, 10, 7, 30);
    int nextLink = 1;
    for (std::size_t n = 0; n < order.size(); ++n) {
        const int sectionId = order[n];
        // The search always succeeds, since the ids in order were taken from these same seeds.
        const auto &seed = *std::find_if(seeds.begin(), seeds.end(), [&](const auto &s) { return s.id == sectionId; });
        const int k = indexInSection[sectionId]++;
        const bool kurdish = seed.language == sample::kurdish;
        // Subjects turn fastest and the title pattern changes after each full round of them. With
        // 10 subjects, k = 23 takes subject 3 and pattern 2, so titles repeat only once the
        // patterns run out. Each seed needs at least one subject.
        const int subjectCount = static_cast<int>(seed.subjects.size());
        const QString subject = seed.subjects[k % subjectCount];

        Book b;
        b.id = static_cast<int>(n) + 1;
        b.sectionId = sectionId;
        b.language = seed.language;
        if (kurdish) {
            const auto &p =
                kuPatterns[static_cast<std::size_t>((k / subjectCount) % static_cast<int>(kuPatterns.size()))];
            b.name = p.pattern.arg(subject);
            b.isBadini = p.badini ? 1 : 0;
        } else {
            b.name = arPatterns[(k / subjectCount) % arPatterns.size()].arg(subject);
        }
        // Two fixed places on shelf 5 become English books. Description and authors still follow
        // the shelf's language, because they test kurdish and not b.language.
        if (sectionId == 5 && (k == 3 || k == 17)) {
            b.name = k == 3 ? QStringLiteral("The Life of the Prophet ﷺ: A Short Introduction")
                            : QStringLiteral("Early Islamic History of Kurdistan");
            b.language = sample::english;
            b.isBadini = 0;
        }

        const bool booklet = rng.chance(35);
        b.bookType = booklet ? sample::bookletKind : sample::bookKind;
        b.pageNumber = booklet ? rng.between(16, 96) : rng.between(120, 620);

        // About 15 in 100 books keep an empty description.
        if (!rng.chance(15)) {
            const QStringList &sentences = kurdish ? kuSentences : arSentences;
            QStringList parts{sentences[0].arg(subject)};
            const int extra = rng.between(1, 3);
            for (int i = 0; i < extra; ++i) {
                // The opening sentence at index 0 is never picked again. With 6 sentences and k =
                // 7, the extras come from 3, 4 and 5. The list needs at least two sentences, or
                // the modulo would divide by zero.
                const QString &sentence = sentences[1 + (k + i) % (sentences.size() - 1)];
                // QString::arg warns when the text has no place marker, so it is called only where
                // %1 occurs.
                parts << (sentence.contains(QLatin1String("%1")) ? sentence.arg(subject) : sentence);
            }
            b.description = parts.join(QLatin1Char(' '));
        }

        // Multiplying two draws gives many small counters and few large ones, here at most 59 * 59
        // = 3481.
        b.downloadNumber = rng.below(60) * rng.below(60);
        b.onlineViews = rng.below(100) * rng.below(90);

        // The gap is at least two days and just under four, so creation times rise strictly with
        // the book id.
        when = when.addSecs(2 * 86400 + rng.below(48 * 3600));
        b.createdAt = when;

        // About 12 in 100 books have no deep link, written as null for even ids and left out for
        // odd ones. Of the rest, multiples of 37 get a link made from the title, and the others
        // end in their own id.
        if (rng.chance(12)) {
            b.deepLinkPresence = b.id % 2 == 0 ? Presence::Null : Presence::Absent;
        } else if (b.id % 37 == 0) {
            b.deepLinkName = unicodeSlug(b.name);
        } else {
            b.deepLinkName = seed.slug + QLatin1Char('-') + QString::number(b.id);
        }

        // Authors: a work of the shelf's own language, a translation from the other language,
        // or an anonymous work.
        const int r = rng.below(100);
        const auto &own = kurdish ? kurdishAuthors : arabicAuthors;
        const auto &other = kurdish ? arabicAuthors : kurdishAuthors;
        // Out of 100 draws, 15 give an anonymous work, 25 a translation and 60 an original work.
        if (r < 15) {
            b.authorId = 0;
        } else if (r < 40) {
            b.authorId = other[static_cast<std::size_t>(rng.below(static_cast<int>(other.size())))];
            b.translatorId = own[static_cast<std::size_t>(rng.below(static_cast<int>(own.size())))];
        } else {
            b.authorId = own[static_cast<std::size_t>(rng.below(static_cast<int>(own.size())))];
        }
        // Set on every book, though it matters only while the id is 0. The cycles of 2 and 3 give
        // all four combinations within six ids: book 1 omits the author and nulls the translator,
        // book 6 does the reverse.
        b.authorPresence = b.id % 2 == 0 ? Presence::Null : Presence::Absent;
        b.translatorPresence = b.id % 3 == 0 ? Presence::Absent : Presence::Null;

        int linkCount = 1;
        const int lr = rng.below(100);
        // Book 1 must have exactly one volume. Link ids start at 1, so that volume gets the id in
        // demo::bigVolumeLink.
        if (b.id == 1)
            linkCount = 1;
        else if (lr < 8)
            linkCount = 0;
        else if (lr >= 80)
            linkCount = rng.between(2, 5);
        // Link ids run on across books, so each names one volume. The book's list and the volumes
        // map must be filled together.
        for (int v = 0; v < linkCount; ++v) {
            const int linkId = nextLink++;
            b.linkIds.push_back(linkId);
            c.volumes[linkId] = Volume{linkId, b.id, v};
        }

        b.fractionCounts = b.id % 9 == 4;
        b.fractionIds = b.id % 50 == 7;
        b.coverFile = QStringLiteral("covers/%1.%2").arg(b.id).arg(b.id % 3 == 0 ? "jpg" : "png");
        b.pinned = 0;
        c.books.push_back(std::move(b));
    }

    // Pinned books: a few spread over each shelf that has any.
    for (const auto &seed : seeds) {
        int left = seed.pinnedCount;
        int seen = 0;
        for (Book &b : c.books) {
            if (b.sectionId != seed.id)
                continue;
            // Pins positions 2, 9, 16 and so on, counted from 0 within the shelf. A shelf of 10
            // books therefore gets two pins at most, even if pinnedCount is higher.
            if (left > 0 && seen % 7 == 2) {
                b.pinned = 1;
                --left;
            }
            ++seen;
        }
    }

    // Every author has at least one own and one translated book.
    for (const auto &a : authorSeeds) {
        if (a.shaped)
            continue;
        const bool hasOwn =
            std::any_of(c.books.begin(), c.books.end(), [&](const Book &b) { return b.authorId == a.id; });
        const bool hasTranslated =
            std::any_of(c.books.begin(), c.books.end(), [&](const Book &b) { return b.translatorId == a.id; });
        if (!hasOwn) {
            // Only an anonymous book in the author's language group is taken, so nobody loses a
            // work. If there is none, nothing changes.
            for (Book &b : c.books)
                if (b.authorId == 0 && (b.language == sample::arabic) == a.arabic) {
                    b.authorId = a.id;
                    break;
                }
        }
        if (!hasTranslated) {
            // The book must lack a translator, be in this author's language group and have an
            // author from the other group.
            for (Book &b : c.books)
                if (b.translatorId == 0 && b.authorId != 0 && isArabicAuthor(authorSeeds, b.authorId) != a.arabic &&
                    (b.language == sample::arabic) == a.arabic) {
                    b.translatorId = a.id;
                    break;
                }
        }
    }
}

// Author lists of the shapes the author page must show: author 1 writes more than four pages of
// books, 13 only translates (two pages of them), 14 has exactly three books and translates none.
// Books change hands only from someone who keeps enough of their own.
void shapeAuthorLists(Catalog &c)
{
    const auto seeds = sample::authors();
    // Books without an author or translator are counted under key 0.
    std::map<int, int> own, translations;
    for (const Book &b : c.books) {
        ++own[b.authorId];
        ++translations[b.translatorId];
    }
    for (Book &b : c.books) {
        // With the default page size of 10, 42 books make four full pages and a fifth with two.
        if (own[1] >= 42)
            break;
        // The donor must have more than three books, so at least three remain. Books that author 1
        // translated are skipped, so that nobody translates their own work.
        if (b.language == sample::kurdish && b.authorId > 1 && b.translatorId != 1 &&
            !isArabicAuthor(seeds, b.authorId) && own[b.authorId] > 3) {
            --own[b.authorId];
            b.authorId = 1;
            ++own[1];
        }
    }
    int given = 0;
    for (Book &b : c.books) {
        if (given == 14)
            break;
        // A donor keeps at least two translations.
        if (b.language == sample::kurdish && b.translatorId != 0 && translations[b.translatorId] > 2) {
            --translations[b.translatorId];
            b.translatorId = 13;
            ++given;
        }
    }
    given = 0;
    for (Book &b : c.books) {
        if (given == 3)
            break;
        // These books had no author, so author 14 gains them at nobody's cost.
        if (b.language == sample::kurdish && b.authorId == 0 && b.translatorId == 0) {
            b.authorId = 14;
            ++given;
        }
    }
}

void buildPosts(Catalog &c, Rng &rng)
{
    const auto openings = sample::postOpenings();
    const auto bodies = sample::postBodies();
    const auto links = sample::postLinkLines();
    int nextImage = 1;
    for (int i = 0; i < 60; ++i) {
        Post p;
        p.id = 101 + i;
        QStringList lines{openings[i % openings.size()], bodies[(i * 3) % bodies.size()]};
        // Two posts in three get a link line with their own id in place of %1. The QString(...)
        // copy is needed because links is const.
        if (i % 3 != 1)
            lines << QString(links[i % links.size()]).replace(QLatin1String("%1"), QString::number(p.id));
        if (i % 5 == 0)
            lines << bodies[(i * 3 + 1) % bodies.size()];
        // Every fourth post is long: more than five lines even in a wide feed.
        if (i % 4 == 1) {
            // With the opening and first body this makes at least six lines. The offsets start at
            // 2, past the bodies already used above.
            for (int k = 1; k <= 4; ++k)
                lines << bodies[(i * 3 + 1 + k) % bodies.size()];
        }
        p.content = lines.join(QLatin1Char('\n'));
        p.views = 40 + rng.below(4000);
        p.share = rng.below(250);
        p.react = rng.below(700);
        // The counts run 3, 0, 2, 4, 1 and repeat. Post 148 (i = 47) gets two pictures and post
        // 150 (i = 49) gets one, which the special cases below depend on.
        const int imageCount = (i * 7 + 3) % 5; // 0 to 4
        for (int k = 0; k < imageCount; ++k) {
            const int id = nextImage++;
            // PNG and JPEG pictures of several sizes (Artwork::postImageSize); post 150's picture
            // has a link without an extension, and the second picture of post 148 is missing.
            PostImage image{id, QStringLiteral("posts/%1.%2").arg(id).arg(postImageIsPng(id) ? "png" : "jpg")};
            if (p.id == 150 && k == 0)
                image.file = QStringLiteral("posts/%1").arg(id);
            if (p.id == 148 && k == 1)
                image.missing = true;
            p.images.push_back(image);
        }
        c.posts.push_back(std::move(p));
    }
}

void buildSupport(Catalog &c)
{
    const auto readerTexts = sample::readerMessages();
    const auto answers = sample::staffAnswers();
    const auto replies = sample::staffReplies();
    const auto names = sample::readerNames();

    std::vector<ChatMessage> messages;
    const QDateTime start = utc(2024, 2, 1, 9, 0);
    const int ticketCount = 23;
    for (int id = 1; id <= ticketCount; ++id) {
        Ticket t;
        t.id = id;
        t.user = demo::user;
        t.ticketCode = ticketCodeFor(id);
        // Tickets are created in time order, so the highest id is the newest.
        t.isAnswer = id == ticketCount ? 0 : 1; // the newest one waits for the staff
        t.isClosed = (id == 2 || id == 5) ? 1 : 0;
        t.name = names[id % names.size()];
        t.message = readerTexts[id % readerTexts.size()];
        t.createdAt = start.addDays(id * 3).addSecs(id * 611);
        c.tickets.push_back(t);

        QDateTime at = t.createdAt;
        // The chat opens with the ticket's own text. The id stays 0 until all messages are sorted.
        messages.push_back({0, t.message, 2, id, at});
        if (!t.isAnswer)
            continue;
        at = at.addSecs(3600);
        messages.push_back({0, answers[id % answers.size()], 1, id, at});
        // The long chat has 35 messages: the question, the first answer and 33 more. Other
        // answered tickets have two to four.
        const int more = id == demo::longChatTicket ? 33 : id % 3;
        for (int m = 0; m < more; ++m) {
            at = at.addSecs(600 + m * 37);
            const int side = m % 2 == 0 ? 2 : 1;
            const QString text =
                side == 2 ? readerTexts[(id + m) % readerTexts.size()] : replies[(id + m) % replies.size()];
            messages.push_back({0, text, side, id, at});
        }
    }
    // Ids are given after sorting, so a higher id means a later message across all tickets. The
    // stable sort keeps messages with equal times in the order they were added.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const ChatMessage &a, const ChatMessage &b) { return a.createdAt < b.createdAt; });
    int nextId = 1;
    for (auto &m : messages)
        m.id = nextId++;
    c.chats = std::move(messages);
}

} // namespace

QString isoTime(const QDateTime &utc)
{
    // The quoted parts are literal text: three zeros after the milliseconds give six decimals.
    // toUTC() makes the closing Z true for input in another time zone.
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'000Z'"));
}

bool postImageIsPng(int imageId)
{
    // Ids 2, 5 and 8 are PNG. buildPosts takes the file extension from here, so the two stay in
    // step.
    return imageId % 3 == 2;
}

QSize postImageSize(int imageId)
{
    static const QSize sizes[] = {{800, 600}, {600, 900}, {1200, 500}, {400, 400}, {1000, 1000}};
    // The id must not be negative. Picture ids start at 1, so the first is 600x900 and the fifth
    // 800x600.
    return sizes[imageId % 5];
}

int ticketCodeFor(int ticketId)
{
    // Ticket 1 gets 1017 and ticket 23 gets 1391; different tickets never share a code.
    return 1000 + ticketId * 17;
}

Catalog buildCatalog(int sections)
{
    Catalog c;
    Rng rng(0x7031e5a1b00c5ULL);
    for (const auto &s : sample::sections()) {
        Section section;
        section.id = s.id;
        section.name = s.name;
        section.language = s.language;
        section.locked = s.locked;
        section.orderSection = s.orderSection;
        section.bookCount = s.bookCount;
        section.countWithFraction = s.id == 3 || s.id == 9;
        c.sections.push_back(section);
    }
    // Runs only when more sections are asked for than the samples provide. Section 15, for
    // example, gets id 1015 and is Kurdish. buildBooks reads the seeds and not c.sections, so
    // extra sections leave the books unchanged.
    for (int n = int(c.sections.size()) + 1; n <= sections; ++n) {
        Section section;
        section.id = 1000 + n;
        section.name = QStringLiteral("بەشی ژمارە %1").arg(n);
        section.language = n % 2 ? sample::kurdish : sample::arabic;
        section.orderSection = n;
        c.sections.push_back(section);
    }
    for (const auto &a : sample::authors())
        c.authors.push_back(Author{a.id, a.name, a.shortName, a.about});
    buildBooks(c, rng);
    // Needs the finished books, and takes no generator, so changes in it do not alter the posts.
    shapeAuthorLists(c);
    for (int i = 1; i <= 4; ++i)
        c.sliderFiles.push_back(QStringLiteral("sliders/%1.png").arg(i));
    buildPosts(c, rng);
    buildSupport(c);
    return c;
}
