#pragma once

#include "core/network/transfer_deadline.h"

#include <QCoroTask>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

Q_DECLARE_LOGGING_CATEGORY(lcNet)

// Form fields of a request, sent in this order.
using FormFields = QList<QPair<QString, QString>>;

// The service's answer: its status code and its decoded text. A status other than 200 is an
// answer too; the caller decides what it means.
struct ApiResponse {
    int status = 0;
    QString body;
};

// No answer came: refused or dropped connection, unknown host, TLS failure, or a base URL
// the program refuses to use.
class ApiTransportError : public std::runtime_error
{
public:
    explicit ApiTransportError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The client of the library's web service. Every operation is one POST to the base URL
// followed by the endpoint name, with an "Accept: application/json" header and, when given,
// form fields in UTF-8. No retry or redirect handling of its own; a request that changes
// something is never sent twice (Delivery). An answer larger than
// kMaxAnswerBytes is cut off and fails, and a transfer that receives nothing for the stall
// time-out (60 s), or has not come whole by the deadline (2 min), ends as a transport error: a
// hostile or broken server can neither fill the memory nor leave a page loading for ever.
class ApiClient : public QObject
{
    Q_OBJECT
public:
    // A base URL that AppConfig::problem refuses is never contacted: every post() then
    // throws ApiTransportError.
    explicit ApiClient(QUrl baseUrl, QObject *parent = nullptr);
    ~ApiClient() override;

    // How often a request may reach the service. Qt's network layer sends a request again by
    // itself when its connection drops before the answer (a kept-alive connection the server
    // closed, say); that is harmless for a question and wrong for a request that changes
    // something (a message, a reaction, a count): those are sent AtMostOnce and end as a
    // transport error instead of being sent again.
    enum class Delivery { MayRepeat, AtMostOnce };

    QCoro::Task<ApiResponse> post(QString path, std::optional<FormFields> body = std::nullopt,
                                  Delivery delivery = Delivery::MayRepeat);

    QUrl baseUrl() const { return m_baseUrl; }

    // Ends every request on its way as a transport error, so that the work waiting for them
    // runs to its end (the registry calls it before it drops its entries).
    void abortAll();

    static constexpr qint64 kMaxAnswerBytes = 16 * 1024 * 1024;
    static constexpr int kStallTimeoutMs = TransferLimits::kStallTimeoutMs;
    static constexpr int kDeadlineMs = TransferLimits::kDeadlineMs;
    // Tests shorten the stall time-out and the deadline.
    void setStallTimeoutMs(int ms) { m_stallTimeoutMs = ms; }
    void setDeadlineMs(int ms) { m_deadlineMs = ms; }

    // "application/x-www-form-urlencoded" text of `fields`: names and values percent-encoded
    // as UTF-8 (a space as %20), everything but letters, digits and "-._~" escaped.
    static QByteArray encodeForm(const FormFields &fields);
    // Decodes a response body by the charset named in `contentType`, UTF-8 when none is named
    // or the name is unknown.
    static QString decodeBody(const QByteArray &body, const QByteArray &contentType);

Q_SIGNALS:
    // The service answered (200) after a request had failed (no answer, or another status):
    // lists whose first load failed are asked again. Sent from the event loop, after the
    // answer went to its caller.
    void reachedAgain();

private:
    void noteOutcome(bool answered);

    bool m_failedSince = false;
    QUrl m_baseUrl;
    std::optional<QString> m_refusal;
    QNetworkAccessManager *m_manager;
    int m_stallTimeoutMs = kStallTimeoutMs;
    int m_deadlineMs = kDeadlineMs;
};
