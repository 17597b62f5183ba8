#pragma once

#include "features/sections/section_records.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>

class ApiClient;
class PreferencesStore;

class SectionRemoteDataSource
{
public:
    virtual ~SectionRemoteDataSource() = default;

    // The service's answer as it came: {"sections": [section objects, in the order to show
    // them], "sliders": [image links]}. Throws when the status is not 200, when the text is not
    // a JSON object, or when no answer came at all.
    virtual QCoro::Task<QJsonObject> getSections() = 0;
};

class SectionRemoteDataSourceImpl final : public QObject, public SectionRemoteDataSource
{
    Q_OBJECT
public:
    // `client` is not owned.
    explicit SectionRemoteDataSourceImpl(ApiClient *client, QObject *parent = nullptr);

    QCoro::Task<QJsonObject> getSections() override;

private:
    ApiClient *m_client;
};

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
