#pragma once

#include <QObject>
#include <QUrl>

class QLocalServer;

// One running program per user. A second launch hands its link (or nothing) to the running
// one over a local socket and leaves; the running one shows its window and routes the link.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // `name` tells instances apart; empty takes the per-user default (the environment
    // variable TOVREL_INSTANCE_NAME overrides it for tests).
    explicit SingleInstance(QString name = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands `link` to an instance that is already running. True when one took it.
    bool handOver(const QUrl &link);
    // Becomes the running instance. False when the socket cannot be opened.
    bool listen();

    static QString defaultName();

    // What the bytes received so far from a second launch say: wait for more, give up on the
    // connection (no end of line within the size limit), or one link, ended by a newline, that
    // takes the first `length` bytes. A line longer than the limit gives its first part.
    struct Message {
        enum class Kind { Incomplete, TooLong, Link };
        Kind kind = Kind::Incomplete;
        QUrl link;
        qsizetype length = 0;
    };
    static Message readMessage(const QByteArray &received);

Q_SIGNALS:
    // Another launch asked to be shown, with its link when it had one.
    void activated(const QUrl &link);

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};
