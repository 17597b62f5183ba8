#include "support/testenv.h"

#include "app/providers.h"
#include "app/startup.h"
#include "core/registry/provider_registry.h"
#include "core/services/language.h"
#include "core/services/paths.h"
#include "core/services/preferences_store.h"

#include <QTest>

void failOnQmlWarnings()
{
    static QByteArray armedFor;
    const QByteArray current = QByteArray(QTest::currentTestFunction()) + '/' + QByteArray(QTest::currentDataTag());
    if (current == armedFor)
        return;
    armedFor = current;
    QTest::failOnWarning(Startup::qmlWarningPattern());
}

TestEnv::TestEnv()
{
    failOnQmlWarnings();
    ProviderRegistry::reset();
    Paths::setRoot(m_dir.path());
    // Nothing reaches beyond this machine: a service that is not there, on loopback. Tests that
    // talk to a service point at their own.
    qputenv("TOVREL_API_BASE", "http://127.0.0.1:1/public/api/");
    qputenv("TOVREL_SITE_URL", "http://127.0.0.1:1");
}

TestEnv::~TestEnv()
{
    ProviderRegistry::reset();
    Paths::setRoot(QString());
}
