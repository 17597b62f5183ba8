#pragma once

#include "core/models/first_load.h"
#include "core/models/load_status.h"
#include "core/usecases/load_waiters.h"
#include "features/sections/section_records.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

class SectionLocalDataSource;
class SectionRepository;

// The catalogue's sections and slider pictures, loaded once per process (from the service, or
// from the cache when offline) and published as loading, data or error. A load that failed is
// asked again only by reloadIfFailed() (the home page shown again, the service answering again);
// nothing is retried on a timer.
class SectionNotifier : public QObject
{
    Q_OBJECT
public:
    using Status = LoadStatus::Status;

    // Neither is owned; both must outlive the notifier.
    SectionNotifier(SectionRepository *repository, SectionLocalDataSource *local, QObject *parent = nullptr);

    Status status() const { return m_status; }
    // In the service's order; empty unless the status is Data.
    const QList<SectionEntity> &sections() const { return m_sections; }
    // The slider pictures of the load; empty unless the status is Data.
    const QList<SliderEntity> &sliders() const { return m_sliders; }
    // The published section with that id.
    std::optional<SectionEntity> findById(int id) const;

    // Starts the one load of the process if it has not started.
    void ensureLoaded();
    // Asks again when the last load failed (no sections came) and none runs.
    void reloadIfFailed();
    // The load itself: publishes loading, then data or error; after data, writes the sections
    // and sliders to the cache. Returns the published sections (empty after an error).
    QCoro::Task<QList<SectionEntity>> build();
    // `co_await untilLoaded()` while the status is Loading: suspends the caller until the load
    // publishes its outcome, then resumes it once, from the event loop.
    LoadWaiters<int>::Join untilLoaded() { return m_waiters.join(0); }

Q_SIGNALS:
    void changed();

private:
    void publish(Status status, QList<SectionEntity> sections = {}, QList<SliderEntity> sliders = {});

    SectionRepository *m_repository;
    SectionLocalDataSource *m_local;
    FirstLoad m_load;
    Status m_status = Status::Loading;
    QList<SectionEntity> m_sections;
    QList<SliderEntity> m_sliders;
    LoadWaiters<int> m_waiters{this};
};
