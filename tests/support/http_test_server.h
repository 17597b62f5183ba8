#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

// A small HTTP/1.1 server for tests, on 127.0.0.1 and a port the system picks. It records
// every request as it arrived and answers each path with a scripted reply; unknown paths get
// 404. Every answer closes its connection.
class HttpTestServer : public QObject
{
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request {
        QByteArray method;
        QByteArray target; // as on the request line, with any query
        QByteArray path;   // the target without its query
        Headers headers;   // in the order sent, names as sent
        QByteArray body;

        // The first header of that name (case-insensitive), or an empty array.
        QByteArray header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const;
        int headerCount(const QByteArray &name) const;
        // The body read as "application/x-www-form-urlencoded" fields, in order.
        QList<QPair<QString, QString>> formFields() const;
    };

    struct Reply {
        int status = 200;
        Headers headers; // sent as given; Content-Length and Connection are added
        QByteArray body;
        bool dropConnection = false; // close without any answer
        // Announce the body's whole length, send only `body`, then keep the connection open
        // and silent (a stalled server).
        qint64 stallAnnouncing = 0;
        // With stallAnnouncing: close the connection after `body` instead of keeping it open.
        bool closeAfterStart = false;
        // Send the body dripBytes at a time, every dripMs milliseconds, then close.
        int dripMs = 0;
        int dripBytes = 1;
        bool hold = false; // kept back until release() lets it go

        static Reply json(const QByteArray &body, int status = 200);
        static Reply drop();
        static Reply stall(const QByteArray &start, qint64 announcedLength);
        // Announces `announcedLength` bytes, sends `start` and closes the connection.
        static Reply cut(const QByteArray &start, qint64 announcedLength);
        // `reply` with its body sent `bytes` bytes every `intervalMs` milliseconds.
        static Reply drip(Reply reply, int intervalMs, int bytes = 1);
    };

    explicit HttpTestServer(QObject *parent = nullptr);
    ~HttpTestServer() override;

    quint16 port() const { return m_server.serverPort(); }
    // http://127.0.0.1:<port><path>
    QUrl url(const QString &path = QStringLiteral("/")) const;

    // Answers requests for `path` (without query) with `reply` from now on.
    void setReply(const QByteArray &path, const Reply &reply);
    // Decides the answer of every request; takes precedence over setReply.
    void setHandler(std::function<Reply(const Request &)> handler);

    // Sends the held answers to requests for `path` (every path when empty), in the order the
    // requests came; returns how many went out.
    int release(const QByteArray &path = {});
    // How many answers are held back for `path` (every path when empty).
    int heldCount(const QByteArray &path = {}) const;

    const QList<Request> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

Q_SIGNALS:
    void requestReceived();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    Reply replyFor(const Request &request) const;
    static void answer(QTcpSocket *socket, const Reply &reply);

    struct Held {
        QPointer<QTcpSocket> socket;
        QByteArray path;
        Reply reply;
    };

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QByteArray, Reply> m_replies;
    std::function<Reply(const Request &)> m_handler;
    QList<Request> m_requests;
    QList<Held> m_held;
};
