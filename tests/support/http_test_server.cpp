/*
 * A small HTTP server on the loopback address that gives tests prepared answers, including slow,
 * incomplete and broken ones. Bytes are collected per socket until a whole request is there; it is
 * then recorded and matched to a reply from the handler or the table of paths. The reply is sent
 * at once or, if marked to be held, kept until release() is called. requestReceived follows in
 * both cases.
 */
#include "support/http_test_server.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        // Other codes get a neutral word; the number carries the meaning for clients.
        return "Status";
    }
}

QString formDecode(const QByteArray &part)
{
    QByteArray text = part;
    // Plus signs go first, since %2B decodes to a plus that must stay: "a+b%2Bc" becomes "a b+c".
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}
} // namespace

// Returns the first match, ignoring case. A missing header and an empty one look the same here;
// hasHeader() tells them apart.
QByteArray HttpTestServer::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool HttpTestServer::Request::hasHeader(const QByteArray &name) const
{
    return headerCount(name) > 0;
}

int HttpTestServer::Request::headerCount(const QByteArray &name) const
{
    int count = 0;
    for (const auto &header : headers)
        count += header.first.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
    return count;
}

// Splits at the first equals sign: "a=1&b&c=x=y" gives a with 1, b with a null string, and c with
// "x=y".
QList<QPair<QString, QString>> HttpTestServer::Request::formFields() const
{
    QList<QPair<QString, QString>> fields;
    if (body.isEmpty())
        return fields;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        fields.append({formDecode(eq < 0 ? pair : pair.left(eq)), eq < 0 ? QString() : formDecode(pair.mid(eq + 1))});
    }
    return fields;
}

HttpTestServer::Reply HttpTestServer::Reply::json(const QByteArray &body, int status)
{
    return Reply{status, {{"Content-Type", "application/json"}}, body, false};
}

// Announces more than it sends, so the client goes on waiting: "[1," with a length of 100 sends 3
// bytes and leaves the connection open. A length of 0 counts as no stall.
HttpTestServer::Reply HttpTestServer::Reply::stall(const QByteArray &start, qint64 announcedLength)
{
    Reply reply = json(start);
    reply.stallAnnouncing = announcedLength;
    return reply;
}

// Like stall(), but the connection closes after the first bytes, so the client sees the body end
// early.
HttpTestServer::Reply HttpTestServer::Reply::cut(const QByteArray &start, qint64 announcedLength)
{
    Reply reply = stall(start, announcedLength);
    reply.closeAfterStart = true;
    return reply;
}

HttpTestServer::Reply HttpTestServer::Reply::drip(Reply reply, int intervalMs, int bytes)
{
    reply.dripMs = intervalMs;
    // A step of 0 would never reach the end of the body.
    reply.dripBytes = std::max(1, bytes);
    return reply;
}

HttpTestServer::Reply HttpTestServer::Reply::drop()
{
    Reply reply;
    reply.dropConnection = true;
    return reply;
}

HttpTestServer::HttpTestServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpTestServer::onNewConnection);
    // Port 0 lets the system pick a free port, so several servers can run side by side.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("HttpTestServer: cannot listen on 127.0.0.1: %s", qPrintable(m_server.errorString()));
}

QUrl HttpTestServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

void HttpTestServer::setReply(const QByteArray &path, const Reply &reply)
{
    // The key is the path without its query, as replyFor() looks it up; a second call for the same
    // path replaces the first.
    m_replies.insert(path, reply);
}

HttpTestServer::~HttpTestServer()
{
    // Connections still open (a long answer being written) go with the server without calling
    // back into its members.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        socket->disconnect(this);
}

void HttpTestServer::setHandler(std::function<Reply(const Request &)> handler)
{
    m_handler = std::move(handler);
}

HttpTestServer::Reply HttpTestServer::replyFor(const Request &request) const
{
    // Once a handler is set, the table is not consulted.
    if (m_handler)
        return m_handler(request);
    return m_replies.value(request.path, Reply{404, {}, {}, false});
}

void HttpTestServer::onNewConnection()
{
    // One signal may stand for several waiting connections.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The buffers are keyed by pointer, and a later socket could get the same address.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

// Runs for each piece that arrives and parses from the start again until head and body are
// complete.
void HttpTestServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();

    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    Request request;
    // value() gives an empty array for a missing part, so a malformed request line does not stop
    // the server.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    const qsizetype query = request.target.indexOf('?');
    request.path = query < 0 ? request.target : request.target.left(query);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    if (request.hasHeader("Content-Length"))
        contentLength = request.header("Content-Length").toLongLong();
    // With the blank line found at 100 and a body of 20 bytes, 124 bytes are needed.
    if (buffer.size() < headEnd + 4 + contentLength)
        return; // wait for the rest of the body
    request.body = buffer.mid(headEnd + 4, contentLength);
    // Emptied before answering: an abort() there can remove this entry at once, so the reference
    // must not be used afterwards.
    buffer.clear();

    m_requests.append(request);
    const Reply reply = replyFor(request);
    if (reply.hold)
        m_held.append({socket, request.path, reply});
    else
        answer(socket, reply);
    // Sent after the reply is stored or written, so a listener can already release a held one.
    Q_EMIT requestReceived();
}

int HttpTestServer::release(const QByteArray &path)
{
    int sent = 0;
    // The index moves only past entries that stay, because takeAt() shifts the rest down. Entries
    // without a live socket are dropped uncounted.
    for (qsizetype i = 0; i < m_held.size();) {
        if (!path.isEmpty() && m_held[i].path != path) {
            ++i;
            continue;
        }
        const Held held = m_held.takeAt(i);
        if (held.socket) {
            answer(held.socket, held.reply);
            ++sent;
        }
    }
    return sent;
}

int HttpTestServer::heldCount(const QByteArray &path) const
{
    return int(std::count_if(m_held.cbegin(), m_held.cend(),
                             [&](const Held &held) { return path.isEmpty() || held.path == path; }));
}

void HttpTestServer::answer(QTcpSocket *socket, const Reply &reply)
{
    if (reply.dropConnection) {
        socket->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.stallAnnouncing ? reply.stallAnnouncing : reply.body.size()) +
           "\r\n";
    out += "Connection: close\r\n\r\n";
    if (reply.dripMs > 0) {
        socket->write(out);
        // The timer goes with the socket, whichever ends first.
        auto *timer = new QTimer(socket);
        timer->setInterval(reply.dripMs);
        QObject::connect(
            timer, &QTimer::timeout, socket,
            [socket, timer, body = reply.body, step = qsizetype(reply.dripBytes), sent = qsizetype(0)]() mutable {
                // The last step may be shorter: 10 bytes in steps of 4 go out as 4, 4 and 2.
                const qsizetype n = std::min(step, body.size() - sent);
                socket->write(body.constData() + sent, n);
                sent += n;
                if (sent == body.size()) {
                    timer->stop();
                    socket->disconnectFromHost();
                }
            });
        timer->start();
        return;
    }
    out += reply.body;
    socket->write(out);
    // Disconnecting waits until the written bytes are out. A stalled reply skips it and stays
    // open.
    if (!reply.stallAnnouncing || reply.closeAfterStart)
        socket->disconnectFromHost();
}
