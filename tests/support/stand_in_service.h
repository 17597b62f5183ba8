#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTest>

// The stand-in library service of this build, started on a free loopback port with the given
// flags. While it lives, the program's client points at it (TOVREL_API_BASE); the earlier value
// comes back when it goes. With a log file, every request it answers is written there as a line
// of JSON. Only in tests whose target has TOVREL_SERVICE_PATH (empty when the service is not
// built: see built()).
class StandInService
{
public:
    static bool built() { return !QStringLiteral(TOVREL_SERVICE_PATH).isEmpty(); }

    explicit StandInService(const QStringList &flags = {}, const QString &logFile = {})
        : m_log(logFile), m_previousBase(qgetenv("TOVREL_API_BASE")),
          m_hadBase(qEnvironmentVariableIsSet("TOVREL_API_BASE"))
    {
        QStringList arguments{QStringLiteral("--port"), QStringLiteral("0")};
        if (!logFile.isEmpty())
            arguments << QStringLiteral("--log") << logFile;
        m_process.start(QStringLiteral(TOVREL_SERVICE_PATH), arguments + flags);
        if (!m_process.waitForStarted())
            return;
        if (!QTest::qWaitFor([&] { return m_process.canReadLine(); }, 10000))
            return;
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("port "))
            return;
        m_port = quint16(line.mid(5).toUInt());
        qputenv("TOVREL_API_BASE", apiBase().toUtf8());
    }
    ~StandInService()
    {
#ifdef Q_OS_WIN
        // terminate() asks a Windows program to close its window; the service, a console
        // program, has none and would be waited for until waitForFinished() gives up (30 s).
        m_process.kill();
#else
        m_process.terminate();
#endif
        m_process.waitForFinished();
        if (m_hadBase)
            qputenv("TOVREL_API_BASE", m_previousBase);
        else
            qunsetenv("TOVREL_API_BASE");
    }
    StandInService(const StandInService &) = delete;
    StandInService &operator=(const StandInService &) = delete;

    bool running() const
    {
        return m_port > 0;
    }
    quint16 port() const
    {
        return m_port;
    }
    // "http://127.0.0.1:<port>", where its files are served too.
    QString origin() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
    }
    QString apiBase() const
    {
        return origin() + QStringLiteral("/public/api/");
    }

    // The request log's lines, each a JSON object.
    QList<QJsonObject> requests() const
    {
        QList<QJsonObject> lines;
        QFile file(m_log);
        if (m_log.isEmpty() || !file.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                lines << QJsonDocument::fromJson(line).object();
        }
        return lines;
    }
    // The logged requests of an endpoint.
    QList<QJsonObject> requestsOf(const QString &endpoint) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &r : requests()) {
            if (r.value(QStringLiteral("endpoint")).toString() == endpoint)
                found << r;
        }
        return found;
    }

private:
    QProcess m_process;
    QString m_log;
    QByteArray m_previousBase;
    bool m_hadBase;
    quint16 m_port = 0;
};
