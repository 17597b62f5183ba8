/*
 * Hands the link of a later launch to the program already running, or makes this launch the one
 * that receives such links. A launch tries handOver() first; on NobodyRunning it can call
 * listen(), after which each new connection goes through serve(), readLinks(), takeLinks() and
 * enqueue() into m_waiting. linksWaiting() then tells the consumer to call takeWaitingLinks().
 * Only m_waiting is guarded by the mutex; m_clients and the sockets belong to the thread that
 * serves them. On Unix and Windows both ends check that the other runs under the same account
 * before a link passes.
 */
#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTimer>

#include <memory>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

Q_LOGGING_CATEGORY(lcInstance, "tovrel.instance")

namespace {
QString instanceName()
{
    // Letters and digits of ASCII, '.', '_' and '-' only.
    QString name = qEnvironmentVariable("TOVREL_INSTANCE_NAME");
    // Dropping '/' keeps the name one path component: "a/b" becomes "ab".
    name.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return !((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'.' ||
                 u == u'_' || u == u'-');
    });
    // "../x" is stripped to "..x", which starts with a dot and so gives "instance"; a name can
    // therefore never be "." or "..".
    return name.isEmpty() || name.startsWith(QLatin1Char('.')) ? QStringLiteral("instance") : name;
}

#ifdef Q_OS_UNIX
// Whether `path` itself (not what a link points at) is a folder of this user's that nobody
// else may enter. A folder of ours that is open to others is closed first.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat status;
    // lstat() does not follow a symbolic link, so a link fails S_ISDIR even when it points at a
    // good folder.
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    // Mode 0755 & 077 leaves 055, so the folder is set to 0700; 0700 & 077 is 0 and needs nothing.
    // Ownership is settled above, before the mode is touched.
    if ((status.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

QString ensurePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // The folder is created with its final mode, so it is at no moment open to others. EEXIST goes
    // on to the check below; any other error gives an empty path without a warning.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    if (!isPrivateFolder(native)) {
        qCWarning(lcInstance).noquote() << path << "is not a private folder of this user; other launches will not be"
                                        << "handed to this one";
        return {};
    }
    return path;
}

bool ownedByUs(const QString &socketFile)
{
    struct stat status;
    return ::lstat(QFile::encodeName(socketFile).constData(), &status) == 0 && S_ISSOCK(status.st_mode) &&
           status.st_uid == ::geteuid();
}

// Whether the process at the other end of the socket runs as this user.
bool peerIsUs(qintptr descriptor, bool /*weServe*/)
{
#if defined(SO_PEERCRED)
    // The kernel supplies these credentials, not the peer. A failed query counts as another user.
    struct ucred credentials;
    socklen_t size = sizeof credentials;
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::geteuid();
#else
    uid_t uid;
    gid_t gid;
    return ::getpeereid(int(descriptor), &uid, &gid) == 0 && uid == ::geteuid();
#endif
}
#elif defined(Q_OS_WIN)
// The account a process runs as, as its security identifier in bytes; empty when it cannot be read.
QByteArray accountOf(HANDLE process)
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    // The first call has no buffer and only reports the size needed; the second one fills the
    // buffer.
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray buffer(qsizetype(size), Qt::Uninitialized);
    QByteArray sid;
    if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        // The identifier points into `buffer`, so its bytes are copied out before the buffer goes
        // away.
        const PSID user = reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid;
        if (::IsValidSid(user))
            sid = QByteArray(static_cast<const char *>(user), qsizetype(::GetLengthSid(user)));
    }
    ::CloseHandle(token);
    return sid;
}

// Whether the process at the other end of the pipe runs as this user: a pipe of the same name
// made first by another account, or a client of another account, is not trusted.
bool peerIsUs(qintptr descriptor, bool weServe)
{
    const auto pipe = reinterpret_cast<HANDLE>(descriptor);
    ULONG pid = 0;
    // A pipe has two ends: the server asks for the client's process, the client for the server's.
    if (!(weServe ? ::GetNamedPipeClientProcessId(pipe, &pid) : ::GetNamedPipeServerProcessId(pipe, &pid)))
        return false;
    HANDLE peer = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!peer)
        return false;
    const QByteArray theirs = accountOf(peer);
    ::CloseHandle(peer);
    // Our own account is read once and kept for later connections.
    static const QByteArray ours = accountOf(::GetCurrentProcess());
    // Two failed reads would both be empty and compare equal, hence the test that ours is known.
    return !ours.isEmpty() && theirs == ours;
}
#endif
} // namespace

// What one connection has sent in the current second.
struct SingleInstance::Budget {
    QElapsedTimer second;
    qint64 bytes = 0;

