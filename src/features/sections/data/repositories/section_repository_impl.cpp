/*
 * Picks the source of the catalogue by one connectivity check: the service's object is passed on
 * as it came, or the same shape is rebuilt from the two cached lists. Nothing is written to the
 * cache here. A returned result is a success; errors leave as exceptions.
 */
#include "features/sections/data/repositories/section_repository_impl.h"

#include "core/network/network_info.h"
#include "features/sections/data/datasources/section_local_data_source.h"
#include "features/sections/data/datasources/section_remote_data_source.h"

#include <QJsonArray>

SectionRepositoryImpl::SectionRepositoryImpl(SectionRemoteDataSource *remote, SectionLocalDataSource *local,
                                             NetworkInfo *networkInfo, QObject *parent)
    : QObject(parent)
    , m_remote(remote)
    , m_local(local)
    , m_networkInfo(networkInfo)
{
}

QCoro::Task<Result<QJsonObject>> SectionRepositoryImpl::getSections()
{
    const bool online = co_await m_networkInfo->isConnected();
    // A request that throws while online does not fall back to the cache.
    if (online)
        co_return Result<QJsonObject>::success(co_await m_remote->getSections());

    // Offline: the cache in the service's own shape, sliders as bare links.
    const QList<SectionModel> cachedSections = co_await m_local->getCachedSections();
    const QList<SliderModel> cachedSliders = co_await m_local->getCachedSliders();
    QJsonArray sections;
    for (const SectionModel &section : cachedSections)
        sections.append(section.toJson());
    QJsonArray sliders;
    for (const SliderModel &slider : cachedSliders)
        sliders.append(slider.link);
    // With nothing cached this holds two empty arrays and still counts as data.
    co_return Result<QJsonObject>::success(QJsonObject{{kSections, sections}, {kSliders, sliders}});
}
