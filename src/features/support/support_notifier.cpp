/*
 * Holds the reader's support tickets and the chat of each ticket asked for, and keeps them in step
 * with the service. build() loads the first page of tickets, getAnotherSupports() the following
 * ones, and refresh() asks for the first page again; a shared set of ids keeps a ticket from being
 * listed twice, and the resulting list is written to the cache. A chat starts with getChats() and
 * then grows at both ends through getNewChats() and getOlderChats(), with SupportChat::merge()
 * keeping it in order. Objects can be destroyed while a request is out, so the coroutines check a
 * QPointer after the request before they touch state, and paged loads also check that their number
 * is still current.
 */
#include "features/support/support_notifier.h"

#include "core/models/chat_side.h"
#include "features/support/support_sources.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSupport, "tovrel.support")

namespace {
QList<SupportList::Role> ticketRoles()
{
    return {
        {"ticketId", [](const SupportEntity &t) { return QVariant(t.id); }},
        {"ticketCode", [](const SupportEntity &t) { return QVariant(t.ticketCode); }},
        {"name", [](const SupportEntity &t) { return QVariant(t.name); }},
        {"message", [](const SupportEntity &t) { return QVariant(t.message); }},
        {"isAnswer", [](const SupportEntity &t) { return QVariant(t.isAnswer); }},
        // Only a ticket the staff have answered opens its chat.
        {"canOpen", [](const SupportEntity &t) { return QVariant(t.isAnswer == 1); }},
    };
}

QList<ChatList::Role> chatRoles()
{
    return {
        {"chatId", [](const ChatEntity &m) { return QVariant(m.id); }},
        {"message", [](const ChatEntity &m) { return QVariant(m.message); }},
        {"side", [](const ChatEntity &m) { return QVariant(m.side); }},
        {"own", [](const ChatEntity &m) { return QVariant(m.side == ChatSide::kReader); }},
        {"createdAt", [](const ChatEntity &m) { return QVariant(m.createdAt); }},
    };
}
} // namespace

// --- one chat ----------------------------------------------------------------------------------

SupportChat::SupportChat(int ticketId, QObject *parent)
    : QObject(parent), m_ticketId(ticketId), m_messages(new ChatList(chatRoles(), this))
{
}

// Adds the messages not held yet and returns how many there were. They are sorted by falling id
// and inserted in runs, so neighbours arrive in one insert. With 9, 5, 2 held and 7, 6, 5, 1, 7
// coming in, the fresh ones are 7, 6, 1: 7 and 6 go in at row 1, 1 goes in at row 5, and the
// result is 3.
int SupportChat::merge(const QList<ChatEntity> &messages)
{
    QList<ChatEntity> fresh;
    QSet<int> batch;
    for (const ChatEntity &message : messages) {
        if (!m_ids.contains(message.id) && !batch.contains(message.id)) {
            batch.insert(message.id);
            fresh.append(message);
        }
    }
    std::stable_sort(fresh.begin(), fresh.end(), [](const ChatEntity &a, const ChatEntity &b) { return a.id > b.id; });

    int next = 0;
    while (next < fresh.size()) {
        // Looked up anew for each run, since the insert at the end of the loop shifts the rows and
        // outdates the iterator.
        const QList<ChatEntity> &held = m_messages->items();
        // The first held message older than this one: the run goes in front of it.
        const auto place =
            std::find_if(held.cbegin(), held.cend(), [&](const ChatEntity &m) { return m.id < fresh[next].id; });
        const int row = int(place - held.cbegin());
        QList<ChatEntity> run{fresh[next++]};
        while (next < fresh.size() && (place == held.cend() || fresh[next].id > place->id))
            run.append(fresh[next++]);
        // The ids are noted before the rows appear, so whoever reacts to the insert finds m_ids
        // already complete for them.
        for (const ChatEntity &m : std::as_const(run))
            m_ids.insert(m.id);
        m_messages->insert(row, run);
    }
    return int(fresh.size());
}

// The id from which new messages are asked for. While noteSeen() has counted nothing, the top row
// stands in; 0 means an empty chat.
int SupportChat::newestSeen() const
{
    if (m_seen != 0 || m_messages->isEmpty())
        return m_seen;
    return m_messages->at(0).id;
}