    // Counts `count` more bytes; false once the second's allowance is spent.
    bool spend(qint64 count)
    {
        // The window starts with the first bytes counted, and again with the first bytes after
        // 1000 ms; it does not slide.
        if (!second.isValid() || second.elapsed() >= 1000) {
            second.start();
            bytes = 0;
        }
        bytes += count;
        // The allowance is 131072 bytes. Two links of the full 65536 bytes, each with its newline,
        // make 131074 and pass it within one second.
        return bytes <= kMaxBytesPerSecond;
    }
};

// The name stays empty when defaultName() finds no private folder; handOver() then reports
// NobodyRunning and listen() returns false.
SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent), m_name(serverName.isEmpty() ? defaultName() : std::move(serverName))
{
}

SingleInstance::~SingleInstance() = default;

// For user 1000 this gives "tovrel" below XDG_RUNTIME_DIR, or "tovrel-1000" in the temporary
// folder when the variable is empty, relative or names a folder of someone else. If the first
// place qualifies but its "tovrel" folder is refused, the result is empty and the temporary folder
// is not tried.
QString SingleInstance::privateFolder()
{
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        struct stat status;
        if (::stat(QFile::encodeName(runtime).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
            status.st_uid == ::geteuid())
            return ensurePrivateFolder(runtime + QStringLiteral("/tovrel"));
    }
    return ensurePrivateFolder(QDir::tempPath() + QStringLiteral("/tovrel-") + QString::number(::geteuid()));
#else
    return {};
#endif
}

QString SingleInstance::defaultName()
{
#ifdef Q_OS_UNIX
    const QString folder = privateFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + instanceName();
#else
    // A pipe per user (the home folder names the user), open to that user only.
    const QByteArray user = QCryptographicHash::hash(QDir::homePath().toUtf8(), QCryptographicHash::Sha1).toHex();
    // The first 16 of the hash's 40 hexadecimal digits keep the pipe name short.
    return QStringLiteral("tovrel-") + QString::fromLatin1(user.left(16)) + QLatin1Char('-') + instanceName();
#endif
}

SingleInstance::HandOver SingleInstance::handOver(const QUrl &link)
{
    if (m_name.isEmpty())
        return HandOver::NobodyRunning;
#ifdef Q_OS_UNIX
    if (!QFile::exists(m_name))
        return HandOver::NobodyRunning;
    // Checked before connecting, so nothing is sent to a socket file another user put there.
    if (!ownedByUs(m_name)) {
        qCWarning(lcInstance).noquote() << "tovrel:" << m_name
                                        << "is not this user's socket; opening a window of this launch instead";
        return HandOver::NobodyRunning;
    }
#endif
    // One deadline covers connecting, writing and the answer: 800 ms spent connecting leave 2200
    // ms for the rest.
    const QDeadlineTimer deadline(kHandOverMs);
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return HandOver::NobodyRunning; // a socket left behind by a program that ended
#if defined(Q_OS_UNIX) || defined(Q_OS_WIN)
    if (!peerIsUs(socket.socketDescriptor(), false)) {
        qCWarning(lcInstance) << "tovrel: the program behind the instance socket belongs to another user; opening a"
                                 " window of this launch instead";
        return HandOver::NobodyRunning;
    }
#endif
    QByteArray encoded = link.toEncoded();
    const bool tooLong = encoded.size() > kMaxLinkBytes;
    if (tooLong)
        encoded.clear(); // the running program is still shown
    // The newline ends the link. An empty link sends the newline alone, which the other side reads
    // as a request to be shown.
    socket.write(encoded + '\n');
    QByteArray answer;
    // Each round first waits until everything is written, then for the answer, and collects what
    // has arrived; the answer may come in pieces. A timeout or a closed connection ends the loop.
    while (!answer.contains('\n') && !deadline.hasExpired()) {
        const int left = int(deadline.remainingTime());
        if (socket.bytesToWrite() > 0 ? !socket.waitForBytesWritten(left) : !socket.waitForReadyRead(left))
            break;
        answer += socket.readAll();
    }
    socket.abort();
    const bool confirmed = answer.startsWith("ok\n");
    // Even a confirmed answer is no delivery here, since it confirms only the empty line sent in
    // place of the link.
    if (tooLong) {
        qCWarning(lcInstance).noquote() << QStringLiteral(
                                               "tovrel: the link is %1 bytes long, more than the %2 a link may "
                                               "be; it was not opened")
                                               .arg(link.toEncoded().size())
                                               .arg(kMaxLinkBytes);
        return HandOver::Refused;
    }
    if (confirmed)
        return HandOver::Delivered;
    qCWarning(lcInstance).noquote() << "tovrel: the running program did not confirm the link within"
                                    << kHandOverMs / 1000 << "s; the link was not opened";
    return HandOver::Refused;
}

