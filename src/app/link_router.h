#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// What an incoming application link asks for. Only the first segment of its path decides;
// scheme, host and query are not looked at.
struct LinkRoute {
    enum class Action { None, OpenBook, OpenPost, OpenSupport, SelectMyBooks, SelectSettings, SecondPdf };
    Action action = Action::None;
    QString path; // the link's whole path, for the book and post loaders

    static LinkRoute of(const QUrl &link);
    static QString actionName(Action action);
};

// `uniLink`: receives the program's incoming links (the command line of a launch, or a link
// handed over by a second launch) and carries out their routes. Links that arrive before the
// shell subscribes wait for it.
class LinkRouter : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Links)
    QML_SINGLETON
public:
    // Not default-constructible, so that QML uses the registry's instance through create().
    explicit LinkRouter(QObject *parent);
    static LinkRouter *create(QQmlEngine *, QJSEngine *);

    // Whether a command-line argument is one of our links (tovrel:, http:, https:).
    static bool isLink(const QString &argument);

    // A link arrived.
    Q_INVOKABLE void receive(const QUrl &link);
    // The shell is listening: links from now on are routed at once, waiting ones first.
    Q_INVOKABLE void subscribe();

Q_SIGNALS:
    // Pages to push above the shell; the shell connects these to its navigation.
    void openBook(const QString &path);
    void openPost(const QString &path);
    void openSupport();
    // A tab was chosen: whatever lies above the shell is to close, so that the tab shows.
    void showTabs();
    // A link was carried out (tests and diagnostics).
    void routed(const QString &action, const QString &path);

private:
    void route(const QUrl &link);

    bool m_subscribed = false;
    QList<QUrl> m_waiting;
};

LinkRouter *linkRouterProvider();
