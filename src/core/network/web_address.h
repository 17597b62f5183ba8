#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Web addresses as the service writes them and as a reader reads them. Whether the program may
// fetch an address (https, or plain http to this machine) is AppConfig::isSafeAddress; this is
// what an address is at all.
namespace WebAddress {
// An address the service wrote (a cover, a slider or post picture, a volume), read as a browser
// reads what is typed into its address bar: characters that need encoding, a space say, are
// encoded rather than refused. Only http and https addresses with a host are kept; anything
// else gives an empty address.
QUrl fromService(const QString &text);
// Whether `url` is an http or https address with a host.
bool isWeb(const QUrl &url);
// `address` (encoded or not) as a browser's address bar shows it, for the reader to read, copy
// or share: Kurdish and Arabic letters as letters, while spaces, delimiters and anything that
// would end the address in a text stay encoded. An address that is not one comes back as it is.
QString readable(const QString &address);
// The address of a page of the library's web site, <site>/<segment>/<segment>…, each segment
// encoded whole (a "/" in it stays part of it), in its readable form: what the reader copies,
// shares or scans.
QString siteLink(const QUrl &site, const QStringList &segments);
} // namespace WebAddress
