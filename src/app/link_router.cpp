/*
 * Decides what an incoming link asks for and carries it out. LinkRoute::of() maps the first path
 * segment to an action, and route() turns that action into a signal, a tab change or a stored
 * setting. Links received before subscribe() wait in a list and are routed in order of arrival
 * when it is called; later ones are routed at once.
 */
#include "app/link_router.h"

#include "app/providers.h"
#include "core/registry/provider_registry.h"
#include "core/services/language.h"
#include "core/services/preferences_store.h"

#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcLinks, "tovrel.links")

LinkRoute LinkRoute::of(const QUrl &link)
{
    const QString path = link.path();
    const QStringList pieces = path.split(QLatin1Char('/'));
    // The path begins with "/": the first piece is empty and the second is the first segment.
    const QString first = pieces.size() > 1 ? pieces.at(1) : QString();
    if (first == QLatin1String("ktebakan"))
        return {Action::OpenBook, path};
    if (first == QLatin1String("posts"))
        return {Action::OpenPost, path};
    if (first == QLatin1String("support"))
        return {Action::OpenSupport, path};
    if (first == QLatin1String("mybooks"))
        return {Action::SelectMyBooks, path};
    if (first == QLatin1String("settings"))
        return {Action::SelectSettings, path};
    if (first == QLatin1String("pdf2"))
        return {Action::SecondPdf, path};
    return {Action::None, path};
}

QString LinkRoute::actionName(Action action)
{
    switch (action) {
    case Action::OpenBook:
        return QStringLiteral("book");
    case Action::OpenPost:
        return QStringLiteral("post");
    case Action::OpenSupport:
        return QStringLiteral("support");
    case Action::SelectMyBooks:
        return QStringLiteral("tab 1");
    case Action::SelectSettings:
        return QStringLiteral("tab 3");
    case Action::SecondPdf:
        return QStringLiteral("second pdf");
    case Action::None:
        break;
    }
    return QStringLiteral("nothing");
}

LinkRouter::LinkRouter(QObject *parent) : QObject(parent)
{
}

LinkRouter *LinkRouter::create(QQmlEngine *, QJSEngine *)
{
    LinkRouter *self = linkRouterProvider();
    // Keeps the QML engine from deleting an object that C++ code also uses.
    QQmlEngine::setObjectOwnership(self, QQmlEngine::CppOwnership);
    return self;
}

bool LinkRouter::isLink(const QString &argument)
{
    // A plain word such as "book" parses as a relative URL with no scheme, so the scheme test is
    // what turns it away.
    const QUrl url(argument, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() &&
           (scheme == QLatin1String("tovrel") || scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

void LinkRouter::receive(const QUrl &link)
{
    if (!m_subscribed) {
        m_waiting << link;
        return;
    }
    route(link);
}

void LinkRouter::subscribe()
{
    // Set before the loop, so that a link received while a waiting one is being handled is routed
    // instead of being queued with nobody left to route it.
    m_subscribed = true;
    // Emptying the member first means that another subscribe() does not route the same links
    // twice.
    const QList<QUrl> waiting = std::exchange(m_waiting, {});
    for (const QUrl &link : waiting)
        route(link);
}

void LinkRouter::route(const QUrl &link)
{
    const LinkRoute r = LinkRoute::of(link);
    qCDebug(lcLinks).noquote() << "link" << r.path << "->" << LinkRoute::actionName(r.action);
    switch (r.action) {
    case LinkRoute::Action::OpenBook:
        Q_EMIT openBook(r.path);
        break;
    case LinkRoute::Action::OpenPost:
        Q_EMIT openPost(r.path);
        break;
    case LinkRoute::Action::OpenSupport:
        Q_EMIT openSupport();
        break;
    case LinkRoute::Action::SelectMyBooks:
        // Emitted before the index changes, so directly connected slots close the pages above
        // first. The index must agree with the tab number in actionName().
        Q_EMIT showTabs();
        pageIndexProvider()->setValue(1);
        break;
    case LinkRoute::Action::SelectSettings:
        Q_EMIT showTabs();
        pageIndexProvider()->setValue(3);
        break;
    case LinkRoute::Action::SecondPdf:
        secPdfProvider()->store(*preferencesProvider(), true);
        break;
    case LinkRoute::Action::None:
        break;
    }
    // Sent for Action::None as well, as "nothing", so a listener also learns of links that led
    // nowhere.
    Q_EMIT routed(LinkRoute::actionName(r.action), r.path);
}

LinkRouter *linkRouterProvider()
{
    return ProviderRegistry::instance().entry<LinkRouter>("linkRouterProvider", [] { return new LinkRouter(nullptr); });
}
