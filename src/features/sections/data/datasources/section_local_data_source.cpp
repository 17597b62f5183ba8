/*
 * Turns the section and slider lists into stored text and back through LocalCache, each list under
 * its own key in one preferences store. The methods are coroutines to fit the interface; none of
 * them awaits, so the work is done before control returns to the caller.
 */
#include "features/sections/data/datasources/section_local_data_source.h"

#include "core/services/local_cache.h"

namespace {
// Renaming a key leaves lists kept under the old name unread.
const QString kSectionsKey = QStringLiteral("cached_sections");
const QString kSlidersKey = QStringLiteral("cached_sliders");
} // namespace

SectionLocalDataSourceImpl::SectionLocalDataSourceImpl(PreferencesStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

// A write that does not reach the disk is reported by the store; the lists stay published.
QCoro::Task<> SectionLocalDataSourceImpl::cacheSections(QList<SectionModel> sections)
{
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
    co_return LocalCache::readModels<SectionModel>(*m_store, kSectionsKey);
}

QCoro::Task<QList<SliderModel>> SectionLocalDataSourceImpl::getCachedSliders()
{
    co_return LocalCache::readModels<SliderModel>(*m_store, kSlidersKey);
}
