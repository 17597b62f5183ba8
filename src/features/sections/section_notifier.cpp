/*
 * Loads the catalogue's sections and slider pictures through the repository, holds them with a
 * status for the views, and stores a copy in the local source. ensureLoaded() and reloadIfFailed()
 * decide from m_load whether build() runs; build() reports each step through publish(), which
 * replaces status and lists together and then emits changed().
 */
#include "features/sections/section_notifier.h"

#include "features/sections/section_repository.h"
#include "features/sections/section_sources.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcSections, "tovrel.sections")

SectionNotifier::SectionNotifier(SectionRepository *repository, SectionLocalDataSource *local, QObject *parent)
    : QObject(parent), m_repository(repository), m_local(local)
{
}

// Returns a copy, which stays valid when a later publish() replaces the list.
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
    if (m_load.notStarted())
        build(); // runs on by itself; its outcome arrives through changed()
}

void SectionNotifier::reloadIfFailed()
{
    if (m_load.failedAndIdle())
        build();
}

QCoro::Task<QList<SectionEntity>> SectionNotifier::build()
{
    // Marked as started before changed() goes out, so that a slot calling ensureLoaded() does not
    // begin a second load.
    m_load.started();
    publish(Status::Loading);

    // The registry may drop the notifier while a load waits (at exit, between tests).
    const QPointer<SectionNotifier> alive(this);
    QString problem;
    try {
        Result<SectionCatalogue> result = co_await m_repository->getSections();
        // Held in the coroutine's own frame, the pointer can be tested after the wait without
        // touching a member of a notifier that may be gone.
        if (!alive)
            co_return QList<SectionEntity>{};
        if (result.hasData()) {
            SectionCatalogue catalogue = std::move(result).data();
            m_load.ended(true);
            // Published before the copy is stored, so the views do not wait for the writes.
            publish(Status::Data, catalogue.sections, catalogue.sliders);

            QList<SectionModel> sectionModels;
            for (const SectionEntity &section : std::as_const(catalogue.sections))
                sectionModels.append(SectionEntityToModel::toModel(section));
            QList<SliderModel> sliderModels;
            for (const SliderEntity &slider : std::as_const(catalogue.sliders))
                sliderModels.append(SliderEntityToModel::toModel(slider));
            co_await m_local->cacheSections(std::move(sectionModels));
            co_await m_local->cacheSliders(std::move(sliderModels));
            co_return catalogue.sections;
        }
        // A failure handed back (rather than thrown) publishes nothing: an empty catalogue.
        qCDebug(lcSections) << "no sections:" << result.failure()->message();
        m_load.ended(false);
        publish(Status::Data);
        co_return QList<SectionEntity>{};
    } catch (const std::exception &error) {
        if (!alive)
            co_return QList<SectionEntity>{};
        problem = QString::fromUtf8(error.what());
    }
    qCDebug(lcSections) << "loading the sections failed:" << problem;
    // A thrown error ends as Status::Error, a failure handed back as Status::Data; both count as
    // failed in m_load, which reloadIfFailed() consults.
    m_load.ended(false);
    publish(Status::Error);
    co_return QList<SectionEntity>{};
}

void SectionNotifier::publish(Status status, QList<SectionEntity> sections, QList<SliderEntity> sliders)
{
    // All three fields are set before the signal, so a slot sees one consistent state. Waiters are
    // let go after it, and not for Loading, which is no outcome.
    m_status = status;
    m_sections = std::move(sections);
    m_sliders = std::move(sliders);
    Q_EMIT changed();
    if (status != Status::Loading)
        m_waiters.release(0);
}
