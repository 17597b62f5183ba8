#pragma once

#include "core/network/api_client.h"
#include "features/books/book_records.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

class PreferencesStore;

// The service's "getBooks" endpoint, asked in two ways.
class BookRemoteDataSource
{
public:
    virtual ~BookRemoteDataSource() = default;

    // A page of a section's books: the "data" of the answer. Sends "section_id" always, the
    // search text and the four filter flags when set, "page" when `nextPage` is not 0, and
    // never "pinned". Throws "Failed to load books" on a status other than 200, and the
    // reading error when the answer is not a page of books.
    virtual QCoro::Task<QList<BookModel>> getBooks(BookParams params) = 0;

    // The answer's text as UTF-8, as it came: {"pinned": [books], "books": page} when
    // `isPinned`, else the page {"data", "current_page", "total"} itself (the repository reads
    // it). Sends "section_id" only for a section above 0, and no body at all when no field
    // applies. Throws the answer's text on a status other than 200.
    virtual QCoro::Task<QByteArray> getBooksWithPinned(BookParams params) = 0;
};

class BookRemoteDataSourceImpl final : public QObject, public BookRemoteDataSource
{
    Q_OBJECT
public:
    // `client` is not owned.
    explicit BookRemoteDataSourceImpl(ApiClient *client, QObject *parent = nullptr);

    QCoro::Task<QList<BookModel>> getBooks(BookParams params) override;
    QCoro::Task<QByteArray> getBooksWithPinned(BookParams params) override;

    // The form fields of each request, in the order they are sent.
    static FormFields getBooksFields(const BookParams &params);
    static FormFields getBooksWithPinnedFields(const BookParams &params);

private:
    ApiClient *m_client;
};

// The last loaded books of each section, for when the machine is offline.
class BookLocalDataSource
{
public:
    virtual ~BookLocalDataSource() = default;

    // Replaces the section's kept books and pinned books.
    virtual QCoro::Task<> cacheBooks(QList<BookModel> books, QList<BookModel> pins, int sectionId) = 0;
    // Both lists empty when the section's books were never kept (its pins are then not read);
    // the pins empty when only they are missing. Throws when the kept text cannot be read.
    virtual QCoro::Task<CacheReturnedParam> getCachedBooks(int sectionId) = 0;
};

// Keeps each list as JSON array text under "cached_books<section id>" and
// "cached_books<section id>Pins".
class BookLocalDataSourceImpl final : public QObject, public BookLocalDataSource
{
    Q_OBJECT
public:
    // `store` is not owned.
    explicit BookLocalDataSourceImpl(PreferencesStore *store, QObject *parent = nullptr);

    QCoro::Task<> cacheBooks(QList<BookModel> books, QList<BookModel> pins, int sectionId) override;
    QCoro::Task<CacheReturnedParam> getCachedBooks(int sectionId) override;

    static QString booksKey(int sectionId);
    static QString pinsKey(int sectionId);

private:
    PreferencesStore *m_store;
};
