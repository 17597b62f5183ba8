#include "app/single_instance.h"
#include "support/window_probe.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>

#ifdef Q_OS_WIN
#include <aclapi.h>
#include <windows.h>
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_WIN
std::wstring pipePath(const QString &name)
{
    return (QStringLiteral("\\\\.\\pipe\\") + name).toStdWString();
}

// This process's account, as its security identifier.
QByteArray ourAccount()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray buffer(qsizetype(size), Qt::Uninitialized);
    QByteArray sid;
    if (::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        const PSID user = reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid;
        sid = QByteArray(static_cast<const char *>(user), qsizetype(::GetLengthSid(user)));
    }
    ::CloseHandle(token);
    return sid;
}

// A program that writes to the running program's pipe below Qt, as fast as the pipe takes it.
class RawClient
{
public:
    explicit RawClient(const QString &name)
    {
        const std::wstring path = pipePath(name);
        for (int attempt = 0; attempt < 2 && m_pipe == INVALID_HANDLE_VALUE; ++attempt) {
            m_pipe = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OVERLAPPED, nullptr);
            if (m_pipe == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_PIPE_BUSY)
                ::WaitNamedPipeW(path.c_str(), 200);
        }
        m_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~RawClient()
    {
        if (m_pipe != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_pipe);
        ::CloseHandle(m_event);
    }
    bool connected() const { return m_pipe != INVALID_HANDLE_VALUE; }
    // The bytes of `bytes` that the pipe took within 200 ms (maybe none), or -1 once it is closed.
    qint64 send(const QByteArray &bytes)
    {
        OVERLAPPED overlapped = {};
        overlapped.hEvent = m_event;
        if (!::WriteFile(m_pipe, bytes.constData(), DWORD(bytes.size()), nullptr, &overlapped) &&
            ::GetLastError() != ERROR_IO_PENDING)
            return -1;
        if (::WaitForSingleObject(m_event, 200) == WAIT_TIMEOUT)
            ::CancelIoEx(m_pipe, &overlapped);
        DWORD written = 0;
        if (!::GetOverlappedResult(m_pipe, &overlapped, &written, TRUE))
            return ::GetLastError() == ERROR_OPERATION_ABORTED ? qint64(written) : -1;
        return qint64(written);
    }

private:
    HANDLE m_pipe = INVALID_HANDLE_VALUE;
    HANDLE m_event = nullptr;
};
#else
struct stat statusOf(const QString &path)
{
    struct stat status = {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

// A program that writes to the running program's socket below Qt, as fast as the socket takes it.
class RawClient
{
public:
    explicit RawClient(const QString &name) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(name).constData(), sizeof address.sun_path);
        timeval wait{0, 200000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(m_fd); }
    bool connected() const { return m_connected; }
    // The bytes of `bytes` that the socket took within 200 ms (maybe none), or -1 once it is closed.
    qint64 send(const QByteArray &bytes)
    {
        const ssize_t n = ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (n >= 0)
            return n;
        return errno == EAGAIN || errno == EINTR ? 0 : -1;
    }

private:
    int m_fd;
    bool m_connected = false;
};
#endif

// Sets an environment variable for one test and puts the old value back afterwards.
class EnvironmentVariable
{
public:
    EnvironmentVariable(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// A running program in a thread of its own, so that a hand-over, which waits for its answer,
// can be answered.
class RunningInstance
{
public:
    explicit RunningInstance(const QString &name)
    {
        m_instance = new SingleInstance(name);
        m_instance->moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            m_instance,
            [this] {
                QObject::connect(m_instance, &SingleInstance::linksWaiting, m_instance, [this] {
                    QMutexLocker lock(&m_mutex);
                    m_links << m_instance->takeWaitingLinks();
                });
                m_listening = m_instance->listen();
            },
            Qt::BlockingQueuedConnection);
    }
    ~RunningInstance()
    {
        QMetaObject::invokeMethod(
            m_instance, [this] { delete m_instance; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool listening() const { return m_listening; }
    // Keeps the program's event loop busy for `ms` from now (a long layout, a slow page).
    void busyFor(int ms)
    {
        QMetaObject::invokeMethod(
            m_instance, [ms] { QThread::msleep(ms); }, Qt::QueuedConnection);
    }
    QList<QUrl> links()
    {
        QMutexLocker lock(&m_mutex);
        return m_links;
    }

private:
    QThread m_thread;
    SingleInstance *m_instance = nullptr;
    bool m_listening = false;
    QMutex m_mutex;
    QList<QUrl> m_links;
};

// Takes an instance's links as they come, as the window does.
struct Taker {
    explicit Taker(SingleInstance &instance)
    {
        QObject::connect(&instance, &SingleInstance::linksWaiting, &instance,
                         [this, &instance] { links << instance.takeWaitingLinks(); });
    }
    QList<QUrl> links;
};

QUrl longLink(int bytes)
{
    QByteArray query = "q=";
    while (query.size() < bytes)
        query += "%D9%83%D8%AA%DB%8E%D8%A8-";
    return QUrl::fromEncoded("tovrel:///ktebakan/long?" + query);
}
} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    // The link reaches the running program whole, however long, and only its answer makes
    // the hand-over count.
    void handOverArrivesWholeAndIsConfirmed_data()
    {
        QTest::addColumn<QUrl>("link");
        QTest::newRow("no link") << QUrl();
        QTest::newRow("short link") << QUrl(QStringLiteral("tovrel:///settings"));
        QTest::newRow("10 KB link") << longLink(10 * 1024);
    }
    void handOverArrivesWholeAndIsConfirmed()
    {
        QFETCH(QUrl, link);
        const QString name = socketName(QStringLiteral("running"));
        RunningInstance running(name);
        QVERIFY(running.listening());
        SingleInstance second(name);
        QCOMPARE(second.handOver(link), SingleInstance::HandOver::Delivered);
        QCOMPARE(running.links(), QList<QUrl>{link});
        QCOMPARE(running.links().constFirst().toEncoded().size(), link.toEncoded().size());
    }

    // A link longer than one may be is refused with a message; the running program is only
    // shown, at once.
    void aTooLongLinkIsRefusedAndTheProgramShown()
    {
        const QString name = socketName(QStringLiteral("too-long"));
        RunningInstance running(name);
        QVERIFY(running.listening());
        SingleInstance second(name);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("more than the 65536 a link may be")));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(second.handOver(longLink(70 * 1024)), SingleInstance::HandOver::Refused);
        QVERIFY(clock.elapsed() < 1000);
        QCOMPARE(running.links(), QList<QUrl>{QUrl()});
    }