bool SingleInstance::listen()
{
    if (m_name.isEmpty())
        return false;
    {
        // Someone still answers there (a program that hangs): leave its socket alone. Listening
        // would put a new socket in its place.
        QLocalSocket probe;
        probe.connectToServer(m_name);
        if (probe.waitForConnected(500)) {
            qCWarning(lcInstance) << "another launch holds the instance socket; this one runs on its own";
            return false;
        }
    }
    // A socket left behind by a program that did not exit cleanly.
    QLocalServer::removeServer(m_name);
    // Owned by this object and created on the thread that calls listen(), whose event loop then
    // delivers the connections.
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxConnections);
    if (!m_server->listen(m_name)) {
        qCWarning(lcInstance) << "cannot listen for other launches:" << m_server->errorString();
        return false;
    }
    qCDebug(lcInstance) << "listening for other launches";
    // All pending connections are taken at each signal, until nextPendingConnection() returns
    // null.
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

// Connections are checked first and read afterwards, so a refused one never reaches the queue.
void SingleInstance::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
#if defined(Q_OS_UNIX) || defined(Q_OS_WIN)
    const bool stranger = !peerIsUs(socket->socketDescriptor(), true);
#else
    const bool stranger = false;
#endif
    if (stranger || m_clients.size() >= kMaxConnections) {
        qCDebug(lcInstance) << (stranger ? "refused a launch of another user" : "too many launches at once");
        socket->abort();
        // abort() emits disconnected() only if the socket was still connected, so deletion is
        // asked for here too; asking twice does no harm.
        socket->deleteLater();
        return;
    }
    m_clients.insert(socket);
    // A closed connection keeps its place among the kMaxConnections until it is really destroyed.
    // The pointer serves only as a key here and is not dereferenced.
    connect(socket, &QObject::destroyed, this, [this, socket] { m_clients.remove(socket); });
    socket->setReadBufferSize(kReadAheadBytes);
    // Shared, so that the handler below and the direct call at the end count against the same
    // allowance; it is freed with the handler.
    auto budget = std::make_shared<Budget>();
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    idle->setInterval(kIdleMs);
    connect(idle, &QTimer::timeout, socket, [socket] {
        qCDebug(lcInstance) << "closed a silent connection";
        socket->abort();
        socket->deleteLater();
    });
    // Any arriving bytes restart the silence timer, even those of an unfinished line.
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, idle, budget] {
        idle->start();
        readLinks(socket, *budget);
    });
    idle->start();
    // Bytes that came before readyRead was connected would otherwise wait until the sender wrote
    // again.
    if (socket->bytesAvailable() > 0)
        readLinks(socket, *budget);
}

SingleInstance::Received SingleInstance::takeLinks(QIODevice &device)
{
    Received received;
    while (!received.tooLong && device.canReadLine()) {
        const QByteArray line = device.readLine();
        // The extra byte is the newline: a link of exactly 65536 bytes makes a line of 65537 and
        // still passes.
        received.tooLong = line.size() > kMaxLinkBytes + 1;
        received.links << QUrl::fromEncoded(line.trimmed());
    }
    // What remains is an unfinished line. The read buffer holds twice this limit, so an endless
    // line is noticed before the buffer is full.
    received.tooLong = received.tooLong || device.bytesAvailable() > kMaxLinkBytes;
    return received;
}

void SingleInstance::readLinks(QLocalSocket *socket, Budget &budget)
{
    const auto close = [socket](const char *why) {
        qCDebug(lcInstance) << "closed a connection that" << why;
        socket->abort();
        socket->deleteLater();
    };
    const qint64 before = socket->bytesAvailable();
    const auto [links, tooLong] = takeLinks(*socket);
    // Checked before anything is queued: whole links that came along with the overlong one are
    // dropped with it.
    if (tooLong)
        return close("sent too long a link");
    // Only bytes taken out are charged; an unfinished line is charged once it is complete.
    if (!budget.spend(before - socket->bytesAvailable()))
        return close("sent faster than a launch does");
    // An answer is 3 bytes, so 1365 unread ones (4095 bytes) pass and 1366 do not.
    if (socket->bytesToWrite() > kMaxUnreadAnswerBytes)
        return close("leaves its answers unread");
    // Each link is taken before it is confirmed: once the other launch reads "ok", it may go.
    for (const QUrl &link : links) {
        if (!enqueue(link))
            return close("sends links faster than the window takes them");
        socket->write("ok\n");
    }
    // Sends the answers now, as the other launch is waiting for them against its deadline.
    socket->flush();
}

bool SingleInstance::enqueue(const QUrl &link)
{
    bool first = false;
    {
        QMutexLocker lock(&m_mutex);
        if (m_waiting.size() >= kMaxWaitingLinks)
            return false;
        first = m_waiting.isEmpty();
        m_waiting.append(link);
    }
    // Emitted after the lock is released: a directly connected slot may call takeWaitingLinks(),
    // which locks the same mutex.
    if (first)
        Q_EMIT linksWaiting();
    return true;
}

// Takes the whole queue at once. It must end up empty, because enqueue() signals only when a link
// comes to an empty queue.
QList<QUrl> SingleInstance::takeWaitingLinks()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_waiting, {});
}
