/*
 * Wires the client, the connectivity probe and the reachability check together as named registry
 * entries. NetworkInfo gets the ConnectivityHolder as its probe, so a question travels through the
 * holder to the probe it currently owns, and a probe set later answers from the next question on.
 */
#include "core/network/network_providers.h"

#include "core/network/api_client.h"
#include "core/network/app_config.h"
#include "core/registry/provider_registry.h"

#include <utility>

ConnectivityHolder::ConnectivityHolder(std::unique_ptr<ConnectivityProbe> probe, QObject *parent)
    : QObject(parent), m_probe(std::move(probe))
{
}

ConnectivityHolder::~ConnectivityHolder() = default;

void ConnectivityHolder::setProbe(std::unique_ptr<ConnectivityProbe> probe)
{
    // currentKinds() dereferences m_probe unchecked, so null is ignored and the old probe stays;
    // otherwise the old one is destroyed here.
    if (probe)
        m_probe = std::move(probe);
}

ApiClient *clientProvider()
{
    return ProviderRegistry::instance().entry<ApiClient>("clientProvider", [] {
        auto *client = new ApiClient(AppConfig::apiBase());
        // Requests still on their way end before the entries that wait for them go.
        QObject::connect(&ProviderRegistry::instance(), &ProviderRegistry::aboutToReset, client, &ApiClient::abortAll);
        return client;
    });
}

ConnectivityHolder *connectivityProvider()
{
    return ProviderRegistry::instance().entry<ConnectivityHolder>("connectivityProvider", [] {
        // A fixed probe built without kinds reports an empty list, which connectedFor() reads as
        // not connected.
        if (AppConfig::offlineForced())
            return new ConnectivityHolder(std::make_unique<FixedConnectivityProbe>());
        return new ConnectivityHolder(std::make_unique<PlatformConnectivityProbe>());
    });
}

NetworkInfo *networkInfoProvider()
{
    return ProviderRegistry::instance().entry<NetworkInfo>("networkInfoProvider", [] {
        auto *info = new NetworkInfo(connectivityProvider(), AppConfig::apiBase());
        // Without this, forced offline mode would still report a loopback service as connected,
        // since isConnected() skips the probe for it.
        info->setLoopbackServiceAlwaysConnected(!AppConfig::offlineForced());
        return info;
    });
}

void setConnectivityProbeForTests(std::unique_ptr<ConnectivityProbe> probe, bool loopbackServiceAlwaysConnected)
{
    connectivityProvider()->setProbe(std::move(probe));
    networkInfoProvider()->setLoopbackServiceAlwaysConnected(loopbackServiceAlwaysConnected);
}
