#pragma once

#include "core/network/network_info.h"

#include <QObject>

#include <memory>

class ApiClient;

// The registry's holder of the connectivity probe. It is itself a probe that asks the one it
// holds, so the probe can be replaced while NetworkInfo keeps pointing here.
class ConnectivityHolder : public QObject, public ConnectivityProbe
{
    Q_OBJECT
public:
    explicit ConnectivityHolder(std::unique_ptr<ConnectivityProbe> probe, QObject *parent = nullptr);
    ~ConnectivityHolder() override;

    QList<ConnectionKind> currentKinds() override { return m_probe->currentKinds(); }
    ConnectivityProbe *probe() const { return m_probe.get(); }
    void setProbe(std::unique_ptr<ConnectivityProbe> probe);

private:
    std::unique_ptr<ConnectivityProbe> m_probe;
};

// The process's client of the web service, on AppConfig::apiBase(). When that base is
// refused, the client never goes to the network: every request throws ApiTransportError.
ApiClient *clientProvider();
// Holds the platform's connectivity probe.
ConnectivityHolder *connectivityProvider();
// Asks connectivityProvider() and knows whether the service runs on this machine.
NetworkInfo *networkInfoProvider();

// Tests: replaces the probe behind connectivityProvider(). With `loopbackServiceAlwaysConnected`
// false, networkInfoProvider() goes by the probe alone even when the service runs on this
// machine, so a test can play offline against a local server.
void setConnectivityProbeForTests(std::unique_ptr<ConnectivityProbe> probe, bool loopbackServiceAlwaysConnected = true);
