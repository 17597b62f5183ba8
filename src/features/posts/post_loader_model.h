#pragma once

#include "features/posts/post_records.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ApiClient;

// The post loader of a "/posts/<id>" link: asks the service for that one post ("findPostById"
// with the last segment of the path) with a client of its own, then says found (with the post)
// or not found.
class PostLoaderModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The link's whole path. The one request starts when the page is complete (or on start()).
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
public:
    explicit PostLoaderModel(QObject *parent = nullptr);
    ~PostLoaderModel() override;

    QString path() const { return m_path; }
    void setPath(const QString &path);
    bool working() const { return m_working; }

    // Sends the request for the path, once.
    void start();

    void classBegin() override {}
    void componentComplete() override { start(); }

    // The part of the path after its last "/" ("/posts/152" gives "152", "/posts/" nothing).
    static QString idOf(const QString &path);

Q_SIGNALS:
    void pathChanged();
    void workingChanged();
    // `post` holds the PostEntity to show.
    void found(const QVariant &post);
    void notFound();

private:
    QCoro::Task<> load(QString id);

    QString m_path;
    bool m_started = false;
    bool m_working = false;
    ApiClient *m_client = nullptr;
};
