/*
 * Fetches the sections from the service and keeps a local copy of the lists. The remote half posts
 * one request and hands on the parsed object without looking inside it; the local half passes each
 * list to LocalCache under its own key, so sections and sliders are written and read
 * independently.
 */
#include "features/sections/section_sources.h"

#include "core/json/json_read.h"
#include "core/network/api_client.h"
#include "core/services/local_cache.h"

namespace {
// Reading and writing share these keys; after a rename, lists kept under the old key are no longer
// found.
const QString kSectionsKey = QStringLiteral("cached_sections");
const QString kSlidersKey = QStringLiteral("cached_sliders");
} // namespace

SectionRemoteDataSourceImpl::SectionRemoteDataSourceImpl(ApiClient *client, QObject *parent)
    : QObject(parent), m_client(client)
{
}

QCoro::Task<QJsonObject> SectionRemoteDataSourceImpl::getSections()
{
    const ApiResponse response = co_await m_client->post(QStringLiteral("getSections"));
    // Checked before parsing, so the body of an error answer is never read as sections.
    if (response.status != 200)
        throw std::runtime_error("Failed to load sections");
    co_return JsonRead::parseObject(response.body.toUtf8(), "getSections");
}

SectionLocalDataSourceImpl::SectionLocalDataSourceImpl(PreferencesStore *store, QObject *parent)
    : QObject(parent), m_store(store)
{
}

// A write that does not reach the disk is reported by the store; the lists stay published.
QCoro::Task<> SectionLocalDataSourceImpl::cacheSections(QList<SectionModel> sections)
{
    // Done before the coroutine could suspend: the store has been called by the time the caller
    // gets the task.
    LocalCache::storeModels(*m_store, kSectionsKey, sections);
    co_return;
}

QCoro::Task<> SectionLocalDataSourceImpl::cacheSliders(QList<SliderModel> sliders)
{
    LocalCache::storeModels(*m_store, kSlidersKey, sliders);
    co_return;
}

QCoro::Task<QList<SectionModel>> SectionLocalDataSourceImpl::getCachedSections()
{
    // The model type is spelled out because neither argument tells it.
    co_return LocalCache::readModels<SectionModel>(*m_store, kSectionsKey);
}

QCoro::Task<QList<SliderModel>> SectionLocalDataSourceImpl::getCachedSliders()
{
    co_return LocalCache::readModels<SliderModel>(*m_store, kSlidersKey);
}
