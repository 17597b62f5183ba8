#pragma once

#include "core/usecases/result.h"
#include "features/sections/section_records.h"

#include <QCoroTask>
#include <QObject>

class NetworkInfo;
class SectionLocalDataSource;
class SectionRemoteDataSource;

class SectionRepository
{
public:
    virtual ~SectionRepository() = default;

    // The catalogue: the service's when online, the cache's when offline. Errors of the
    // service, and an answer that cannot be read, are thrown, not turned into a failure.
    virtual QCoro::Task<Result<SectionCatalogue>> getSections() = 0;
};

class SectionRepositoryImpl final : public QObject, public SectionRepository
{
    Q_OBJECT
public:
    // None of them is owned.
    SectionRepositoryImpl(SectionRemoteDataSource *remote, SectionLocalDataSource *local, NetworkInfo *networkInfo,
                          QObject *parent = nullptr);

    QCoro::Task<Result<SectionCatalogue>> getSections() override;

    // The service's answer {"sections": [...], "sliders": [links]} read into a catalogue;
    // an absent or null list counts as empty. Throws on anything else.
    static SectionCatalogue readAnswer(const QJsonObject &answer);

private:
    SectionRemoteDataSource *m_remote;
    SectionLocalDataSource *m_local;
    NetworkInfo *m_networkInfo;
};
