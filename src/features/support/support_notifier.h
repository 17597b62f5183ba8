#pragma once

#include "core/models/entity_list_model.h"
#include "core/models/list_paging.h"
#include "core/models/load_status.h"
#include "core/usecases/usecase.h"
#include "features/support/support_records.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

class SupportLocalDataSource;

// The list roles of a ticket: ticketId, ticketCode, name, message, isAnswer, canOpen.
using SupportList = EntityList<SupportEntity>;
// The list roles of a chat message: chatId, message, side, own (side 2), createdAt.
using ChatList = EntityList<ChatEntity>;

// One ticket's conversation as this process holds it: its messages, newest first (row 0 is the
// newest), each message id at most once, in the order of their ids.
class SupportChat : public QObject
{
    Q_OBJECT
public:
    enum class Load { NotLoaded, Loading, Loaded, Failed };
    Q_ENUM(Load)

    explicit SupportChat(int ticketId, QObject *parent = nullptr);

    int ticketId() const { return m_ticketId; }
    ChatList *messages() const { return m_messages; }
    Load load() const { return m_load; }
    bool polling() const { return m_polling; }
    bool holds(int messageId) const { return m_ids.contains(messageId); }

    // Puts every message that is not held yet in its place by id; returns how many were added.
    int merge(const QList<ChatEntity> &messages);
    // The id after which new messages are asked for: the newest one that arrived with the
    // ticket's chat or a look for new messages (so that a message of the reader, which may come
    // back before the ones written just ahead of it, does not hide them); the newest held
    // message when none has arrived that way.
    int newestSeen() const;
    int oldestHeld() const;
    // The paging of older messages: one request at a time; an answer without messages ends it,
    // a failure stops it until the reader asks again.
    ListPaging *olderPaging() { return &m_older; }

Q_SIGNALS:
    void loadChanged();
    void pollingChanged();

private:
    friend class SupportNotifier;
    void setLoad(Load load);
    void setPolling(bool polling);
    void noteSeen(const QList<ChatEntity> &messages);

    int m_ticketId;
    ChatList *m_messages;
    QSet<int> m_ids;
    int m_seen = 0;
    Load m_load = Load::NotLoaded;
    bool m_polling = false;
    ListPaging m_older{this, false};
};

// The operations the notifier calls; none is owned.
struct SupportUseCases {
    UseCase<SupportEntity, SupportEntity> *createSupport = nullptr;
    UseCase<SupportPageEntity, SupportParams> *getSupport = nullptr;
    UseCase<QList<ChatEntity>, int> *getChat = nullptr;
    UseCase<QList<ChatEntity>, ChatParams> *getNewChat = nullptr;
    UseCase<QList<ChatEntity>, ChatParams> *getOlderChat = nullptr;
    UseCase<ChatEntity, ChatEntity> *addChat = nullptr;
};

// The installation's support tickets (paged, newest first as the service sends them, a ticket
// written here on top) and the chats of the tickets opened in this process. It lives for the
// process: the list is fetched once and then grows; a chat, once loaded, is only added to.
class SupportNotifier : public QObject
{
    Q_OBJECT
public:
    using Status = LoadStatus::Status;

    // What a request for older messages brought.
    enum class Older { Failed, NoMore, Loaded, Busy };
    Q_ENUM(Older)

    SupportNotifier(SupportUseCases useCases, SupportLocalDataSource *local, QObject *parent = nullptr);

    Status status() const { return m_status; }
    SupportList *tickets() const { return m_tickets; }
    int total() const { return m_paging.total(); }
    int currentPage() const { return m_paging.page(); }
    // A further page of tickets is being fetched.
    bool loadingMore() const { return m_paging.nextInFlight(); }
    // The paging of the ticket list (the page models ask through it).
    ListPaging *paging() { return &m_paging; }
    int user() const;

    // Starts the one load of the process if it has not started; once it has, asks the first
    // page again (refresh()).
    void ensureBuilt();
    // The first page again, as the reader comes back to the list: tickets held take the
    // service's state (a ticket answered since opens now), tickets not held join the top. Nothing
    // is asked before the list's first page, without a support identity, or while a page or an
    // earlier refresh is on its way; a failure changes nothing.
    QCoro::Task<> refresh();
    // The first page of the installation's tickets; none without a support identity. A failure
    // publishes an empty list. A call made while an earlier one is on its way supersedes it.
    QCoro::Task<> build();
    // The next page, appended (tickets already held are skipped); the counters move only when
    // it arrives. Returns whether it arrived; does nothing while a page is on its way or when
    // every ticket is held.
    QCoro::Task<bool> getAnotherSupports();
    // Sends the ticket; on success it goes on top of the list. Returns whether it was stored.
    QCoro::Task<bool> createSupport(SupportEntity ticket);

    // The held conversation of a ticket, or null before its first getChats.
    SupportChat *chat(int ticketId) const { return m_chats.value(ticketId); }
    // Loads the ticket's latest messages unless they are held or on their way; a load that
    // failed is tried again.
    QCoro::Task<> getChats(int ticketId);
    // Looks for messages newer than the held ones; nothing for a chat without messages, and
    // nothing while the previous look is on its way.
    QCoro::Task<> getNewChats(int ticketId);
    // Loads the messages older than the oldest held one, unless such a load is on its way (Busy).
    QCoro::Task<Older> getOlderChats(int ticketId);
    // Sends a message; on success the stored message joins its ticket's chat.
    QCoro::Task<bool> addChat(ChatEntity message);

Q_SIGNALS:
    void changed();
    void loadingMoreChanged();

private:
    SupportChat *chatEntry(int ticketId);
    void setStatus(Status status);
    // Tells the list and the page whether a further page is on its way.
    void loadingMoreMoved();
    // Appends the tickets not held yet.
    void appendTickets(const QList<SupportEntity> &tickets);
    QCoro::Task<> cacheTickets();

    SupportUseCases m_useCases;
    SupportLocalDataSource *m_local;
    SupportList *m_tickets;
    QSet<int> m_ticketIds;
    Status m_status = Status::Loading;
    bool m_started = false;
    // The latest first page is the one applied.
    ListPaging m_paging{this};
    bool m_refreshing = false;
    QHash<int, SupportChat *> m_chats;
};