// merge() keeps the ids falling, so the last row has the lowest one. The 0 of an empty chat makes
// getOlderChats() answer NoMore.
int SupportChat::oldestHeld() const
{
    return m_messages->isEmpty() ? 0 : m_messages->items().constLast().id;
}

// Takes the maximum, so an answer with lower ids cannot move the mark back. It is fed by the first
// load and by new messages, not by older ones or by a message just sent.
void SupportChat::noteSeen(const QList<ChatEntity> &messages)
{
    for (const ChatEntity &m : messages)
        m_seen = std::max(m_seen, m.id);
}

void SupportChat::setLoad(Load load)
{
    if (load == m_load)
        return;
    m_load = load;
    Q_EMIT loadChanged();
}

void SupportChat::setPolling(bool polling)
{
    if (polling == m_polling)
        return;
    m_polling = polling;
    Q_EMIT pollingChanged();
}

// --- the notifier ------------------------------------------------------------------------------

SupportNotifier::SupportNotifier(SupportUseCases useCases, SupportLocalDataSource *local, QObject *parent)
    : QObject(parent), m_useCases(useCases), m_local(local), m_tickets(new SupportList(ticketRoles(), this))
{
}

int SupportNotifier::user() const
{
    return m_local->user();
}

void SupportNotifier::ensureBuilt()
{
    // Each runs on by itself; its outcome arrives through changed().
    if (!m_started)
        build();
    else
        refresh();
}

// Folds the first page into the list without clearing it. With 8, 7, 6 held and 9, 8, 7 coming in,
// 9 goes in front, 8 and 7 are replaced where they stand, which shows a new answer state, and 6
// stays. Skipped while a paged load is in flight, because rows added in front would change the
// counts under it, and unless the status is Data, so a failed first load needs build() to start
// over.
QCoro::Task<> SupportNotifier::refresh()
{
    const int user = m_local->user();
    if (m_refreshing || m_status != Status::Data || user == 0 || m_paging.inFlight())
        co_return;
    m_refreshing = true;
    const QPointer<SupportNotifier> alive(this);
    Result<SupportPageEntity> result = co_await m_useCases.getSupport->call({user, 0});
    if (!alive)
        co_return;
    m_refreshing = false;
    if (!result.hasData()) {
        qCDebug(lcSupport) << "the tickets were not asked again:" << result.failure()->message();
        co_return;
    }
    const SupportPageEntity page = std::move(result).data();
    QList<SupportEntity> fresh;
    for (const SupportEntity &ticket : page.data) {
        if (!m_ticketIds.contains(ticket.id)) {
            m_ticketIds.insert(ticket.id);
            fresh.append(ticket);
            continue;
        }
        const QList<SupportEntity> &held = m_tickets->items();
        const auto at =
            std::find_if(held.cbegin(), held.cend(), [&](const SupportEntity &t) { return t.id == ticket.id; });
        // A new ticket repeated within the page is already in the id set but not yet a row; its
        // repeat finds no place and is dropped.
        if (at != held.cend())
            m_tickets->setItems(int(at - held.cbegin()), {ticket});
    }
    if (!fresh.isEmpty()) {
        m_tickets->prepend(fresh);
        // These rows did not come through a paged load, so the paging is told of them separately.
        m_paging.grew(fresh.size());
    }
    Q_EMIT changed();
    co_await cacheTickets();
}

