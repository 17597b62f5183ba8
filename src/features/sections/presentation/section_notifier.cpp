/*
 * Loads the catalogue and publishes it to listeners. ensureLoaded() starts build(), which
 * announces loading, awaits the repository, converts the JSON answer to entities, publishes them
 * and then hands both lists to the local cache. The status and the lists change only in publish(),
 * so a listener of changed() finds them in step.
 */
#include "features/sections/presentation/section_notifier.h"

#include "features/sections/data/datasources/section_local_data_source.h"
#include "features/sections/data/models/section_model.h"
#include "features/sections/domain/repositories/section_repository.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

Q_LOGGING_CATEGORY(lcSections, "tovrel.sections")

namespace {
// The array under `key`; an absent or null value counts as an empty one.
QJsonArray arrayAt(const QJsonObject &answer, QLatin1StringView key)
{
    const QJsonValue value = answer.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    // A wrong type is an error and not an empty list: {"sliders": "x"} fails the load, {} just
    // gives no sliders.
    if (!value.isArray())
        throw std::runtime_error("\"" + std::string(key.data(), key.size()) + "\" is not a list");
    return value.toArray();
}

QList<SliderEntity> slidersOf(const QJsonObject &answer)
{
    QList<SliderEntity> sliders;
    for (const QJsonValue &link : arrayAt(answer, SectionRepository::kSliders)) {
        if (!link.isString())
            throw std::runtime_error("a slider link is not a text");
        sliders.append(SliderEntity{link.toString()});
    }
    return sliders;
}

// Keeps the order of the array. fromJson() throws on a bad field, so one malformed section fails
// the whole load.
QList<SectionEntity> sectionsOf(const QJsonObject &answer)
{
    QList<SectionEntity> sections;
    for (const QJsonValue &section : arrayAt(answer, SectionRepository::kSections)) {
        if (!section.isObject())
            throw std::runtime_error("a section is not an object");
        sections.append(SectionModelToEnityt::toEntity(SectionModel::fromJson(section.toObject())));
    }
    return sections;
}
} // namespace

SectionNotifier::SectionNotifier(SectionRepository *repository, SectionLocalDataSource *local, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_local(local)
{
}

// Searches the published list from the front, so the first of two equal ids wins. The result is a
// copy and stays valid when publish() replaces the list.
std::optional<SectionEntity> SectionNotifier::findById(int id) const
{
    const auto found = std::find_if(m_sections.cbegin(), m_sections.cend(),
                                    [id](const SectionEntity &section) { return section.id == id; });
    if (found == m_sections.cend())
        return std::nullopt;
    return *found;
}

void SectionNotifier::ensureLoaded()
{
    if (!m_started)
        build(); // runs on by itself; its outcome arrives through changed()
}

QCoro::Task<QList<SectionEntity>> SectionNotifier::build()
{
    // Set before the first signal and the first suspension, so that ensureLoaded(), called from a
    // slot or while the load waits, does not start a second one.
    m_started = true;
    publish(Status::Loading);

    // The registry may drop the notifier while a load waits (at exit, between tests).
    const QPointer<SectionNotifier> alive(this);
    QString problem;
    try {
        const Result<QJsonObject> result = co_await m_repository->getSections();
        // After a resume the object may be gone, so this comes before any member is used; whoever
        // awaits the task gets an empty list.
        if (!alive)
            co_return QList<SectionEntity>{};
        if (result.hasData()) {
            // Both lists are converted before either is published, so a bad section does not leave
            // the sliders published alone.
            const QList<SliderEntity> sliders = slidersOf(result.data());
            const QList<SectionEntity> sections = sectionsOf(result.data());
            publish(Status::Data, sections, sliders);

            QList<SectionModel> sectionModels;
            for (const SectionEntity &section : sections)
                sectionModels.append(SectionEntityToModel::toModel(section));
            QList<SliderModel> sliderModels;
            for (const SliderEntity &slider : sliders)
                sliderModels.append(SliderEntityToModel::toModel(slider));
            co_await m_local->cacheSections(std::move(sectionModels));
            co_await m_local->cacheSliders(std::move(sliderModels));
            co_return sections;
        }
        // A failure handed back (rather than thrown) publishes nothing: an empty catalogue.
        qCDebug(lcSections) << "no sections:" << result.failure()->message();
        publish(Status::Data);
        co_return QList<SectionEntity>{};
    } catch (const std::exception &error) {
        // The exception may also arrive after the notifier is gone, and publish() below would then
        // touch a dead object.
        if (!alive)
            co_return QList<SectionEntity>{};
        problem = QString::fromUtf8(error.what());
    }
    // Reached only through the catch, since each path inside the try returns.
    qCDebug(lcSections) << "loading the sections failed:" << problem;
    publish(Status::Error);
    co_return QList<SectionEntity>{};
}

void SectionNotifier::publish(Status status, QList<SectionEntity> sections, QList<SliderEntity> sliders)
{
    // All three members are stored before the signal, because a directly connected slot reads them
    // at once.
    m_status = status;
    m_sections = std::move(sections);
    m_sliders = std::move(sliders);
    Q_EMIT changed();
}