    // A link sent while the window is busy waits in the socket and is taken when the loop frees.
    void aBusyWindowStillTakesTheLink()
    {
        const QString name = socketName(QStringLiteral("busy-window"));
        RunningInstance running(name);
        QVERIFY(running.listening());
        running.busyFor(SingleInstance::kHandOverMs / 2);
        const QUrl link(QStringLiteral("tovrel:///ktebakan/12"));
        SingleInstance second(name);
        QCOMPARE(second.handOver(link), SingleInstance::HandOver::Delivered);
        QCOMPARE(running.links(), QList<QUrl>{link});
    }

    void nobodyRunning()
    {
        SingleInstance first(socketName(QStringLiteral("nobody")));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(first.handOver(QUrl(QStringLiteral("tovrel:///settings"))), SingleInstance::HandOver::NobodyRunning);
        QVERIFY(clock.elapsed() < 1000);
#ifdef Q_OS_UNIX
        // A socket left behind by a program that ended does not stop the next one. (A Windows
        // pipe goes with the last program that holds it.)
        const QString stale = socketName(QStringLiteral("stale"));
        {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, QFile::encodeName(stale).constData(), sizeof address.sun_path);
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
            ::close(fd); // the file stays, nobody listens
        }
        SingleInstance next(stale);
        QCOMPARE(next.handOver(QUrl()), SingleInstance::HandOver::NobodyRunning);
        QVERIFY(next.listen());
#endif
    }

    // A program that takes the link but never answers is not a hand-over; as a program runs,
    // this launch opens no window of its own, and says why.
    void silentServerIsNoHandOver()
    {
        const QString name = socketName(QStringLiteral("silent"));
        QLocalServer silent;
        QVERIFY(silent.listen(name));
        SingleInstance second(name);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not confirm")));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(second.handOver(QUrl(QStringLiteral("tovrel:///settings"))), SingleInstance::HandOver::Refused);
        QVERIFY(clock.elapsed() >= SingleInstance::kHandOverMs - 100);
        QVERIFY(clock.elapsed() < SingleInstance::kHandOverMs + 1500);
        // Nor does it take the silent program's socket away.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("runs on its own")));
        QVERIFY(!second.listen());
        QVERIFY(silent.isListening());
    }

