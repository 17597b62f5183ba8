#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>

class ApiClient;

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
