#include "core/registry/provider_registry.h"

#include <memory>

namespace {
std::unique_ptr<ProviderRegistry> &registrySlot()
{
    static std::unique_ptr<ProviderRegistry> slot;
    return slot;
}
} // namespace

ProviderRegistry &ProviderRegistry::instance()
{
    auto &slot = registrySlot();
    if (!slot)
        slot.reset(new ProviderRegistry);
    return *slot;
}

void ProviderRegistry::reset()
{
    auto &slot = registrySlot();
    if (!slot)
        return;
    // While every entry still stands: work that ends now may still look its entries up.
    Q_EMIT slot->aboutToReset();
    slot.reset();
}

ProviderRegistry::~ProviderRegistry()
{
    // Newest first: a state holder goes before the repository it calls.
    while (!m_order.isEmpty())
        delete m_order.takeLast();
    m_entries.clear();
}
