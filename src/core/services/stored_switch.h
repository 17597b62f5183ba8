#pragma once

#include "core/registry/value_provider.h"

#include <QString>

class PreferencesStore;

// A switch of the settings that keeps itself in the preferences store under its key: load()
// reads it at start (the fallback when nothing is stored) and store() writes it. Once loaded
// it follows the store: a write that does not reach the disk puts the stored value back, so
// what the program shows is what the next start will read.
class StoredSwitch : public ValueProvider
{
    Q_OBJECT
public:
    StoredSwitch(QString key, bool fallback, QObject *parent = nullptr);

    const QString &key() const { return m_key; }
    bool isOn() const { return value().toBool(); }
    // Takes the stored value, or the fallback, and follows the store's changes of the key.
    void load(const PreferencesStore &store);
    // Writes `on` into `store` (the value follows).
    void store(PreferencesStore &store, bool on);

private:
    QString m_key;
    QMetaObject::Connection m_following;
    bool m_fallback;
};

// The stored switches, registry entries: the second PDF application ("pdf"), the reader's night
// mode ("pdfDark") and the three notification switches ("notif", "notifBook", "notifPost").
StoredSwitch *secPdfProvider();
StoredSwitch *secPdfDarkProvider();
StoredSwitch *allNotifProvider();
StoredSwitch *bookNotifProvider();
StoredSwitch *postNotifProvider();
// Loads every stored switch from `store`.
void loadStoredSwitches(const PreferencesStore &store);

// The shown tab of the shell (0 home, 1 My books, 2 posts, 3 settings); not stored.
ValueProvider *pageIndexProvider();
