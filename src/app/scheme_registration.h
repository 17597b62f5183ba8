#pragma once

// Registers the program as the handler of "tovrel:" links for the current user. On Windows
// this writes the per-user registry keys; on Linux the .desktop file installed with the program
// declares the scheme, so there is nothing to do at run time.
namespace SchemeRegistration {
void ensureRegistered();
}
