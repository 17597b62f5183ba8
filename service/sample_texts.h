// The wording of the sample catalogue: section names, title parts, author names, post texts.
// All of it is written for this service; nothing is copied from a real library.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace sample {

inline const QString kurdish = QStringLiteral("کوردی");
inline const QString arabic = QStringLiteral("عەرەبی");
inline const QString english = QStringLiteral("ئینگلیزی");
inline const QString bookKind = QStringLiteral("کتێب");
inline const QString bookletKind = QStringLiteral("نامیلکە");

struct SectionSeed {
    int id;
    QString name;
    QString language; // "کوردی" or "عەرەبی"
    QString slug;     // Latin prefix of the books' link names
    bool locked;
    int orderSection;
    int bookCount;
    int pinnedCount;
    QStringList subjects; // topics that titles are built from
};

struct AuthorSeed {
    int id;
    QString name;
    QString shortName;
    QString about; // empty: sent as null
    bool arabic;   // writes in Arabic
    // Given their books by hand after the others (see the catalogue), not by chance.
    bool shaped = false;
};

std::vector<SectionSeed> sections();
std::vector<AuthorSeed> authors();

// Title patterns with one %1 for the subject. Kurdish patterns flagged as Badini are written in
// that dialect; the books built from them are the Badini books.
struct TitlePattern {
    QString pattern;
    bool badini;
};
std::vector<TitlePattern> kurdishTitlePatterns();
QStringList arabicTitlePatterns();

// Sentences with one %1 for the subject, for book descriptions.
QStringList kurdishDescriptionSentences();
QStringList arabicDescriptionSentences();

// News posts: openings, bodies and closing lines with web links.
QStringList postOpenings();
QStringList postBodies();
QStringList postLinkLines();

// Support desk: the staff's first answer to a ticket and later replies.
QStringList staffAnswers();
QStringList staffReplies();
QStringList readerMessages();
QStringList readerNames();

// Filler paragraphs for the pages of the sample PDFs.
QStringList pdfParagraphs();

// Words for the slider banners.
QStringList sliderLines();

} // namespace sample
