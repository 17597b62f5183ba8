#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QUrl>

#include <utility>

// The kinds of network connection the machine has at the moment.
enum class ConnectionKind { Wifi, Mobile, Ethernet, Vpn, Bluetooth, Other };

// Reports the current kinds of connection; several may be present, none means offline.
class ConnectivityProbe
{
public:
    virtual ~ConnectivityProbe() = default;
    virtual QList<ConnectionKind> currentKinds() = 0;
};

// The platform's view: the network interfaces that are up, running and not loopback; when they
// show no Wi-Fi, mobile or wired connection, QNetworkInformation, if a backend that knows the
// transport medium loads (it is loaded only then: on Linux it brings D-Bus, GLib's GIO and a
// thread of its own, about 2 MB, to every start).
class PlatformConnectivityProbe final : public ConnectivityProbe
{
public:
    QList<ConnectionKind> currentKinds() override;

    // The interface-based reading on its own.
    static QList<ConnectionKind> kindsFromInterfaces();
};

// A probe that reports what it is told (offline modes, tests).
class FixedConnectivityProbe final : public ConnectivityProbe
{
public:
    explicit FixedConnectivityProbe(QList<ConnectionKind> kinds = {}) : m_kinds(std::move(kinds)) {}
    void setKinds(QList<ConnectionKind> kinds) { m_kinds = std::move(kinds); }
    QList<ConnectionKind> currentKinds() override { return m_kinds; }

private:
    QList<ConnectionKind> m_kinds;
};

// Whether the web service can be reached: repositories ask it before going to the service
// and answer from their caches when it says no.
class NetworkInfo : public QObject
{
    Q_OBJECT
public:
    // `probe` is not owned and must outlive this object.
    NetworkInfo(ConnectivityProbe *probe, QUrl serviceBase, QObject *parent = nullptr);

    QCoro::Task<bool> isConnected();

    // Wifi, mobile data and wired connections count; a VPN, Bluetooth or other connection
    // alone does not. A service on this machine is reachable whatever the connections are.
    static bool connectedFor(const QList<ConnectionKind> &kinds, bool serviceIsLoopback);

    // Whether a service on this machine counts as reachable regardless of the probe (the
    // default). Tests that play offline against a local server turn it off.
    void setLoopbackServiceAlwaysConnected(bool on) { m_loopbackAlwaysConnected = on; }

private:
    ConnectivityProbe *m_probe;
    bool m_serviceIsLoopback;
    bool m_loopbackAlwaysConnected = true;
};
