#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QUrl>

class QIODevice;
class QLocalServer;
class QLocalSocket;

// One running program per user. A second launch hands its link (or nothing) to the running
// one over a local socket and leaves; the running one shows its window and routes the link.
//
// The socket is the user's alone: on Unix it lives in a folder only its owner can enter (below
// XDG_RUNTIME_DIR, or a folder of ours in the temporary folder), and before a link is handed
// over, the socket file and the program behind it must belong to the same user; on Windows
// the pipe is per user and open to that user only. Each link is one line (its encoded form);
// the running program answers "ok" to each. A hand-over counts only once that answer came.
//
// The socket may be served on a thread of its own; the links then wait for the window's thread,
// which takes them with takeWaitingLinks(). A sender cannot make the program hold more than it
// can use: at most kMaxWaitingLinks links wait, a connection may send at most kMaxBytesPerSecond
// and leave at most kMaxUnreadAnswerBytes of answers unread, and Qt reads no further ahead of
// us than kReadAheadBytes. A connection that goes past any of these is closed.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    static constexpr int kHandOverMs = 3000;       // the whole hand-over, answer included
    static constexpr int kIdleMs = 5000;           // a connection that sends nothing is closed
    static constexpr int kMaxConnections = 16;     // served at once; more are closed at once
    static constexpr qint64 kMaxLinkBytes = 65536; // one link; a longer line closes the connection
    static constexpr int kMaxWaitingLinks = 16;
    static constexpr qint64 kMaxBytesPerSecond = 2 * kMaxLinkBytes;
    static constexpr qint64 kMaxUnreadAnswerBytes = 4096;
    static constexpr qint64 kReadAheadBytes = 2 * kMaxLinkBytes;

    // `serverName` is the socket's full name; empty takes the per-user default (the
    // environment variable TOVREL_INSTANCE_NAME changes its last part, for tests).
    explicit SingleInstance(QString serverName = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class HandOver {
        NobodyRunning, // this launch is the program
        Delivered,     // the running program confirmed the link
        Refused,       // a program runs but the link did not reach it (the reason is logged)
    };
    // Hands `link` to an instance that is already running. A link longer than kMaxLinkBytes
    // is refused: the running program is only asked to show its window.
    HandOver handOver(const QUrl &link);
    // Becomes the running instance. False when the socket cannot be opened.
    bool listen();

    QString serverName() const { return m_name; }
    // The per-user socket name; empty when no private place for it could be had.
    static QString defaultName();
    // Unix: the private folder of the socket, created with mode 0700 when missing; empty when
    // the folder exists but is not a folder of this user's that others cannot enter.
    static QString privateFolder();

    // What a connection has sent so far: the links of its whole lines, and whether a line (or
    // the unfinished rest) passes kMaxLinkBytes, which closes the connection.
    struct Received {
        QList<QUrl> links;
        bool tooLong = false;
    };
    // Takes the whole lines `device` holds, one link each (its encoded form); an unfinished
    // line stays in `device` for later.
    static Received takeLinks(QIODevice &device);

    // The links handed over since the last call, oldest first (an empty link: a launch that had
    // none, which asks only to be shown). Safe from any thread.
    QList<QUrl> takeWaitingLinks();

Q_SIGNALS:
    // Links wait to be taken: emitted as the first one comes to an empty queue.
    void linksWaiting();

private:
    struct Budget;
    void serve(QLocalSocket *socket);
    void readLinks(QLocalSocket *socket, Budget &budget);
    // Puts a link in the queue; false when the queue is full.
    bool enqueue(const QUrl &link);

    QString m_name;
    QLocalServer *m_server = nullptr;
    QSet<QLocalSocket *> m_clients;
    QMutex m_mutex;
    QList<QUrl> m_waiting; // guarded by m_mutex
};
