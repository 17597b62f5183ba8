#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The settings of the deployment: the web service's base URL, the library web site's address
// and its social-media pages. All are compiled in; TOVREL_API_BASE and TOVREL_SITE_URL in the
// environment override the first two for a local deployment and for tests.
class AppConfig
{
public:
    static QUrl apiBase();
    static QUrl siteUrl();
    static QUrl facebookUrl();
    static QUrl telegramUrl();
    static QUrl youtubeUrl();

    enum class BaseProblem { None, Invalid, Insecure, NoTrailingSlash };
    static BaseProblem checkBase(const QUrl &base);
    // Why `base` cannot be used as the web service's base URL, in plain English; nothing when
    // it can. A base must use https, unless its host is this machine (plain http is then
    // allowed), and its path must end in "/".
    static std::optional<QString> problem(const QUrl &base);

    // 127.0.0.0/8, ::1 (also as an IPv4-mapped address) or "localhost".
    static bool isLoopbackHost(const QString &host);
};
