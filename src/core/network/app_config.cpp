/*
 * Turns environment variables and built-in macros into strictly parsed URLs, and judges whether a
 * URL may be contacted. checkBase() builds on isSafeAddress(), which builds on isLoopbackHost();
 * problem() only puts the verdict into words. Nothing is cached here, so an overridable address is
 * read from the environment at each call.
 */
#include "core/network/app_config.h"

#include "core/network/web_address.h"

#include <QHostAddress>

namespace {
QUrl fromEnvironmentOr(const char *variable, const char *builtIn)
{
    const QString overridden = qEnvironmentVariable(variable).trimmed();
    // An override of blanks alone counts as unset. Strict parsing turns a malformed one into an
    // invalid URL, which checkBase() reports as Invalid.
    return QUrl(overridden.isEmpty() ? QString::fromUtf8(builtIn) : overridden, QUrl::StrictMode);
}
} // namespace

QUrl AppConfig::apiBase()
{
    return fromEnvironmentOr("TOVREL_API_BASE", TOVREL_DEFAULT_API_BASE);
}

QUrl AppConfig::siteUrl()
{
    return fromEnvironmentOr("TOVREL_SITE_URL", TOVREL_DEFAULT_SITE_URL);
}

QUrl AppConfig::facebookUrl()
{
    return QUrl(QString::fromUtf8(TOVREL_FACEBOOK_URL), QUrl::StrictMode);
}

QUrl AppConfig::telegramUrl()
{
    return QUrl(QString::fromUtf8(TOVREL_TELEGRAM_URL), QUrl::StrictMode);
}

QUrl AppConfig::youtubeUrl()
{
    return QUrl(QString::fromUtf8(TOVREL_YOUTUBE_URL), QUrl::StrictMode);
}

bool AppConfig::isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    // setAddress() parses numeric addresses and looks nothing up, so any other host name ends here
    // as not loopback.
    if (!address.setAddress(host))
        return false;
    if (address.isLoopback())
        return true;
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 && (v4 >> 24) == 127;
}

bool AppConfig::isSafeAddress(const QUrl &url)
{
    if (!WebAddress::isWeb(url))
        return false;
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 || isLoopbackHost(url.host());
}

AppConfig::BaseProblem AppConfig::checkBase(const QUrl &base)
{
    if (!base.isValid() || base.host().isEmpty())
        return BaseProblem::Invalid;
    // Also catches schemes other than http and https, such as ftp.
    if (!isSafeAddress(base))
        return BaseProblem::Insecure;
    // ApiClient::post() appends the endpoint name as text: "/api" plus "books" would become
    // "/apibooks", and after a query or fragment the name would miss the path.
    if (!base.path().endsWith(QLatin1Char('/')) || base.hasQuery() || base.hasFragment())
        return BaseProblem::NoTrailingSlash;
    return BaseProblem::None;
}

std::optional<QString> AppConfig::problem(const QUrl &base)
{
    const QString shown = base.toString();
    switch (checkBase(base)) {
    case BaseProblem::None:
        return std::nullopt;
    case BaseProblem::Invalid:
        return QStringLiteral("The web service address \"%1\" is not a valid web address.").arg(shown);
    case BaseProblem::Insecure:
        return QStringLiteral("The web service address \"%1\" is refused: it must use https "
                              "(plain http is allowed only for this machine: localhost, 127.x.x.x or ::1).")
            .arg(shown);
    case BaseProblem::NoTrailingSlash:
        return QStringLiteral("The web service address \"%1\" is refused: it must end in \"/\" "
                              "(for example https://host/public/api/).")
            .arg(shown);
    }
    return std::nullopt;
}

bool AppConfig::offlineForced()
{
    // Compared exactly, without trimming or case folding: "Offline" has no effect.
    return qEnvironmentVariable("TOVREL_CONNECTIVITY") == QLatin1String("offline");
}
