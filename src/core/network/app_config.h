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

    // Whether this build has the program's own PDF reader (a build without Qt PDF has not: its
    // volumes open in the system's application, and the reader's switches are not offered).
    static constexpr bool builtInReader()
    {
#ifdef TOVREL_PDF_READER
        return true;
#else
        return false;
#endif
    }

    // TOVREL_CONNECTIVITY=offline in the environment: the program behaves as on a machine with no
    // connection (every repository answers from its cache), whatever the network says.
    static bool offlineForced();

    // 127.0.0.0/8, ::1 (also as an IPv4-mapped address) or "localhost".
    static bool isLoopbackHost(const QString &host);
    // Whether the program may talk to `url`: https to any host, or plain http to this machine.
    // The same rule holds for the web service and for every picture.
    static bool isSafeAddress(const QUrl &url);
};
