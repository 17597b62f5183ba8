#include "tour_service.h"

#include <QFileInfo>
#include <QTextStream>

TourService::~TourService()
{
    stop();
}

void TourService::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished();
    }
    m_running = false;
}

bool TourService::ensure(const QStringList &flags)
{
    if (m_running && flags == m_flags && m_process.state() == QProcess::Running)
        return true;
    stop();
    const QString program = QStringLiteral(TOVREL_SERVICE_PATH);
    if (!QFileInfo::exists(program))
        return false;
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(program, QStringList{QStringLiteral("--port"), QStringLiteral("0")} + flags);
    if (!m_process.waitForStarted(5000))
        return false;
    QByteArray line;
    while (!line.contains('\n') && m_process.waitForReadyRead(5000))
        line += m_process.readLine();
    // The port is the second word of that line: "port 40123" gives 40123. A missing word gives an
    // empty value, which converts to 0 and is refused below.
    const QByteArray port = line.trimmed().split(' ').value(1);
    if (port.toInt() <= 0) {
        QTextStream(stderr) << "the library service did not say its port\n";
        stop();
        return false;
    }
    qputenv("TOVREL_API_BASE", "http://127.0.0.1:" + port + "/public/api/");
    qputenv("TOVREL_SITE_URL", "http://127.0.0.1:" + port);
    m_flags = flags;
    m_running = true;
    return true;
}
