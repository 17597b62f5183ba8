#include "app/startup.h"

#include "app/providers.h"
#include "app/push_messaging.h"
#include "core/registry/provider_registry.h"
#include "core/services/image_cache.h"
#include "core/services/language.h"
#include "core/services/preferences_store.h"
#include "core/services/tinted_icon_provider.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QResource>

Q_LOGGING_CATEGORY(lcStartup, "tovrel.startup")

void Startup::prepare()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tovrel"));
    QCoreApplication::setApplicationName(QStringLiteral("tovrel"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // Dates and numbers are never formatted by the machine's locale: the program's texts come
    // from its own tables, and everything else is written the English (United States) way.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Diagnostics stay quiet unless QT_LOGGING_RULES asks for them (it takes precedence).
    QLoggingCategory::setFilterRules(QStringLiteral("tovrel.*.debug=false"));
    // Offscreen (tests, the tour) there is no GPU: draw with the software renderer there.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void Startup::initialize()
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("کتێبخانەی تۆڤرێل"));
    PushMessaging::initialize(PushMessagingOptions::fromDeployment());

    // The one text font of the program is known as "kurdish"; it is shipped with the program.
    QStringList families;
    const QDir fonts(QStringLiteral(":/assets/fonts"));
    // (Suffixes compared here: a name filter would compile a regular expression, and with it
    // load the expression library, for four file names.)
    for (const QString &file : fonts.entryList(QDir::Files)) {
        if (!file.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive) &&
            !file.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive))
            continue;
        // Read in place where the resource is stored whole (fonts are not compressed): a font
        // added by its file name is first copied into memory of its own.
        const QResource resource(fonts.filePath(file));
        const int id = resource.compressionAlgorithm() == QResource::NoCompression
                           ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                                 reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())))
                           : QFontDatabase::addApplicationFont(fonts.filePath(file));
        for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
            if (!families.contains(family))
                families << family;
        }
    }
    if (families.isEmpty())
        qCWarning(lcStartup) << "no font shipped with the program could be loaded";
    // Arabic-script families first so that Kurdish text is drawn with them.
    std::stable_sort(families.begin(), families.end(), [](const QString &a, const QString &b) {
        return a.contains(QLatin1String("Arabic")) && !b.contains(QLatin1String("Arabic"));
    });
    QFont::insertSubstitutions(QStringLiteral("kurdish"), families);
    QFont font(QStringLiteral("kurdish"));
    QGuiApplication::setFont(font);
}

void Startup::configureEngine(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setNetworkAccessManagerFactory(ImageCache::factory());
    engine.addImageProvider(QStringLiteral("tinted"), new TintedIconProvider);
    languageProvider()->attachEngine(&engine);
}

QUrl Startup::rootUrl()
{
    return QUrl(QStringLiteral("qrc:/Tovrel/Main.qml"));
}

std::unique_ptr<QQmlComponent> Startup::preloadRoot(QQmlEngine &engine)
{
    return std::make_unique<QQmlComponent>(&engine, rootUrl(), QQmlComponent::Asynchronous);
}

const QRegularExpression &Startup::qmlWarningPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\.qml(:\d+)*: |^QQml\w*: |^<Unknown File>: |)"
                                                           R"(Component is not ready|bound component)"));
    return pattern;
}
