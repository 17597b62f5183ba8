#include "core/network/api_client.h"

#include "core/network/app_config.h"
#include "core/network/transfer_deadline.h"

#include <QCoroNetworkReply>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QStringDecoder>

#include <cstring>
#include <utility>

Q_LOGGING_CATEGORY(lcNet, "tovrel.net")

ApiTransportError::ApiTransportError(const QString &message) : std::runtime_error(message.toStdString())
{
}

ApiClient::ApiClient(QUrl baseUrl, QObject *parent)
    : QObject(parent), m_baseUrl(std::move(baseUrl)), m_manager(new QNetworkAccessManager(this))
{
    switch (AppConfig::checkBase(m_baseUrl)) {
    case AppConfig::BaseProblem::None:
        break;
    case AppConfig::BaseProblem::Insecure:
        m_refusal = QStringLiteral("refused: insecure base URL");
        break;
    case AppConfig::BaseProblem::Invalid:
    case AppConfig::BaseProblem::NoTrailingSlash:
        m_refusal = QStringLiteral("refused: malformed base URL");
        break;
    }
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ApiClient::~ApiClient()
{
    // The coroutines waiting for answers end now, with a transport error, instead of staying
    // suspended for ever when their replies go with the manager.
    abortAll();
}

void ApiClient::abortAll()
{
    // An ended request may start another one; those end too. A reply's abort() finishes it at
    // once, so the waiting coroutine resumes inside this loop.
    for (int round = 0; round < 8; ++round) {
        QList<QPointer<QNetworkReply>> open;
        for (QNetworkReply *reply : m_manager->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
            if (!reply->isFinished())
                open.append(reply);
        }
        if (open.isEmpty())
            return;
        for (const QPointer<QNetworkReply> &reply : std::as_const(open)) {
            if (reply)
                reply->abort();
        }
    }
}

QByteArray ApiClient::encodeForm(const FormFields &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += name.toUtf8().toPercentEncoding();
        out += '=';
        out += value.toUtf8().toPercentEncoding();
    }
    return out;
}

namespace {
// The value of the "charset" parameter of a Content-Type header, or empty.
QByteArray charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq < 0 || part.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray name = part.mid(eq + 1).trimmed();
        if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
            name = name.mid(1, name.size() - 2);
        return name;
    }
    return {};
}
} // namespace

QString ApiClient::decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray charset = charsetOf(contentType);
    if (!charset.isEmpty()) {
        QStringDecoder named(charset.constData());
        if (named.isValid())
            return named.decode(body);
    }
    return QString::fromUtf8(body);
}

namespace {
// The body of a request sent at most once. Before Qt's network layer sends a request again on a
// new connection it rewinds the body; this one refuses to be rewound once any of it was read,
// and the request then ends with an error instead of reaching the service a second time.
class OnceBody : public QIODevice
{
public:
    OnceBody(QByteArray bytes, QObject *parent) : QIODevice(parent), m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    bool seek(qint64 pos) override { return (pos == this->pos() || !m_read) && QIODevice::seek(pos); }
    bool reset() override { return !m_read && QIODevice::reset(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        m_read = true;
        const qint64 count = qMin(maxSize, m_bytes.size() - pos());
        if (count <= 0)
            return count == 0 ? 0 : -1;
        memcpy(data, m_bytes.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    bool m_read = false;
};

// Errors that mean no complete answer arrived, as opposed to Qt's reading of an HTTP status.
bool isTransportError(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError)
        return false;
    return error < QNetworkReply::ContentAccessDenied // connection and proxy errors
           || error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}
} // namespace

QCoro::Task<ApiResponse> ApiClient::post(QString path, std::optional<FormFields> body, Delivery delivery)
{
    if (m_refusal) {
        qCDebug(lcNet).noquote() << path << m_refusal.value();
        throw ApiTransportError(*m_refusal);
    }

    QNetworkRequest request(QUrl(m_baseUrl.toString(QUrl::FullyEncoded) + path));
    request.setRawHeader("Accept", "application/json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt's transfer time-out restarts with every byte: it ends a stalled transfer only.
    request.setTransferTimeout(m_stallTimeoutMs);

    QByteArray payload;
    if (body) {
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
        payload = encodeForm(*body);
    }
    // Without fields the request carries "Content-Length: 0" and no Content-Type (Qt adds a
    // default type only to a non-empty body).
    QPointer<QNetworkReply> reply;
    if (delivery == Delivery::AtMostOnce) {
        request.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
        auto *once = new OnceBody(payload, nullptr);
        reply = m_manager->post(request, once);
        once->setParent(reply.data());
    } else {
        reply = m_manager->post(request, payload);
    }
    const auto dispose = qScopeGuard([reply] {
        if (reply) {
            QObject::disconnect(reply.data(), &QNetworkReply::downloadProgress, nullptr, nullptr);
            reply->deleteLater();
        }
    });
    bool tooLarge = false;
    connect(reply.data(), &QNetworkReply::downloadProgress, reply.data(),
            [&tooLarge, reply = reply.data()](qint64 received, qint64 total) {
                if (received > kMaxAnswerBytes || total > kMaxAnswerBytes) {
                    tooLarge = true;
                    reply->abort();
                }
            });
    const QPointer<TransferDeadline> deadline = TransferDeadline::fixed(reply.data(), m_deadlineMs);
    co_await reply.data();
    if (!reply)
        throw ApiTransportError(QStringLiteral("request aborted"));
    if (deadline && deadline->expired())
        throw ApiTransportError(QStringLiteral("no whole answer in time"));
    if (tooLarge) {
        qCDebug(lcNet).noquote() << path << "answer larger than" << kMaxAnswerBytes << "bytes: dropped";
        throw ApiTransportError(QStringLiteral("answer too large"));
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isTransportError(reply->error())) {
        const QString text = reply->errorString();
        qCDebug(lcNet).noquote() << path << "transport error:" << text;
        noteOutcome(false);
        throw ApiTransportError(text);
    }

    ApiResponse response;
    response.status = status.toInt();
    noteOutcome(response.status == 200);
    response.body = decodeBody(reply->readAll(), reply->rawHeader("Content-Type"));
    qCDebug(lcNet).noquote() << path << response.status;
    co_return response;
}

void ApiClient::noteOutcome(bool answered)
{
    if (!answered) {
        m_failedSince = true;
        return;
    }
    if (std::exchange(m_failedSince, false))
        QMetaObject::invokeMethod(this, &ApiClient::reachedAgain, Qt::QueuedConnection);
}
