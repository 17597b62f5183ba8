#pragma once

#include <QProcess>
#include <QStringList>

// The stand-in library service the tour's screens talk to: started on a free loopback port with
// the flags a screen asks for, and pointed at through TOVREL_API_BASE. It is restarted only when
// the flags change.
class TourService
{
public:
    ~TourService();
    // Makes sure a service with these flags runs; false when the service is not built.
    bool ensure(const QStringList &flags);
    void stop();

private:
    QProcess m_process;
    QStringList m_flags;
    bool m_running = false;
};
