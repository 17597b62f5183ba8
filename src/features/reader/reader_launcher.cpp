#include "features/reader/reader_launcher.h"

#include "core/network/app_config.h"
#include "core/services/platform_share.h"
#include "core/services/stored_switch.h"

ReaderLauncher::Choice ReaderLauncher::openVolume(const QString &filePath)
{
    if (AppConfig::builtInReader() && !secPdfProvider()->isOn())
        return Choice::BuiltIn;
    return PlatformShare::openWithDefaultApp(filePath) ? Choice::System : Choice::Failed;
}
