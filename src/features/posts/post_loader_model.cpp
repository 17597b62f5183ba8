/*
 * Fetches a single post for a link and reports the outcome as one of two signals. The path can
 * change until the start, which takes the id from it and sends the request; later changes are
 * ignored. A bad status, an unreadable answer and a network error all end in notFound.
 */
#include "features/posts/post_loader_model.h"

#include "core/json/json_read.h"
#include "core/network/api_client.h"
#include "core/network/app_config.h"

#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcPostSources)

PostLoaderModel::PostLoaderModel(QObject *parent) : QObject(parent)
{
}

PostLoaderModel::~PostLoaderModel() = default;

QString PostLoaderModel::idOf(const QString &path)
{
    // Without a "/" lastIndexOf gives -1, so mid starts at 0 and the whole path is the id.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

void PostLoaderModel::setPath(const QString &path)
{
    if (m_started || path == m_path)
        return;
    m_path = path;
    Q_EMIT pathChanged();
}

void PostLoaderModel::start()
{
    if (m_started)
        return;
    m_started = true;
    load(idOf(m_path));
}

QCoro::Task<> PostLoaderModel::load(QString id)
{
    m_working = true;
    Q_EMIT workingChanged();
    // A client of its own: the page's request ends with the page.
    m_client = new ApiClient(AppConfig::apiBase(), this);
    const QPointer<PostLoaderModel> alive(this);
    PostPtr post;
    try {
        const QString endpoint = QStringLiteral("findPostById");
        const FormFields fields{{QStringLiteral("id"), id}};
        const ApiResponse response = co_await m_client->post(endpoint, fields);
        if (response.status == 200)
            post = PostModelToEntity::toEntity(
                PostModel::fromJson(JsonRead::parseObject(response.body.toUtf8(), "findPostById")));
        else
            qCDebug(lcPostSources) << "post" << id << "status" << response.status;
    } catch (const std::exception &error) {
        qCDebug(lcPostSources) << "post" << id << "failed:" << error.what();
    }
    // The loader may have been destroyed during the wait; its members and signals are out of reach
    // then.
    if (!alive)
        co_return;
    m_working = false;
    // Working ends before the outcome is told, so a handler of found or notFound already sees the
    // loader idle.
    Q_EMIT workingChanged();
    if (post)
        Q_EMIT found(QVariant::fromValue(post));
    else
        Q_EMIT notFound();
}
