/*
 * Turns the notifier's state into what the support page shows, and the page's actions into
 * requests to the notifier. The notifier's two signals are passed straight on, and the getters
 * read it afresh, so no copy of the list is held here. The form lives in this object: sendTicket()
 * checks it and starts send(), which ends in ticketSent or ticketFailed. Both coroutines can
 * outlast the page, so after their wait they check that it still exists and is open before
 * touching it.
 */
#include "features/support/support_page_model.h"

#include "features/support/support_providers.h"

#include <QDateTime>

namespace {
const QString kFillOut = QStringLiteral("ئەم خانەیە پڕکەرەوە");
}

SupportPageModel::SupportPageModel(QObject *parent) : SupportPageModel(supportNotifierProvider(), parent)
{
}

SupportPageModel::SupportPageModel(SupportNotifier *notifier, QObject *parent)
    : PagedViewModel(parent), m_notifier(notifier)
{
    connect(notifier, &SupportNotifier::changed, this, &SupportPageModel::viewChanged);
    connect(notifier, &SupportNotifier::loadingMoreChanged, this, &SupportPageModel::loadingMoreChanged);
    // Called after the connects, so a change signalled while the load starts already reaches the
    // page.
    notifier->ensureBuilt();
    // The list's view does not ask through the list model: it makes the delegates of a whole
    // page at once, which would ask for the next page before anyone scrolled.
}

SupportPageModel::~SupportPageModel() = default;

SupportPageModel::View SupportPageModel::view() const
{
    if (!m_notifier)
        return View::NoData;
    switch (m_notifier->status()) {
    case SupportNotifier::Status::Loading:
        return View::Placeholder;
    case SupportNotifier::Status::Error:
        return View::NoData;
    // Only the status counts: a loaded list without tickets still gives Tickets.
    case SupportNotifier::Status::Data:
        break;
    }
    return View::Tickets;
}

EntityListModel *SupportPageModel::tickets() const
{
    return m_notifier ? m_notifier->tickets() : nullptr;
}

bool SupportPageModel::loadingMore() const
{
    return m_notifier && m_notifier->loadingMore();
}

void SupportPageModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT formChanged();
}

void SupportPageModel::setMessage(const QString &message)
{
    if (message == m_message)
        return;
    m_message = message;
    Q_EMIT formChanged();
}

PagedList *SupportPageModel::paging() const
{
    return m_notifier ? m_notifier->paging()->list() : nullptr;
}

bool SupportPageModel::mayAsk() const
{
    return !m_closed && m_notifier && m_notifier->status() == SupportNotifier::Status::Data;
}

void SupportPageModel::loadNextPage(bool nudgeAfter)
{
    loadMore(nudgeAfter);
}

QCoro::Task<> SupportPageModel::loadMore(bool nudgeAfter)
{
    const int before = m_notifier->tickets()->count();
    const QPointer<SupportPageModel> alive(this);
    const QPointer<SupportNotifier> notifier = m_notifier;
    co_await m_notifier->getAnotherSupports();
    if (!alive || !notifier || m_closed)
        co_return;
    // With 20 rows before the wait and 35 now, pageLoaded is emitted; a page that failed or
    // brought only held tickets adds no row and stays silent.
    if (nudgeAfter && notifier->tickets()->count() > before)
        Q_EMIT pageLoaded();
}

void SupportPageModel::openNewTicket()
{
    m_name.clear();
    m_message.clear();
    m_nameError.clear();
    m_messageError.clear();
    Q_EMIT formChanged();
}

void SupportPageModel::sendTicket()
{
    // The fields are checked only when Send is pressed.
    m_nameError = m_name.isEmpty() ? kFillOut : QString();
    m_messageError = m_message.isEmpty() ? kFillOut : QString();
    // Published before the return below, so an empty message beside a filled name shows its error
    // although nothing is sent.
    Q_EMIT formChanged();
    if (!m_nameError.isEmpty() || !m_messageError.isEmpty() || m_sending || m_closed || !m_notifier)
        return;
    send(m_name, m_message);
}

// The texts are taken by value: the coroutine keeps its own copies, whatever happens to the form
// during the wait.
QCoro::Task<> SupportPageModel::send(QString name, QString message)
{
    // A QCoro task runs at once up to its first wait, so this is set before sendTicket() returns
    // and a second press is turned away.
    setSending(true);
    SupportEntity ticket;
    ticket.user = m_notifier->user();
    ticket.message = message;
    ticket.name = name;
    ticket.createdAt = QDateTime::currentDateTime();
    const QPointer<SupportPageModel> alive(this);
    const bool stored = co_await m_notifier->createSupport(ticket);
    if (!alive || m_closed)
        co_return;
    setSending(false);
    if (stored)
        Q_EMIT ticketSent();
    else
        Q_EMIT ticketFailed();
}

void SupportPageModel::close()
{
    m_closed = true;
}

void SupportPageModel::setSending(bool sending)
{
    if (sending == m_sending)
        return;
    m_sending = sending;
    Q_EMIT sendingChanged();
}
