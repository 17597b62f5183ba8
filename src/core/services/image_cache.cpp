#include "core/services/image_cache.h"

#include "core/services/paths.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QQmlNetworkAccessManagerFactory>

namespace {
class CachingManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *data) override
    {
        QNetworkRequest request(original);
        if (op == GetOperation) {
            // A picture's address names one picture: once cached, it is shown from the cache.
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
            request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
        }
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

class Factory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override { return ImageCache::createManager(parent); }
};
} // namespace

QNetworkAccessManager *ImageCache::createManager(QObject *parent)
{
    auto *manager = new CachingManager(parent);
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(Paths::cacheDir() + QStringLiteral("/images"));
    cache->setMaximumCacheSize(qint64(200) * 1024 * 1024);
    manager->setCache(cache);
    return manager;
}

QQmlNetworkAccessManagerFactory *ImageCache::factory()
{
    return new Factory;
}