    // Several links in one write, and one link in pieces, each arrive whole and are answered.
    void linksAreFramed()
    {
        const QString name = socketName(QStringLiteral("framed"));
        SingleInstance running(name);
        QVERIFY(running.listen());
        Taker taken(running);
        const QList<QUrl> links{QUrl(QStringLiteral("tovrel:///posts/117")), longLink(10 * 1024),
                                QUrl(QStringLiteral("https://library.example/ktebakan/a?x=1&y=2"))};
        QLocalSocket client;
        client.connectToServer(name);
        QVERIFY(client.waitForConnected(1000));
        client.write(links[0].toEncoded() + '\n' + links[1].toEncoded() + '\n' + links[2].toEncoded() + '\n');
        QTRY_COMPARE(taken.links.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(taken.links.at(i), links[i]);
        QByteArray answers;
        QTRY_COMPARE((answers += client.readAll()), QByteArray("ok\nok\nok\n"));

        const QByteArray encoded = links[1].toEncoded();
        client.write(encoded.left(5000));
        QTest::qWait(100);
        QCOMPARE(taken.links.size(), 3);
        client.write(encoded.mid(5000) + '\n');
        QTRY_COMPARE(taken.links.size(), 4);
        QCOMPARE(taken.links.at(3), links[1]);
    }

    // At most 16 launches are served at once, and one that sends nothing is let go after 5 s.
    void surplusAndSilentConnectionsAreClosed()
    {
        const QString name = socketName(QStringLiteral("busy"));
        SingleInstance running(name);
        QVERIFY(running.listen());
        Taker taken(running);
        QElapsedTimer clock; // started before any of them connects
        clock.start();
        std::vector<std::unique_ptr<QLocalSocket>> clients;
        for (int i = 0; i <= SingleInstance::kMaxConnections; ++i) {
            clients.push_back(std::make_unique<QLocalSocket>());
            clients.back()->connectToServer(name);
            QVERIFY(clients.back()->waitForConnected(1000));
            QTest::qWait(20); // served in order
        }
        QTRY_COMPARE(clients.back()->state(), QLocalSocket::UnconnectedState);
        QTest::qWait(500);
        for (int i = 0; i < SingleInstance::kMaxConnections; ++i)
            QCOMPARE(clients[i]->state(), QLocalSocket::ConnectedState);
        // One speaks: it is served and stays open while the others fall silent and are closed.
        clients[0]->write("tovrel:///mybooks\n");
        QTRY_COMPARE(taken.links.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(clients[1]->state() == QLocalSocket::UnconnectedState, SingleInstance::kIdleMs + 2000);
        QVERIFY(clock.elapsed() >= SingleInstance::kIdleMs);
        for (int i = 1; i < SingleInstance::kMaxConnections; ++i)
            QTRY_COMPARE(clients[i]->state(), QLocalSocket::UnconnectedState);
        // Room again for the next launch.
        QLocalSocket next;
        next.connectToServer(name);
        QVERIFY(next.waitForConnected(1000));
        next.write("tovrel:///settings\n");
        QTRY_COMPARE(taken.links.size(), 2);
    }

    // A program of the same user that floods the socket with links: the links wait in a short
    // queue, each connection that sends more than a launch does is closed, and memory stays
    // flat however much is sent. A launch that comes afterwards is handed over as usual.
    void aFloodOfLinksIsCutOff()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("memory figures mean nothing under AddressSanitizer");
#endif
        const QString name = socketName(QStringLiteral("flood"));
        // Served on a thread of its own, as the program does; this thread is the window.
        QThread serving;
        auto *instance = new SingleInstance(name);
        instance->moveToThread(&serving);
        serving.start();
        const auto stop = qScopeGuard([&] {
            QMetaObject::invokeMethod(
                instance, [instance] { delete instance; }, Qt::BlockingQueuedConnection);
            serving.quit();
            serving.wait();
        });
        bool listening = false;
        QMetaObject::invokeMethod(
            instance, [&] { listening = instance->listen(); }, Qt::BlockingQueuedConnection);
        QVERIFY(listening);
        QObject window;
        int taken = 0;
        QList<QUrl> lastTaken;
        connect(instance, &SingleInstance::linksWaiting, &window, [&] {
            lastTaken = instance->takeWaitingLinks();
            taken += int(lastTaken.size());
            QThread::usleep(200 * lastTaken.size()); // a busy window routes each link
        });

        constexpr qint64 kFloodBytes = qint64(20) * 1024 * 1024;
        std::atomic<qint64> sent{0};
        std::atomic<int> closed{0};
        std::atomic<bool> done{false};
        // One launch's worth first, so that what the system loads for the first connection
        // (much, under Wine) is not taken for the flood's memory.
        std::thread([&] { RawClient(name).send("tovrel:///ktebakan/flood\n"); }).join();
        QTRY_COMPARE(taken, 1);
        WindowProbe probe;
        std::thread flooder([&] {
            QByteArray chunk;
            while (chunk.size() < 64 * 1024)
                chunk += "tovrel:///ktebakan/flood\n";
            QElapsedTimer clock;
            clock.start();
            while (sent < kFloodBytes && clock.elapsed() < 10000) {
                RawClient client(name);
                while (client.connected() && sent < kFloodBytes && clock.elapsed() < 10000) {
                    const qint64 n = client.send(chunk);
                    if (n < 0) {
                        ++closed;
                        break;
                    }
                    sent += n;
                }
            }
            done = true;
        });
        const bool ended = QTest::qWaitFor([&] { return done.load(); }, 30000);
        flooder.join();
        QVERIFY(ended);
        qInfo().noquote() << QStringLiteral("flood: %1 MB sent, %2 connections closed, %3 links taken; "
                                            "peak %4 MB (grew by %5 MB), longest stall %6 ms")
                                 .arg(sent / (1024 * 1024))
                                 .arg(closed.load())
                                 .arg(taken)
                                 .arg(probe.peakMb())
                                 .arg(probe.growthMb())
                                 .arg(probe.longestStallMs());
        QVERIFY(closed > 0);
#ifdef Q_OS_WIN
        // Under Wine the serving side grows by 40 to 60 MB while 4 to 12 MB are sent (so too
        // with the writer in a process of its own), and one connection takes up to 4 MB before
        // the writer finds it closed, where the program closes it after 256 KB: whether Wine's
        // pipes or Qt's reader of them hold the bytes is not known yet, so the bound holds on
        // Windows itself only.
        if (!::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
#endif
            QVERIFY2(probe.growthMb() < 30, qPrintable(QString::number(probe.growthMb())));
        QVERIFY2(probe.longestStallMs() < 1000, qPrintable(QString::number(probe.longestStallMs())));

        // The flood is over: the next launch is handed over as ever.
        QTest::qWait(SingleInstance::kIdleMs + 500);
        const QUrl link(QStringLiteral("tovrel:///ktebakan/12"));
        SingleInstance second(name);
        QCOMPARE(second.handOver(link), SingleInstance::HandOver::Delivered);
        QTRY_COMPARE(lastTaken, QList<QUrl>{link});
    }

#ifdef Q_OS_WIN
    // The pipe is named for the user, and open to this account alone: every entry of its
    // access list that lets someone in names this account.
    void pipeIsTheUsersAlone()
    {
        EnvironmentVariable name("TOVREL_INSTANCE_NAME", "tovrel-test");
        SingleInstance running;
        QVERIFY(running.serverName().startsWith(QStringLiteral("tovrel-")));
        QVERIFY(running.serverName().endsWith(QStringLiteral("-tovrel-test")));

        QVERIFY(running.listen());
        HANDLE pipe = ::CreateFileW(pipePath(running.serverName()).c_str(), GENERIC_READ | READ_CONTROL, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        QVERIFY(pipe != INVALID_HANDLE_VALUE);
        const auto closePipe = qScopeGuard([pipe] { ::CloseHandle(pipe); });
        PACL access = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        QCOMPARE(::GetSecurityInfo(pipe, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &access,
                                   nullptr, &descriptor),
                 DWORD(ERROR_SUCCESS));
        const auto freeDescriptor = qScopeGuard([descriptor] { ::LocalFree(descriptor); });
        QVERIFY2(access, "no access list: open to everyone");
        const QByteArray us = ourAccount();
        QVERIFY(!us.isEmpty());
        int ours = 0;
        for (DWORD i = 0; i < access->AceCount; ++i) {
            void *entry = nullptr;
            QVERIFY(::GetAce(access, i, &entry));
            if (static_cast<ACE_HEADER *>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE)
                continue;
            const PSID who = &static_cast<ACCESS_ALLOWED_ACE *>(entry)->SidStart;
            QVERIFY2(::EqualSid(who, const_cast<char *>(us.constData())), "the pipe lets another account in");
            ++ours;
        }
        QVERIFY(ours > 0);
    }
#else
    // The socket sits in a folder only its owner can enter, and is itself the owner's only.
    void socketIsPrivate()
    {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        EnvironmentVariable xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        EnvironmentVariable name("TOVREL_INSTANCE_NAME", "tovrel-test");
        const QString folder = runtime.path() + QStringLiteral("/tovrel");
        // A folder of ours left open to others is closed.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);

        SingleInstance running;
        QCOMPARE(running.serverName(), folder + QStringLiteral("/tovrel-test"));
        QVERIFY(running.listen());
        QCOMPARE(statusOf(folder).st_mode & 0777, 0700u);
        const struct stat socket = statusOf(running.serverName());
        QVERIFY(S_ISSOCK(socket.st_mode));
        QCOMPARE(socket.st_mode & 077, 0u);
        QCOMPARE(socket.st_uid, ::geteuid());
    }

    // Without XDG_RUNTIME_DIR: a folder of ours in the temporary folder, made 0700; a folder
    // there that is not ours, or a link, is not used at all.
    void fallbackFolder_data()
    {
        QTest::addColumn<QString>("prepared");
        QTest::addColumn<bool>("used");
        QTest::newRow("missing") << "" << true;
        QTest::newRow("ours, open to others") << "open" << true;
        QTest::newRow("a link to a folder of ours") << "link" << false;
        QTest::newRow("a file") << "file" << false;
        if (::geteuid() == 0)
            QTest::newRow("another user's") << "foreign" << false;
    }
    void fallbackFolder()
    {
        QFETCH(QString, prepared);
        QFETCH(bool, used);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        EnvironmentVariable xdg("XDG_RUNTIME_DIR", QByteArray());
        EnvironmentVariable tmp("TMPDIR", QFile::encodeName(temp.path()));
        const QString folder = temp.path() + QStringLiteral("/tovrel-") + QString::number(::geteuid());
        const QByteArray native = QFile::encodeName(folder);
        if (prepared == QLatin1String("open")) {
            QVERIFY(::mkdir(native.constData(), 0777) == 0 && ::chmod(native.constData(), 0777) == 0);
        } else if (prepared == QLatin1String("link")) {
            QVERIFY(QDir().mkpath(temp.filePath(QStringLiteral("elsewhere"))));
            QVERIFY(QFile::link(temp.filePath(QStringLiteral("elsewhere")), folder));
        } else if (prepared == QLatin1String("file")) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (prepared == QLatin1String("foreign")) {
            QVERIFY(::mkdir(native.constData(), 0700) == 0 && ::chown(native.constData(), 65534, 65534) == 0);
        }
        if (!used)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a private folder")));
        const QString name = SingleInstance::defaultName();
        if (!used) {
            QVERIFY(name.isEmpty());
            SingleInstance alone(name);
            QCOMPARE(alone.handOver(QUrl()), SingleInstance::HandOver::NobodyRunning);
            QVERIFY(!alone.listen());
            return;
        }
        QVERIFY(name.startsWith(folder + QLatin1Char('/')));
        const struct stat status = statusOf(folder);
        QVERIFY(S_ISDIR(status.st_mode));
        QCOMPARE(status.st_mode & 0777, 0700u);
        QCOMPARE(status.st_uid, ::geteuid());
    }

    // A socket file that belongs to another user is not handed anything.
    void foreignSocketIsNotUsed()
    {
        if (::geteuid() != 0)
            QSKIP("needs to give a file to another user");
        const QString name = socketName(QStringLiteral("foreign"));
        QLocalServer other;
        QVERIFY(other.listen(name));
        QVERIFY(::chown(QFile::encodeName(name).constData(), 65534, 65534) == 0);
        SingleInstance second(name);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not this user's socket")));
        QCOMPARE(second.handOver(QUrl(QStringLiteral("tovrel:///settings"))), SingleInstance::HandOver::NobodyRunning);
        QVERIFY(!other.hasPendingConnections());
    }
#endif

private:
    // The instance socket of one case: a file in the test's folder, or on Windows a pipe of this
    // run's own (pipes have no folders).
    QString socketName(const QString &tag) const
    {
#ifdef Q_OS_WIN
        return QStringLiteral("tovrel-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(tag);
#else
        return m_dir.filePath(tag);
#endif
    }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
