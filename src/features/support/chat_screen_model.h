#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class EntityListModel;
Q_MOC_INCLUDE("core/models/entity_list_model.h")
class SupportChat;
class SupportNotifier;

// The chat screen of one answered ticket: its messages (newest first, row 0 at the bottom), the
// look for new messages every 2 seconds while the screen is open, older messages on request, and
// sending, one message at a time.
class ChatScreenModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(int ticketId READ ticketId WRITE setTicketId NOTIFY ticketIdChanged)
    Q_PROPERTY(EntityListModel *messages READ messages NOTIFY ticketIdChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(bool firstLoading READ firstLoading NOTIFY changed)
    Q_PROPERTY(bool olderLoading READ olderLoading NOTIFY changed)
    Q_PROPERTY(bool noMoreOlder READ noMoreOlder NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool polling READ polling NOTIFY pollingChanged)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
public:
    explicit ChatScreenModel(QObject *parent = nullptr);
    // For tests: a screen over a given state holder, started at once.
    ChatScreenModel(SupportNotifier *notifier, int ticketId, QObject *parent = nullptr);
    ~ChatScreenModel() override;

    int ticketId() const { return m_ticketId; }
    void setTicketId(int ticketId);
    EntityListModel *messages() const;
    // No message is held: the screen shows the no-messages text (or, during the first load, a
    // progress indicator).
    bool empty() const;
    bool firstLoading() const;
    // Older messages (or the first ones) are on their way: the control above the oldest message
    // turns into a progress indicator.
    bool olderLoading() const;
    // The last request for older messages brought none: the control is gone.
    bool noMoreOlder() const { return m_noMoreOlder; }
    bool sending() const { return m_sending; }
    // The timer runs (from start until the screen closes).
    bool polling() const { return m_timer.isActive(); }
    QString input() const { return m_input; }
    void setInput(const QString &input);

    // The time of a message, in local time: year/month/day, two spaces, hour:minute, numbers
    // without leading zeros, read right to left ("2024/3/5  9:7" after a right-to-left mark).
    Q_INVOKABLE static QString timeText(const QDateTime &time);

    // Starts the timer and the first load (QML does this once the ticket is set).
    void start();
    // The screen is leaving: the timer stops and nothing that arrives from now on touches it.
    Q_INVOKABLE void close();
    // The More control.
    Q_INVOKABLE void loadOlder();
    // The send button: sends the input unless it is empty (spaces count as text) or a message is
    // on its way. Only a stored message clears the input; a failure keeps it and says so.
    Q_INVOKABLE void send();

    // Tests: the period of the timer.
    void setPollInterval(int ms) { m_timer.setInterval(ms); }

    void classBegin() override {}
    void componentComplete() override { start(); }

Q_SIGNALS:
    void ticketIdChanged();
    void changed();
    void pollingChanged();
    void inputChanged();
    void sent();
    // Carries the Kurdish wording to show.
    void sendFailed(const QString &text);

private:
    void tick();
    QCoro::Task<> older();
    QCoro::Task<> deliver(QString text);

    QPointer<SupportNotifier> m_notifier;
    QPointer<SupportChat> m_chat;
    QTimer m_timer;
    int m_ticketId = 0;
    bool m_started = false;
    bool m_closed = false;
    bool m_noMoreOlder = false;
    bool m_sending = false;
    QString m_input;
};
