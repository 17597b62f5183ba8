#pragma once

#include "core/network/api_client.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>

// The service's author endpoints. Authors keep nothing on disk: there is no local source.
class AuthorRemoteDataSource
{
public:
    virtual ~AuthorRemoteDataSource() = default;

    // Each gives the answer object as it came. Throws "Filed to get authors" on a status other
    // than 200, and an error when no answer came or it is not a JSON object.

    // "getAuthors", without a body.
    virtual QCoro::Task<QJsonObject> getAuthor() = 0;
    // "getAuthorBooks": a page of the books `id` wrote (`page` 0: the first).
    virtual QCoro::Task<QJsonObject> getOwnBooks(int page, qint64 id) = 0;
    // "getAuthorBooks": a page of the books `id` translated.
    virtual QCoro::Task<QJsonObject> getTranslatedBooks(int page, qint64 id) = 0;
};

class AuthorRemoteDataSourceImpl final : public QObject, public AuthorRemoteDataSource
{
    Q_OBJECT
public:
    // `client` is not owned.
    explicit AuthorRemoteDataSourceImpl(ApiClient *client, QObject *parent = nullptr);

    QCoro::Task<QJsonObject> getAuthor() override;
    QCoro::Task<QJsonObject> getOwnBooks(int page, qint64 id) override;
    QCoro::Task<QJsonObject> getTranslatedBooks(int page, qint64 id) override;

    // The form fields of a book request, in the order they are sent: "id", then
    // "translatedBook" = "1" for the translated list, then "page" unless it is 0.
    static FormFields bookFields(int page, qint64 id, bool translated);

private:
    QCoro::Task<QJsonObject> getBooks(int page, qint64 id, bool translated);

    ApiClient *m_client;
};
