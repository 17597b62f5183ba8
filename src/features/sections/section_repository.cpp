/*
 * Turns either the service's answer or the kept copy into one SectionCatalogue. getSections() asks
 * for the network state first and then takes one of two paths: online it passes the remote answer
 * through readAnswer(), offline it converts the cached models. readAnswer() is static and touches
 * no member, so it works on a JSON object alone. The collaborators are borrowed and must outlive a
 * getSections() that is still suspended.
 */
#include "features/sections/section_repository.h"

#include "core/json/json_read.h"
#include "core/json/list_limits.h"
#include "core/network/network_info.h"
#include "features/sections/section_sources.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QSet>

Q_DECLARE_LOGGING_CATEGORY(lcSections)

namespace {
constexpr QLatin1StringView kSections{"sections"};
constexpr QLatin1StringView kSliders{"sliders"};

// A missing key and a null are settled here; any other value goes to arrayAt(), with the key and
// the request's name for its message.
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
    for (const QJsonValue &link : ListLimits::firstOf(listAt(answer, kSliders), ListLimits::kSliders, "sliders")) {
        // toString() gives an empty string for a number or an object, so without this check a
        // malformed link would become a blank slider.
        if (!link.isString())
            throw std::runtime_error("a slider link is not a text");
        catalogue.sliders.append(SliderEntity{link.toString()});
    }
    const QJsonArray sections = ListLimits::firstOf(listAt(answer, kSections), ListLimits::kSections, "sections");
    // An upper bound: sections dropped below leave part of it unused.
    catalogue.sections.reserve(sections.size());
    // The home page groups the sections by language: sections of a language past the first
    // kLanguages are dropped.
    QSet<QString> languages;
    qsizetype dropped = 0;
    for (const QJsonValue &json : sections) {
        // Read before its language is checked, so a malformed section throws even when its
        // language would be dropped.
        SectionEntity section =
            SectionModelToEnityt::toEntity(SectionModel::fromJson(JsonRead::toObject(json, "a section")));
        if (!languages.contains(section.language)) {
            // Were the limit 2 and the languages a, b, c, a, then c would be dropped and the last
            // a kept, because a known language skips this test.
            if (languages.size() >= ListLimits::kLanguages) {
                ++dropped;
                continue;
            }
            languages.insert(section.language);
        }
        catalogue.sections.append(std::move(section));
    }
    if (dropped > 0)
        qCWarning(lcSections) << "sections: more than" << ListLimits::kLanguages << "languages;" << dropped
                              << "sections of the later ones dropped";
    return catalogue;
}

QCoro::Task<Result<SectionCatalogue>> SectionRepositoryImpl::getSections()
{
    const bool online = co_await m_networkInfo->isConnected();
    // An error here leaves through the task; the cache is not tried in its place.
    if (online)
        co_return Result<SectionCatalogue>::success(readAnswer(co_await m_remote->getSections()));

    SectionCatalogue catalogue;
    // The kept lists are converted in their stored order, without the limits of readAnswer().
    for (const SectionModel &section : co_await m_local->getCachedSections())
        catalogue.sections.append(SectionModelToEnityt::toEntity(section));
    for (const SliderModel &slider : co_await m_local->getCachedSliders())
        catalogue.sliders.append(SliderModelToEntity::toEntity(slider));
    co_return Result<SectionCatalogue>::success(std::move(catalogue));
}
