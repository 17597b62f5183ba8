#include "features/sections/section_repository.h"

#include "core/json/json_read.h"
#include "core/network/network_info.h"
#include "features/sections/section_sources.h"

#include <QJsonArray>

namespace {
constexpr QLatin1StringView kSections{"sections"};
constexpr QLatin1StringView kSliders{"sliders"};

QJsonArray listAt(const QJsonObject &answer, QLatin1StringView key)
{
    const QJsonValue value = answer.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    return JsonRead::arrayAt(answer, key, "getSections");
}
} // namespace

SectionRepositoryImpl::SectionRepositoryImpl(SectionRemoteDataSource *remote, SectionLocalDataSource *local,
                                             NetworkInfo *networkInfo, QObject *parent)
    : QObject(parent), m_remote(remote), m_local(local), m_networkInfo(networkInfo)
{
}

SectionCatalogue SectionRepositoryImpl::readAnswer(const QJsonObject &answer)
{
    SectionCatalogue catalogue;
    for (const QJsonValue &link : listAt(answer, kSliders)) {
        if (!link.isString())
            throw std::runtime_error("a slider link is not a text");
        catalogue.sliders.append(SliderEntity{link.toString()});
    }
    const QJsonArray sections = listAt(answer, kSections);
    catalogue.sections.reserve(sections.size());
    for (const QJsonValue &section : sections)
        catalogue.sections.append(
            SectionModelToEnityt::toEntity(SectionModel::fromJson(JsonRead::toObject(section, "a section"))));
    return catalogue;
}

QCoro::Task<Result<SectionCatalogue>> SectionRepositoryImpl::getSections()
{
    const bool online = co_await m_networkInfo->isConnected();
    if (online)
        co_return Result<SectionCatalogue>::success(readAnswer(co_await m_remote->getSections()));

    SectionCatalogue catalogue;
    for (const SectionModel &section : co_await m_local->getCachedSections())
        catalogue.sections.append(SectionModelToEnityt::toEntity(section));
    for (const SliderModel &slider : co_await m_local->getCachedSliders())
        catalogue.sliders.append(SliderModelToEntity::toEntity(slider));
    co_return Result<SectionCatalogue>::success(std::move(catalogue));
}
