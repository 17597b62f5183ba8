/*
 * Checks, displays and builds web addresses without contacting them. fromService() returns an
 * empty URL for whatever isWeb() rejects, and siteLink() joins encoded text and leaves the display
 * form to readable().
 */
#include "core/network/web_address.h"

QUrl WebAddress::fromService(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    return isWeb(url) ? url : QUrl();
}

bool WebAddress::isWeb(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString WebAddress::readable(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return address;
    return url.toString(QUrl::EncodeSpaces | QUrl::EncodeDelimiters);
}

QString WebAddress::siteLink(const QUrl &site, const QStringList &segments)
{
    QString address = site.toString(QUrl::FullyEncoded);
    // Each segment brings its own slash: "/a//" and "b" give "/a/b".
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    // Encoding each segment separately keeps a slash inside it from starting a new one: "a/b"
    // becomes "a%2Fb".
    for (const QString &segment : segments)
        address += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return readable(address);
}
