/*
 * Drives one chat screen over the shared SupportNotifier. start() loads the chat, binds to its
 * SupportChat and starts the timer; each tick asks for new messages, while loadOlder() and send()
 * run as coroutines of their own. The messages stay in the SupportChat, and this model only
 * forwards its signals and adds the state of the screen. Once close() has run, m_closed stops
 * further requests and makes coroutines that resume later return without a signal.
 */
#include "features/support/chat_screen_model.h"

#include "core/models/chat_side.h"
#include "features/support/support_providers.h"

namespace {
constexpr int kPollMs = 2000;
const QString kError = QStringLiteral("کێشەیەک ڕوویدا");
} // namespace

// For QML, which sets the ticket after construction; componentComplete() then calls start().
ChatScreenModel::ChatScreenModel(QObject *parent) : QObject(parent), m_notifier(supportNotifierProvider())
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &ChatScreenModel::tick);
}

ChatScreenModel::ChatScreenModel(SupportNotifier *notifier, int ticketId, QObject *parent)
    : QObject(parent), m_notifier(notifier), m_ticketId(ticketId)
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &ChatScreenModel::tick);
    start();
}

ChatScreenModel::~ChatScreenModel() = default;

void ChatScreenModel::setTicketId(int ticketId)
{
    // Once started, the screen is bound to one chat, so a later ticket is ignored.
    if (m_started || ticketId == m_ticketId)
        return;
    m_ticketId = ticketId;
    Q_EMIT ticketIdChanged();
}

EntityListModel *ChatScreenModel::messages() const
{
    return m_chat ? m_chat->messages() : nullptr;
}

bool ChatScreenModel::empty() const
{
    // Before start() there is no chat, which counts as empty.
    return !m_chat || m_chat->messages()->isEmpty();
}

bool ChatScreenModel::firstLoading() const
{
    return m_chat && m_chat->load() == SupportChat::Load::Loading;
}

bool ChatScreenModel::olderLoading() const
{
    // A screen that has not started counts as loading, which also keeps loadOlder() from running
    // too early.
    return !m_started || firstLoading() || (m_chat && m_chat->olderPaging()->inFlight());
}

void ChatScreenModel::setInput(const QString &input)
{
    if (input == m_input)
        return;
    m_input = input;
    Q_EMIT inputChanged();
}

QString ChatScreenModel::timeText(const QDateTime &time)
{
    // Date and time are both taken from the converted value, as the conversion can move the day:
    // 22:30 UTC on 5 March is 1:30 on 6 March at UTC+3.
    const QDateTime local = time.toLocalTime();
    return QStringLiteral("\u200F%1/%2/%3  %4:%5")
        .arg(local.date().year())
        .arg(local.date().month())
        .arg(local.date().day())
        .arg(local.time().hour())
        .arg(local.time().minute());
}

void ChatScreenModel::start()
{
    // A closed screen cannot be started again, and an id of 0 or less means that no ticket was
    // set.
    if (m_started || m_closed || !m_notifier || m_ticketId <= 0)
        return;
    m_started = true;
    // The chat's entry exists once the load has begun.
    m_notifier->getChats(m_ticketId);
    m_chat = m_notifier->chat(m_ticketId);
    if (m_chat) {
        // A count change matters too, because empty() depends on it.
        connect(m_chat, &SupportChat::loadChanged, this, &ChatScreenModel::changed);
        connect(m_chat->messages(), &EntityListModel::countChanged, this, &ChatScreenModel::changed);
    }
    // messages() has no signal of its own: it is announced with this one, now that m_chat is set.
    Q_EMIT ticketIdChanged();
    Q_EMIT changed();
    m_timer.start();
    Q_EMIT pollingChanged();
}

void ChatScreenModel::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_timer.stop();
    if (m_chat) {
        // The chat can outlive the screen and goes on loading; its signals must no longer reach
        // this object.
        disconnect(m_chat, nullptr, this, nullptr);
        disconnect(m_chat->messages(), nullptr, this, nullptr);
    }
    Q_EMIT pollingChanged();
}

void ChatScreenModel::tick()
{
    // A poll still on its way makes the notifier skip this one.
    if (!m_closed && m_notifier)
        m_notifier->getNewChats(m_ticketId);
}

void ChatScreenModel::loadOlder()
{
    if (!m_started || m_closed || !m_notifier || olderLoading() || m_noMoreOlder)
        return;
    older();
}

QCoro::Task<> ChatScreenModel::older()
{
    const QPointer<ChatScreenModel> alive(this);
    // The task runs up to its first wait at once, so olderLoading() is already true when changed()
    // goes out on the next line.
    QCoro::Task<SupportNotifier::Older> load = m_notifier->getOlderChats(m_ticketId);
    Q_EMIT changed();
    const SupportNotifier::Older outcome = co_await std::move(load);
    // The screen can be destroyed or closed during the wait; `alive` is tested first because
    // m_closed belongs to this object.
    if (!alive || m_closed)
        co_return;
    // Only an answer that brought nothing hides the control; a failure leaves it for another try.
    if (outcome == SupportNotifier::Older::NoMore)
        m_noMoreOlder = true;
    Q_EMIT changed();
}

void ChatScreenModel::send()
{
    if (!m_started || m_closed || !m_notifier || m_sending || m_input.isEmpty())
        return;
    // The text is passed by value, so the coroutine has its own copy across the wait.
    deliver(m_input);
}

QCoro::Task<> ChatScreenModel::deliver(QString text)
{
    // Set before the first wait, so a second send() is refused from here on.
    m_sending = true;
    Q_EMIT changed();
    ChatEntity message;
    message.message = text;
    message.side = ChatSide::kReader;
    message.supportId = m_ticketId;
    message.createdAt = QDateTime::currentDateTime();
    const QPointer<ChatScreenModel> alive(this);
    const bool stored = co_await m_notifier->addChat(message);
    if (!alive || m_closed)
        co_return;
    // Released before the signals below, so a handler of sent() or sendFailed() may send again.
    m_sending = false;
    if (stored) {
        // The field is read-only while the message is on its way, so it still holds `text`.
        setInput(QString());
        Q_EMIT sent();
    } else {
        Q_EMIT sendFailed(kError);
    }
    Q_EMIT changed();
}
