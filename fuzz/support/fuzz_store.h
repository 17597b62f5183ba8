#pragma once

// The preferences store of the targets whose readers take their text from it: one in-memory
// store for all the runs of a program, never destroyed (see Fuzz::ensureApplication).

#include "fuzz_target.h"

#include "core/services/preferences_store.h"

namespace Fuzz {

inline PreferencesStore &memoryStore()
{
    ensureApplication();
    static PreferencesStore *store = new PreferencesStore(QStringLiteral(":memory:"));
    return *store;
}

// Puts `text` under `key`, as an earlier run of the program would have left it.
inline void storeText(const QString &key, const QString &text)
{
    memoryStore().setString(key, text);
    if (memoryStore().getString(key) != text)
        broken("the store does not give back a text");
}

} // namespace Fuzz
