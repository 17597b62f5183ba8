#include "support/testenv.h"

#include "app/providers.h"
#include "core/services/paths.h"

TestEnv::TestEnv()
{
    ProviderRegistry::reset();
    Paths::setRoot(m_dir.path());
}

TestEnv::~TestEnv()
{
    ProviderRegistry::reset();
    Paths::setRoot(QString());
}
