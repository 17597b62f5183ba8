#pragma once

#include "features/sections/data/models/section_model.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

class PreferencesStore;

// The copy of the last sections and slider pictures, for when the machine is offline.
class SectionLocalDataSource
{
public:
    virtual ~SectionLocalDataSource() = default;

    // Each replaces what was kept before.
    virtual QCoro::Task<> cacheSections(QList<SectionModel> sections) = 0;
    virtual QCoro::Task<> cacheSliders(QList<SliderModel> sliders) = 0;

    // An empty list when nothing was kept yet. Throw when the kept text cannot be read back.
    virtual QCoro::Task<QList<SectionModel>> getCachedSections() = 0;
    virtual QCoro::Task<QList<SliderModel>> getCachedSliders() = 0;
};

// Keeps both lists as JSON array text in the preferences store, under "cached_sections" and
// "cached_sliders".
class SectionLocalDataSourceImpl final : public QObject, public SectionLocalDataSource
{
    Q_OBJECT
public:
    // `store` is not owned.
    explicit SectionLocalDataSourceImpl(PreferencesStore *store, QObject *parent = nullptr);

    QCoro::Task<> cacheSections(QList<SectionModel> sections) override;
    QCoro::Task<> cacheSliders(QList<SliderModel> sliders) override;
    QCoro::Task<QList<SectionModel>> getCachedSections() override;
    QCoro::Task<QList<SliderModel>> getCachedSliders() override;

private:
    PreferencesStore *m_store;
};