QCoro::Task<> SupportNotifier::build()
{
    // Only the latest load is applied: an older one that ends after it must not move the
    // counters back.
    m_started = true;
    const quint64 ticket = m_paging.startFirst();
    loadingMoreMoved();
    setStatus(Status::Loading);
    const int user = m_local->user();
    if (user == 0) {
        // Without a user nothing is requested: an empty first page is recorded and the status
        // becomes Data, not Error.
        m_paging.firstApplied(ticket, 0, 0, 0);
        setStatus(Status::Data);
        co_return;
    }
    const QPointer<SupportNotifier> alive(this);
    try {
        Result<SupportPageEntity> result = co_await m_useCases.getSupport->call({user, 0});
        if (!alive || !m_paging.current(ticket))
            co_return;
        if (result.hasData()) {
            const SupportPageEntity page = std::move(result).data();
            appendTickets(page.data);
            // The counters are set before the status, whose changed() makes readers look at both.
            m_paging.firstApplied(ticket, page.currentPage, page.total, m_tickets->count());
            setStatus(Status::Data);
            co_await cacheTickets();
            co_return;
        }
        // A failure returned as a result still ends in Data, with whatever tickets are held; a
        // thrown error is what leads to Error.
        qCDebug(lcSupport) << "no tickets:" << result.failure()->message();
        m_paging.failed(ticket);
        setStatus(Status::Data);
        co_return;
    } catch (const std::exception &error) {
        if (!alive || !m_paging.current(ticket))
            co_return;
        qCDebug(lcSupport) << "loading the tickets failed:" << error.what();
        m_paging.failed(ticket);
    }
    // Reached only from the catch block, since the paths through the try block all return.
    setStatus(Status::Error);
}

QCoro::Task<bool> SupportNotifier::getAnotherSupports()
{
    const int user = m_local->user();
    if (user == 0)
        co_return false;
    // Zero means that no further page can be started now; nothing is requested then.
    const quint64 ticket = m_paging.startNext();
    if (!ticket)
        co_return false;
    const QPointer<SupportNotifier> alive(this);
    loadingMoreMoved();
    Result<SupportPageEntity> result = co_await m_useCases.getSupport->call({user, m_paging.nextPage()});
    if (!alive || !m_paging.current(ticket))
        co_return false;
    if (!result.hasData()) {
        qCDebug(lcSupport) << "no further tickets:" << result.failure()->message();
        m_paging.failed(ticket);
        loadingMoreMoved();
        co_return false;
    }
    const SupportPageEntity page = std::move(result).data();
    appendTickets(page.data);
    // The size passed is that of the page as it came, duplicates included: with 10 tickets sent
    // and 2 of them already held, it is 10 while the list grew by 8.
    m_paging.nextApplied(ticket, page.data.size(), m_tickets->count(), page.total);
    loadingMoreMoved();
    Q_EMIT changed();
    co_await cacheTickets();
    co_return true;
}

QCoro::Task<bool> SupportNotifier::createSupport(SupportEntity ticket)
{
    const QPointer<SupportNotifier> alive(this);
    Result<SupportEntity> result = co_await m_useCases.createSupport->call(ticket);
    if (!alive)
        co_return false;
    if (!result.hasData()) {
        qCDebug(lcSupport) << "the ticket was not sent:" << result.failure()->message();
        co_return false;
    }
    const SupportEntity stored = std::move(result).data();
    // A refresh() that ran during the wait may have brought the ticket already; a second row for
    // it must not appear.
    if (!m_ticketIds.contains(stored.id)) {
        m_ticketIds.insert(stored.id);
        m_tickets->prepend({stored});
        m_paging.grew(1);
    }
    Q_EMIT changed();
    co_await cacheTickets();
    co_return true;
}

// A ticket added in front can push others across a page border, so a further page may repeat some
// that are held. These are dropped, and the id set grows together with the list.
void SupportNotifier::appendTickets(const QList<SupportEntity> &tickets)
{
    QList<SupportEntity> fresh;
    for (const SupportEntity &ticket : tickets) {
        if (!m_ticketIds.contains(ticket.id)) {
            m_ticketIds.insert(ticket.id);
            fresh.append(ticket);
        }
    }
    m_tickets->append(fresh);
}

// Writes the whole list, copied before the wait. Callers do nothing after it but return, as the
// notifier may be gone by then.
QCoro::Task<> SupportNotifier::cacheTickets()
{
    QList<SupportModel> models;
    for (const SupportEntity &ticket : m_tickets->items())
        models.append(SupportEntityToModel::toModel(ticket));
    co_await m_local->cacheSupports(std::move(models));
}

// Creates the chat on first request; the notifier is its parent and deletes it.
SupportChat *SupportNotifier::chatEntry(int ticketId)
{
    SupportChat *&entry = m_chats[ticketId];
    if (!entry)
        entry = new SupportChat(ticketId, this);
    return entry;
}

