/*
 * Turns book requests into form posts to one endpoint, and keeps each section's lists as text in
 * the preferences store. The remote half builds the fields and posts them, then either reads the
 * records itself or hands back the answer's bytes; a status other than 200 becomes an exception.
 * The local half uses two keys per section, and the presence of the books key alone decides
 * whether a section counts as kept. Neither half owns the object it is given, so the client and
 * the store must outlive them.
 */
#include "features/books/book_sources.h"

#include "core/json/json_read.h"
#include "core/json/list_limits.h"
#include "core/services/local_cache.h"
#include "core/services/preferences_store.h"

#include <stdexcept>

namespace {
const QString kGetBooks = QStringLiteral("getBooks");
const QString kOne = QStringLiteral("1");

// A flag that is off is left out rather than sent as 0, so a request with nothing set can end up
// with no fields at all.
void addFilters(FormFields &fields, const BookParams &params)
{
    if (params.isBadini)
        fields.append({QStringLiteral("isBadini"), kOne});
    if (params.isBook)
        fields.append({QStringLiteral("isBook"), kOne});
    if (params.isNamilka)
        fields.append({QStringLiteral("isNamilka"), kOne});
    if (params.orderByDownloadNumber)
        fields.append({QStringLiteral("orderByDownloadNumber"), kOne});
    // With `nextPage` 3 this sends page=3; 0 means that no page was asked for.
    if (params.nextPage != 0)
        fields.append({QStringLiteral("page"), QString::number(params.nextPage)});
}
} // namespace

BookRemoteDataSourceImpl::BookRemoteDataSourceImpl(ApiClient *client, QObject *parent)
    : QObject(parent), m_client(client)
{
}

FormFields BookRemoteDataSourceImpl::getBooksFields(const BookParams &params)
{
    FormFields fields{{QStringLiteral("section_id"), QString::number(params.sectionId)}};
    if (!params.search.isEmpty())
        fields.append({QStringLiteral("search"), params.search});
    addFilters(fields, params);
    return fields;
}

FormFields BookRemoteDataSourceImpl::getBooksWithPinnedFields(const BookParams &params)
{
    FormFields fields;
    // Unlike getBooksFields, which sends even a 0, a section of 0 or below is left out here.
    if (params.sectionId > 0)
        fields.append({QStringLiteral("section_id"), QString::number(params.sectionId)});
    if (params.isPinned)
        fields.append({QStringLiteral("pinned"), kOne});
    if (!params.search.isEmpty())
        fields.append({QStringLiteral("search"), params.search});
    addFilters(fields, params);
    return fields;
}

// `params` comes by value so that the coroutine's frame holds its own copy while it is suspended.
QCoro::Task<QList<BookModel>> BookRemoteDataSourceImpl::getBooks(BookParams params)
{
    const ApiResponse response = co_await m_client->post(kGetBooks, getBooksFields(params));
    if (response.status != 200)
        throw std::runtime_error("Failed to load books");
    // Read as the section's first page is, so every page of a list gives the same records.
    co_return BookEntityToModel::toModels(readBooksAnswer(response.body.toUtf8(), false).books);
}

QCoro::Task<QByteArray> BookRemoteDataSourceImpl::getBooksWithPinned(BookParams params)
{
    // No body at all when no field applies. (Kept in a named variable: a temporary made by a
    // conditional inside co_await is destroyed twice by GCC 12.)
    std::optional<FormFields> body;
    if (FormFields fields = getBooksWithPinnedFields(params); !fields.isEmpty())
        body = std::move(fields);
    const ApiResponse response = co_await m_client->post(kGetBooks, std::move(body));
    if (response.status != 200)
        throw std::runtime_error(response.body.toStdString());
    co_return response.body.toUtf8();
}

BookLocalDataSourceImpl::BookLocalDataSourceImpl(PreferencesStore *store, QObject *parent)
    : QObject(parent), m_store(store)
{
}

QString BookLocalDataSourceImpl::booksKey(int sectionId)
{
    return QStringLiteral("cached_books") + QString::number(sectionId);
}

QString BookLocalDataSourceImpl::pinsKey(int sectionId)
{
    // Section 12 gives "cached_books12" and "cached_books12Pins"; the suffix after the digits
    // keeps a pins key from ever equalling another section's books key.
    return booksKey(sectionId) + QStringLiteral("Pins");
}

// A write that does not reach the disk is reported by the store; the lists stay loaded.
QCoro::Task<> BookLocalDataSourceImpl::cacheBooks(QList<BookModel> books, QList<BookModel> pins, int sectionId)
{
    m_store->setString(booksKey(sectionId), QString::fromUtf8(BookModel::listToJsonText(books)));
    m_store->setString(pinsKey(sectionId), QString::fromUtf8(BookModel::listToJsonText(pins)));
    co_return;
}

QCoro::Task<CacheReturnedParam> BookLocalDataSourceImpl::getCachedBooks(int sectionId)
{
    CacheReturnedParam cached;
    if (!m_store->contains(booksKey(sectionId)))
        co_return cached;
    cached.books = LocalCache::readModels<BookModel>(*m_store, booksKey(sectionId));
    cached.pins = LocalCache::readModels<BookModel>(*m_store, pinsKey(sectionId));
    co_return cached;
}
