// The endpoints under /public/api/: form fields in, JSON text out.
// Holds the catalogue and everything that requests change (counters, tickets, chats);
// every call is safe from any thread.
#pragma once

#include "catalog.h"
#include "json.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

using Fields = std::multimap<std::string, std::string>;

struct ApiReply {
    int status = 200;
    std::string body;
};

// What the artwork needs to know about a file under /files/.
struct CoverInfo {
    QString title;
    QString author;
    QString section;
    int bookId = 0;
    bool arabic = false;
};

struct VolumeInfo {
    QString title;
    QString author;
    int bookId = 0;
    int index = 0;
    int volumeCount = 0;
    int pageNumber = 0;
};

class Library
{
public:
    struct Settings {
        std::string baseUrl; // "http://127.0.0.1:43127", no slash at the end
        int pageSize = 10;
        int supportDelayMs = 3000;
        // Every so often the staff write into the answered chats that someone reads; 0: never.
        int staffChatterMs = 0;
    };

    Library(Catalog catalog, Settings settings);

    // Set once, before the first request: the address that file links point at.
    void setBaseUrl(std::string baseUrl) { settings_.baseUrl = std::move(baseUrl); }

    static bool isEndpoint(const std::string &name);
    ApiReply call(const std::string &endpoint, const Fields &fields);

    // Read-only facts for drawing; the catalogue's titles never change after start-up.
    std::optional<CoverInfo> cover(const QString &file) const;
    std::optional<VolumeInfo> volume(int linkId) const;
    bool hasSlider(const QString &file) const;
    bool hasPostImage(const QString &file) const;

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        int ticketId = 0;
        bool firstAnswer = false; // the staff answer that opens the chat
        QDateTime at;             // when it happens, for its time stamp
    };

    Json getSections();
    Json getBooks(const Fields &f);
    Json findBookByLink(const Fields &f);
    Json addDownloadNumber(const Fields &f);
    Json getAuthors(const Fields &f);
    Json getAuthorBooks(const Fields &f);
    Json getPosts(const Fields &f);
    Json changeReact(const Fields &f, int delta);
    Json addViews(const Fields &f);
    Json findPostById(const Fields &f);
    Json createSupport(const Fields &f);
    Json getSupports(const Fields &f);
    Json getChat(const Fields &f);
    Json getNewChat(const Fields &f);
    Json getOlderChat(const Fields &f);
    Json addChat(const Fields &f);

    void deliverDueReplies();
    void chatter(Clock::time_point now);
    void noteRead(int ticketId);
    void schedule(int ticketId, bool firstAnswer);
    Ticket *ticket(int id);
    std::vector<const ChatMessage *> chatOf(int ticketId) const; // newest first

    Json bookJson(const Book &b) const;
    Json postJson(const Post &p) const;
    Json ticketJson(const Ticket &t) const;
    Json chatJson(const ChatMessage &m) const;
    Json pageOf(long long total, int page, const std::function<Json(long long)> &item) const;
    QString fileUrl(const QString &file) const;
    const Book *bookById(int id) const;
    const Author *authorById(int id) const;

    Catalog c_;
    Settings settings_;
    mutable std::mutex mutex_;
    std::multimap<Clock::time_point, Pending> pending_;
    int nextUser_ = demo::firstNewUser;
    int replyCounter_ = 0;
    Clock::time_point nextChatter_{};
    std::map<int, Clock::time_point> lastRead_; // ticket → when its chat was last asked for
};
