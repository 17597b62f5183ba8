#pragma once

#include <QJsonArray>

// How many elements of each list of the service's answers the program takes. A list longer
// than its bound is cut to its first elements, with a warning in the log: a service that sends
// a hundred thousand of anything cannot make the program hold or draw them all. Each bound is
// far above what the library has ever sent.
namespace ListLimits {
constexpr qsizetype kSliders = 20;      // the home page's slider pictures
constexpr qsizetype kSections = 500;    // the catalogue's sections
constexpr qsizetype kLanguages = 20;    // languages the sections are grouped by
constexpr qsizetype kBooks = 500;       // books of one answer (a page, the pinned ones, new books)
constexpr qsizetype kVolumes = 200;     // volumes (download links) of one book
constexpr qsizetype kAuthors = 2000;    // authors of one answer
constexpr qsizetype kPosts = 500;       // posts of one answer
constexpr qsizetype kPostPictures = 50; // pictures of one post
constexpr qsizetype kTickets = 500;     // support tickets of one answer
constexpr qsizetype kMessages = 2000;   // chat messages of one answer

// `list` itself when it holds at most `max` elements, else its first `max` ones; `what` names
// the list in the warning.
QJsonArray firstOf(const QJsonArray &list, qsizetype max, const char *what);
} // namespace ListLimits
