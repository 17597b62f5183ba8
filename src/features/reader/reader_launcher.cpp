#include "features/reader/reader_launcher.h"

#include "app/providers.h"
#include "core/services/platform_share.h"

ReaderLauncher::Choice ReaderLauncher::openVolume(const QString &filePath)
{
    if (!secPdfProvider()->value().toBool())
        return Choice::BuiltIn;
    return PlatformShare::openWithDefaultApp(filePath) ? Choice::System : Choice::Failed;
}
