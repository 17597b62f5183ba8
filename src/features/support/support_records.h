#pragma once

#include "core/json/json_write.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

// A support ticket: the reader's first message to the library's staff. Once the staff have
// answered it (isAnswer 1) it turns into a chat.
struct SupportEntity {
    int id = 0;         // on the service; 0 for a ticket not sent yet
    int user = 0;       // the installation's support identity; 0 when none is known yet
    int ticketCode = 0; // the code the reader is shown
    int isAnswer = 0;   // 1 once the staff have answered
    int isClosed = 0;   // carried, not used
    QString name;       // the writer's full name as typed
    QString message;    // the first message, also the ticket's title
    QDateTime createdAt;
    // A ticket read anew replaces its row only when something in it changed.
    bool operator==(const SupportEntity &) const = default;
};

// One message of a ticket's chat.
struct ChatEntity {
    int id = 0; // on the service; 0 for a message not sent yet
    QString message;
    int side = 0; // ChatSide::kReader: the reader of this installation; anything else: the staff
    int supportId = 0;
    QDateTime createdAt;
};

// A ticket as the service sends it and the cache keeps it: {"id", "user", "ticket_code",
// "isAnswer", "isClosed", "name", "message", "created_at"}, every key required, numbers as JSON
// numbers and "created_at" as ISO-8601 text.
struct SupportModel {
    int id = 0;
    int user = 0;
    int ticketCode = 0;
    int isAnswer = 0;
    int isClosed = 0;
    QString name;
    QString message;
    QDateTime createdAt;

    // Throws std::runtime_error when a key is missing or holds a value of another type.
    static SupportModel fromJson(const QJsonObject &json);
    // The answer of "createSupport", whose "user", "ticket_code", "isAnswer" and "isClosed" may
    // also come as decimal text ("17"). Throws as fromJson does.
    static SupportModel fromCreatedJson(const QJsonObject &json);
    // The keys in the order they are read (the stored tickets).
    OrderedJson toOrderedJson() const;
    QJsonObject toJson() const;
    bool operator==(const SupportModel &) const = default;
};

// A chat message as the service sends it and the cache keeps it: {"id", "message", "side",
// "support_id", "created_at"}.
struct ChatModel {
    int id = 0;
    QString message;
    int side = 0;
    int supportId = 0;
    QDateTime createdAt;

    // Throws std::runtime_error when a key is missing or holds a value of another type.
    static ChatModel fromJson(const QJsonObject &json);
    // The answer of "addChat", whose "side" and "support_id" may also come as decimal text.
    static ChatModel fromAddedJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const ChatModel &) const = default;
};

struct SupportModelToEntity {
    static SupportEntity toEntity(const SupportModel &m)
    {
        return {m.id, m.user, m.ticketCode, m.isAnswer, m.isClosed, m.name, m.message, m.createdAt};
    }
};

struct SupportEntityToModel {
    static SupportModel toModel(const SupportEntity &e)
    {
        return {e.id, e.user, e.ticketCode, e.isAnswer, e.isClosed, e.name, e.message, e.createdAt};
    }
};

struct ChatModelToEntity {
    static ChatEntity toEntity(const ChatModel &m) { return {m.id, m.message, m.side, m.supportId, m.createdAt}; }
};

struct ChatEntityToModel {
    static ChatModel toModel(const ChatEntity &e) { return {e.id, e.message, e.side, e.supportId, e.createdAt}; }
};

// Which page of the installation's tickets to fetch.
struct SupportParams {
    int user = 0;
    int page = 0;
    bool operator==(const SupportParams &) const = default;
};

// The messages of a ticket newer (or older) than the message `lastChatId`.
struct ChatParams {
    int supportId = 0;
    int lastChatId = 0;
    bool operator==(const ChatParams &) const = default;
};

// One page of the ticket list: {"data", "total", "current_page"} read into records.
struct SupportPageEntity {
    QList<SupportEntity> data;
    int total = 0;
    int currentPage = 0;
};