// The first load of a chat. A chat that is loaded or loading is left alone, while a failed one is
// asked for again.
QCoro::Task<> SupportNotifier::getChats(int ticketId)
{
    // Guarding the chat covers the notifier too, as the chat is its child and is destroyed with
    // it.
    const QPointer<SupportChat> chat = chatEntry(ticketId);
    if (chat->load() == SupportChat::Load::Loaded || chat->load() == SupportChat::Load::Loading)
        co_return;
    chat->setLoad(SupportChat::Load::Loading);
    const Result<QList<ChatEntity>> result = co_await m_useCases.getChat->call(ticketId);
    if (!chat)
        co_return;
    if (!result.hasData()) {
        qCDebug(lcSupport) << "the chat of ticket" << ticketId << "did not load:" << result.failure()->message();
        chat->setLoad(SupportChat::Load::Failed);
        co_return;
    }
    chat->noteSeen(result.data());
    chat->merge(result.data());
    // Set last, so the messages are in place when loadChanged() goes out.
    chat->setLoad(SupportChat::Load::Loaded);
}

// Needs a chat that holds at least one message, and lets one request run at a time: a call made
// while an answer is outstanding returns at once.
QCoro::Task<> SupportNotifier::getNewChats(int ticketId)
{
    const QPointer<SupportChat> chat = this->chat(ticketId);
    if (!chat || chat->messages()->isEmpty() || chat->polling())
        co_return;
    chat->setPolling(true);
    const Result<QList<ChatEntity>> result = co_await m_useCases.getNewChat->call({ticketId, chat->newestSeen()});
    if (!chat)
        co_return;
    // Cleared before the result is looked at, so a failed request does not block the next one.
    chat->setPolling(false);
    if (!result.hasData())
        co_return; // the next tick tries again
    chat->noteSeen(result.data());
    chat->merge(result.data());
}

QCoro::Task<SupportNotifier::Older> SupportNotifier::getOlderChats(int ticketId)
{
    const QPointer<SupportChat> chat = this->chat(ticketId);
    const int oldest = chat ? chat->oldestHeld() : 0;
    if (oldest == 0)
        co_return Older::NoMore;
    ListPaging *paging = chat->olderPaging();
    const quint64 ticket = paging->startNext();
    if (!ticket)
        co_return Older::Busy;
    const Result<QList<ChatEntity>> result = co_await m_useCases.getOlderChat->call({ticketId, oldest});
    // The chat is tested first because the paging was obtained from it and may not be used once
    // the chat is gone.
    if (!chat || !paging->current(ticket))
        co_return Older::Failed;
    if (!result.hasData()) {
        qCDebug(lcSupport) << "older messages did not load:" << result.failure()->message();
        paging->failed(ticket);
        co_return Older::Failed;
    }
    chat->merge(result.data());
    paging->nextApplied(ticket, result.data().size(), chat->messages()->count());
    // Judged by what the service sent, not by what merge() added: an answer made up of messages
    // already held still counts as Loaded.
    co_return result.data().isEmpty() ? Older::NoMore : Older::Loaded;
}

// The stored message is merged without noteSeen(). If 10 is the newest seen and the reader's own
// message gets id 12, the next request for new messages still starts from 10, so a staff message
// 11 is not skipped; should 12 come again, merge() drops it.
QCoro::Task<bool> SupportNotifier::addChat(ChatEntity message)
{
    const int ticketId = message.supportId;
    const QPointer<SupportNotifier> alive(this);
    const Result<ChatEntity> result = co_await m_useCases.addChat->call(message);
    if (!alive)
        co_return false;
    if (!result.hasData()) {
        qCDebug(lcSupport) << "the message was not sent:" << result.failure()->message();
        co_return false;
    }
    // Into the chat it was written in, whatever ticket the answer names.
    chatEntry(ticketId)->merge({result.data()});
    co_return true;
}

// Emits even when the status stays the same, because changed() also announces tickets and counters
// that moved along with it.
void SupportNotifier::setStatus(Status status)
{
    m_status = status;
    Q_EMIT changed();
}

// Compares with what the list was last told, so it can be called after a paging step whether or
// not the value moved.
void SupportNotifier::loadingMoreMoved()
{
    if (m_tickets->loading() == loadingMore())
        return;
    m_tickets->setLoading(loadingMore());
    Q_EMIT loadingMoreChanged();
}
