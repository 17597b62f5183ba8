// The sample catalogue: sections, books, authors, posts and the demo support desk.
// Built deterministically at start-up; the same flags always give the same data.
#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>

#include <map>
#include <vector>

// How an optional key of a record is written: with a value, as null, or not at all.
enum class Presence { Value, Null, Absent };

struct Section {
    int id = 0;
    QString name;
    QString language;
    bool locked = false;
    int orderSection = 0;
    int bookCount = 0;
    bool countWithFraction = false; // "books_count" written as 12.0
};

struct Author {
    int id = 0;
    QString name;
    QString shortName;
    QString about; // empty: null
};

struct Volume {
    int linkId = 0;
    int bookId = 0;
    int index = 0; // 0 = first volume
};

struct Book {
    int id = 0;
    QString name;
    QString description;
    int downloadNumber = 0; // changed by "adddownloadNumber"
    int onlineViews = 0;
    QString coverFile; // "covers/12.png", under /files/
    QString language;
    int pageNumber = 0;
    QString deepLinkName;
    Presence deepLinkPresence = Presence::Value;
    QString bookType;
    int pinned = 0;
    int isBadini = 0;
    int sectionId = 0;
    int authorId = 0;                              // 0: none
    int translatorId = 0;                          // 0: none
    Presence authorPresence = Presence::Value;     // how a missing author is written
    Presence translatorPresence = Presence::Value; // how a missing translator is written
    QDateTime createdAt;
    std::vector<int> linkIds;
    bool fractionCounts = false; // counters and page number written as 12.0
    bool fractionIds = false;    // "id" and "section_id" written as 12.0
};

struct PostImage {
    int id = 0;
    QString file;         // "posts/7.jpg", "posts/8.png" or "posts/9" (no extension), under /files/
    bool missing = false; // linked from its post but not served (404)
};

struct Post {
    int id = 0;
    QString content;
    int views = 0;
    int share = 0;
    int react = 0;
    std::vector<PostImage> images;
};

struct Ticket {
    int id = 0;
    int user = 0;
    int ticketCode = 0;
    int isAnswer = 0;
    int isClosed = 0;
    QString name;
    QString message;
    QDateTime createdAt;
};

struct ChatMessage {
    int id = 0;
    QString message;
    int side = 0; // 2: the reader, 1: the staff
    int supportId = 0;
    QDateTime createdAt;
};

struct Catalog {
    std::vector<Section> sections; // in display order
    std::vector<Author> authors;
    std::vector<Book> books;          // ascending id; a higher id is a newer book
    std::map<int, Volume> volumes;    // by link id
    std::vector<QString> sliderFiles; // "sliders/1.png", under /files/
    std::vector<Post> posts;          // ascending id; a higher id is a newer post
    std::vector<Ticket> tickets;      // the demo reader's tickets, ascending id
    std::vector<ChatMessage> chats;   // ascending id
};

namespace demo {
// The support identity that owns the sample tickets, and the ticket with a long chat.
inline constexpr int user = 7;
inline constexpr int longChatTicket = 1;
// Identities handed out to new readers start here.
inline constexpr int firstNewUser = 1000;
// The volume that --pdf-size-mb makes big: the only volume of book 1.
inline constexpr int bigVolumeLink = 1;
} // namespace demo

// The sample catalogue; with `sections` above the sample's number, more sections follow (no
// books of their own, the two languages in turn).
Catalog buildCatalog(int sections = 0);

// Which post pictures are PNG (the others are JPEG), and the size each is drawn at: 800x600,
// 600x900, 1200x500, 400x400, 1000x1000 in turn.
bool postImageIsPng(int imageId);
QSize postImageSize(int imageId);

// The code shown to the reader for a ticket.
int ticketCodeFor(int ticketId);

// "2024-03-05T09:07:00.000000Z"
QString isoTime(const QDateTime &utc);
