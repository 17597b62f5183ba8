/*
 * Decides whether the service counts as reachable from the kinds of connection present, without
 * contacting anything. isConnected() asks its probe for the kinds and applies connectedFor(). The
 * platform probe applies the same rule to its own interface reading, to decide whether
 * QNetworkInformation must be asked too.
 */
#include "core/network/network_info.h"

#include "core/network/app_config.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace {
// Ppp and Virtual become Vpn, which connectedFor() does not accept alone, so a machine with only
// such interfaces goes on to the QNetworkInformation step in currentKinds().
ConnectionKind kindOfInterface(QNetworkInterface::InterfaceType type)
{
    switch (type) {
    case QNetworkInterface::Wifi:
        return ConnectionKind::Wifi;
    case QNetworkInterface::Ethernet:
        return ConnectionKind::Ethernet;
    case QNetworkInterface::Ppp:
    case QNetworkInterface::Virtual:
        return ConnectionKind::Vpn;
    case QNetworkInterface::Phonet:
    case QNetworkInterface::Ieee80216:
        return ConnectionKind::Mobile;
    default:
        return ConnectionKind::Other;
    }
}

// Loads a QNetworkInformation backend that reports the transport medium, once per process.
QNetworkInformation *mediumAwareInformation()
{
    // The static keeps the first result, a failure included, so later calls do not try to load the
    // backend again.
    static const bool loaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::TransportMedium);
    if (!loaded)
        return nullptr;
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::TransportMedium))
        return nullptr;
    return info;
}
} // namespace

QList<ConnectionKind> PlatformConnectivityProbe::kindsFromInterfaces()
{
    QList<ConnectionKind> kinds;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack) || iface.type() == QNetworkInterface::Loopback)
            continue;
        // An interface can be up and running yet have no IP address, and then it carries no IP
        // traffic.
        if (iface.addressEntries().isEmpty())
            continue;
        const ConnectionKind kind = kindOfInterface(iface.type());
        if (!kinds.contains(kind))
            kinds.append(kind);
    }
    return kinds;
}

QList<ConnectionKind> PlatformConnectivityProbe::currentKinds()
{
    QList<ConnectionKind> kinds = kindsFromInterfaces();
    // False is passed because only the interfaces are in question here. {Vpn, Wifi} passes and is
    // returned whole; {Vpn, Other} fails and the code goes on.
    if (NetworkInfo::connectedFor(kinds, false))
        return kinds;
    if (QNetworkInformation *info = mediumAwareInformation()) {
        // Disconnected overrides the interfaces: a reading of {Vpn} is dropped and no connection
        // is reported.
        if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
            return {};
        // A known medium replaces the interface list instead of joining it: {Vpn} becomes
        // {Ethernet}, which counts as connected.
        switch (info->transportMedium()) {
        case QNetworkInformation::TransportMedium::WiFi:
            return {ConnectionKind::Wifi};
        case QNetworkInformation::TransportMedium::Cellular:
            return {ConnectionKind::Mobile};
        case QNetworkInformation::TransportMedium::Ethernet:
            return {ConnectionKind::Ethernet};
        case QNetworkInformation::TransportMedium::Bluetooth:
            return {ConnectionKind::Bluetooth};
        case QNetworkInformation::TransportMedium::Unknown:
            break; // for example a VPN as the primary connection: the interfaces tell what they can
        }
    }
    return kinds;
}

NetworkInfo::NetworkInfo(ConnectivityProbe *probe, QUrl serviceBase, QObject *parent)
    : QObject(parent), m_probe(probe), m_serviceIsLoopback(AppConfig::isLoopbackHost(serviceBase.host()))
{
}

bool NetworkInfo::connectedFor(const QList<ConnectionKind> &kinds, bool serviceIsLoopback)
{
    if (serviceIsLoopback)
        return true;
    return kinds.contains(ConnectionKind::Wifi) || kinds.contains(ConnectionKind::Mobile) ||
           kinds.contains(ConnectionKind::Ethernet);
}

QCoro::Task<bool> NetworkInfo::isConnected()
{
    const bool loopback = m_serviceIsLoopback && m_loopbackAlwaysConnected;
    // For a loopback service the probe is not called; the empty list is a filler, since
    // connectedFor() returns true before looking at it.
    co_return connectedFor(loopback ? QList<ConnectionKind>{} : m_probe->currentKinds(), loopback);
}
