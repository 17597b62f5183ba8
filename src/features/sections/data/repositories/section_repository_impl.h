/*
 * Declares the repository that answers getSections() from the service when online and from the
 * local cache otherwise.
 */
#pragma once

#include "features/sections/domain/repositories/section_repository.h"

#include <QObject>

class NetworkInfo;
class SectionLocalDataSource;
class SectionRemoteDataSource;

class SectionRepositoryImpl final : public QObject, public SectionRepository
{
    Q_OBJECT
public:
    // None of them is owned.
    SectionRepositoryImpl(SectionRemoteDataSource *remote, SectionLocalDataSource *local, NetworkInfo *networkInfo,
                          QObject *parent = nullptr);

    QCoro::Task<Result<QJsonObject>> getSections() override;

private:
    // Both sources are used after getSections() may have been suspended, so they must outlive a
    // running load.
    SectionRemoteDataSource *m_remote;
    SectionLocalDataSource *m_local;
    NetworkInfo *m_networkInfo;
};
