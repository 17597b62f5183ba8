#pragma once

#include "core/registry/value_provider.h"
#include "core/services/stored_switch.h"

class MyApp;

// The shell's root. The stored switches and the tab index are the core's (stored_switch.h), and
// so is their QML view (`Providers`, providers_qml.h).
MyApp *myAppProvider();
