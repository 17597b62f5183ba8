/*
 * Posts the getSections request and lets through only a body that parses to a JSON object. The two
 * lists inside are not looked at here.
 */
#include "features/sections/data/datasources/section_remote_data_source.h"

#include "core/network/api_client.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <stdexcept>

SectionRemoteDataSourceImpl::SectionRemoteDataSourceImpl(ApiClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

QCoro::Task<QJsonObject> SectionRemoteDataSourceImpl::getSections()
{
    const ApiResponse response = co_await m_client->post(QStringLiteral("getSections"));
    // Tested before parsing, so an error page with status 500 gives this error and not a JSON one.
    if (response.status != 200)
        throw std::runtime_error("Failed to load sections");

    QJsonParseError error;
    const QJsonDocument answer = QJsonDocument::fromJson(response.body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error("getSections answered with text that is not JSON: "
                                 + error.errorString().toStdString());
    // A body such as [] parses without error, hence the separate test.
    if (!answer.isObject())
        throw std::runtime_error("getSections answered with JSON that is not an object");
    co_return answer.object();
}
