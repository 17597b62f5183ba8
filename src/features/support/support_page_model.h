#pragma once

#include "core/models/paged_view_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class EntityListModel;
Q_MOC_INCLUDE("core/models/entity_list_model.h")
class SupportNotifier;

// The support page: which of its three faces to show (placeholders, the tickets, the no-data
// text), the paging of the ticket list, and the new-ticket form with its checks and its one
// request at a time.
class SupportPageModel : public PagedViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    Q_PROPERTY(EntityListModel *tickets READ tickets CONSTANT)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY formChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY formChanged)
    Q_PROPERTY(QString messageError READ messageError NOTIFY formChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
public:
    enum class View { Placeholder, Tickets, NoData };
    Q_ENUM(View)

    explicit SupportPageModel(QObject *parent = nullptr);
    // For tests: a page over a given state holder.
    explicit SupportPageModel(SupportNotifier *notifier, QObject *parent = nullptr);
    ~SupportPageModel() override;

    View view() const;
    EntityListModel *tickets() const;
    bool loadingMore() const;

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString message() const { return m_message; }
    void setMessage(const QString &message);
    // The Kurdish wording of the message under a field, or empty.
    QString nameError() const { return m_nameError; }
    QString messageError() const { return m_messageError; }
    bool sending() const { return m_sending; }

    // A fresh form: empty fields, no messages.
    Q_INVOKABLE void openNewTicket();
    // Checks the form and, when both fields hold text, sends the ticket (one at a time).
    Q_INVOKABLE void sendTicket();
    // The page is leaving: answers that arrive from now on are not applied to it.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void viewChanged();
    void loadingMoreChanged();
    void formChanged();
    void sendingChanged();
    // A further page the reader scrolled for arrived: the page scrolls on a little.
    void pageLoaded();
    void ticketSent();
    void ticketFailed();

protected:
    PagedList *paging() const override;
    // Only while the tickets are shown and the page is open.
    bool mayAsk() const override;
    void loadNextPage(bool nudgeAfter) override;

private:
    QCoro::Task<> loadMore(bool nudgeAfter);
    QCoro::Task<> send(QString name, QString message);
    void setSending(bool sending);

    QPointer<SupportNotifier> m_notifier;
    bool m_closed = false;
    bool m_sending = false;
    QString m_name;
    QString m_message;
    QString m_nameError;
    QString m_messageError;
};
