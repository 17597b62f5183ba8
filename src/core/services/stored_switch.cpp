/*
 * Keeps on/off settings in step with the preferences store. A switch reads its key in load() and
 * from then on re-reads it at the store's change signal, so a value written through store() comes
 * back by the same route as one written elsewhere. The provider functions give the registry name,
 * key and fallback of each entry, and loadStoredSwitches() loads them together.
 */
#include "core/services/stored_switch.h"

#include "core/registry/provider_registry.h"
#include "core/services/preferences_store.h"

StoredSwitch::StoredSwitch(QString key, bool fallback, QObject *parent)
    : ValueProvider(fallback, parent), m_key(std::move(key)), m_fallback(fallback)
{
}

void StoredSwitch::load(const PreferencesStore &store)
{
    setValue(store.getBool(m_key).value_or(m_fallback));
    // Loading again drops the earlier connection first, otherwise each load would add another
    // handler for the same key.
    disconnect(m_following);
    m_following = connect(&store, &PreferencesStore::changed, this, [this, &store](const QString &key) {
        if (key == m_key)
            setValue(store.getBool(m_key).value_or(m_fallback));
    });
}

void StoredSwitch::store(PreferencesStore &store, bool on)
{
    store.setBool(m_key, on); // a switch that follows the store takes the value from its signal
    // A switch that was never loaded has no connection to bring the written value back, so it
    // loads now.
    if (!m_following)
        load(store);
}

namespace {
StoredSwitch *switchEntry(const char *name, const char *key, bool fallback)
{
    return ProviderRegistry::instance().entry<StoredSwitch>(
        name, [&] { return new StoredSwitch(QString::fromLatin1(key), fallback); });
}
} // namespace

StoredSwitch *secPdfProvider()
{
    return switchEntry("secPdfProvider", "pdf", false);
}
StoredSwitch *secPdfDarkProvider()
{
    return switchEntry("secPdfDarkProvider", "pdfDark", false);
}
StoredSwitch *allNotifProvider()
{
    return switchEntry("allNotifProvider", "notif", true);
}
StoredSwitch *bookNotifProvider()
{
    return switchEntry("bookNotifProvider", "notifBook", true);
}
StoredSwitch *postNotifProvider()
{
    return switchEntry("postNotifProvider", "notifPost", true);
}

void loadStoredSwitches(const PreferencesStore &store)
{
    for (StoredSwitch *entry :
         {secPdfProvider(), secPdfDarkProvider(), allNotifProvider(), bookNotifProvider(), postNotifProvider()})
        entry->load(store);
}

ValueProvider *pageIndexProvider()
{
    return ProviderRegistry::instance().entry<ValueProvider>("pageIndexProvider", [] { return new ValueProvider(0); });
}
