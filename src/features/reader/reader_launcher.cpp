/*
 * Picks between the built-in reader and the system's application; only the system's is opened
 * here, while BuiltIn leaves the opening to the caller.
 */
#include "features/reader/reader_launcher.h"

#include "core/network/app_config.h"
#include "core/services/platform_share.h"
#include "core/services/stored_switch.h"

bool ReaderLauncher::builtInFirst()
{
    return secPdfProvider()->isOn();
}

ReaderLauncher::Choice ReaderLauncher::openVolume(const QString &filePath)
{
    return openIn(builtInFirst(), filePath);
}

ReaderLauncher::Choice ReaderLauncher::openVolumeElsewhere(const QString &filePath)
{
    return openIn(!builtInFirst(), filePath);
}

ReaderLauncher::Choice ReaderLauncher::openIn(bool builtIn, const QString &filePath)
{
    // Without AppConfig::builtInReader() both public calls end at the system's application,
    // whatever the switch says.
    if (builtIn && AppConfig::builtInReader())
        return Choice::BuiltIn;
    return PlatformShare::openWithDefaultApp(filePath) ? Choice::System : Choice::Failed;
}
