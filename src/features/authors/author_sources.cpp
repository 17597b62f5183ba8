/*
 * Asks the service for the author list and for pages of an author's books, and gives back each
 * answer as a JSON object. Both book lists run through getBooks(), so they differ only in the form
 * fields that bookFields() builds. The status is checked before the body is parsed, so an error
 * page is reported as a failed request and not as bad JSON.
 */
#include "features/authors/author_sources.h"

#include "core/json/json_read.h"

#include <stdexcept>

namespace {
const char *const kFailed = "Filed to get authors";
} // namespace

AuthorRemoteDataSourceImpl::AuthorRemoteDataSourceImpl(ApiClient *client, QObject *parent)
    : QObject(parent), m_client(client)
{
}

FormFields AuthorRemoteDataSourceImpl::bookFields(int page, qint64 id, bool translated)
{
    // For id 7, the translated list at page 2 sends id=7, translatedBook=1, page=2; the first page
    // of the written books sends id=7 alone.
    FormFields fields{{QStringLiteral("id"), QString::number(id)}};
    if (translated)
        fields.append({QStringLiteral("translatedBook"), QStringLiteral("1")});
    if (page != 0)
        fields.append({QStringLiteral("page"), QString::number(page)});
    return fields;
}

QCoro::Task<QJsonObject> AuthorRemoteDataSourceImpl::getAuthor()
{
    const ApiResponse response = co_await m_client->post(QStringLiteral("getAuthors"));
    if (response.status != 200)
        throw std::runtime_error(kFailed);
    co_return JsonRead::parseObject(response.body.toUtf8(), "getAuthors");
}

QCoro::Task<QJsonObject> AuthorRemoteDataSourceImpl::getOwnBooks(int page, qint64 id)
{
    co_return co_await getBooks(page, id, false);
}

QCoro::Task<QJsonObject> AuthorRemoteDataSourceImpl::getTranslatedBooks(int page, qint64 id)
{
    co_return co_await getBooks(page, id, true);
}

QCoro::Task<QJsonObject> AuthorRemoteDataSourceImpl::getBooks(int page, qint64 id, bool translated)
{
    FormFields fields = bookFields(page, id, translated);
    const ApiResponse response = co_await m_client->post(QStringLiteral("getAuthorBooks"), std::move(fields));
    if (response.status != 200)
        throw std::runtime_error(kFailed);
    co_return JsonRead::parseObject(response.body.toUtf8(), "getAuthorBooks");
}
