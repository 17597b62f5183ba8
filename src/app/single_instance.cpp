#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcInstance, "tovrel.instance")

namespace {
constexpr int kHandOverMs = 2000;
constexpr qint64 kMaxLinkBytes = 8192;
} // namespace

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent), m_name(name.isEmpty() ? defaultName() : std::move(name))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName()
{
    if (const QByteArray env = qgetenv("TOVREL_INSTANCE_NAME"); !env.isEmpty())
        return QString::fromLocal8Bit(env);
    // Per user: the home folder names the user on every platform.
    const QByteArray user = QCryptographicHash::hash(QDir::homePath().toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("tovrel-") + QString::fromLatin1(user.left(16));
}

bool SingleInstance::handOver(const QUrl &link)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kHandOverMs))
        return false;
    socket.write(link.toEncoded() + '\n');
    if (!socket.waitForBytesWritten(kHandOverMs))
        return false;
    // Wait for the running instance to confirm, so that the link is not lost on exit.
    socket.waitForReadyRead(kHandOverMs);
    socket.disconnectFromServer();
    return true;
}

SingleInstance::Message SingleInstance::readMessage(const QByteArray &received)
{
    const qsizetype end = received.indexOf('\n');
    if (end < 0)
        return {received.size() > kMaxLinkBytes ? Message::Kind::TooLong : Message::Kind::Incomplete, {}, 0};
    // At most kMaxLinkBytes - 1 bytes of the line, as QIODevice::readLine(kMaxLinkBytes) reads.
    const qsizetype length = std::min<qsizetype>(end + 1, kMaxLinkBytes - 1);
    return {Message::Kind::Link, QUrl::fromEncoded(received.left(length).trimmed()), length};
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left behind by a program that did not exit cleanly.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name)) {
            qCWarning(lcInstance) << "cannot listen for other launches:" << m_server->errorString();
            return false;
        }
    }
    qCDebug(lcInstance) << "listening for other launches";
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                const Message message = readMessage(socket->peek(socket->bytesAvailable()));
                if (message.kind == Message::Kind::TooLong)
                    socket->abort();
                if (message.kind != Message::Kind::Link)
                    return;
                socket->skip(message.length);
                socket->write("ok\n");
                socket->flush();
                Q_EMIT activated(message.link);
            });
        }
    });
    return true;
}
