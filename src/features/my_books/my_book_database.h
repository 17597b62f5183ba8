#pragma once

#include "features/my_books/my_book_records.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class PreferencesStore;

// The local library: every downloaded volume as one record, all of them kept as one compact JSON
// array text under "myBooks" in the preferences store, newest first. An absent key is an empty
// library. This class is the only reader and writer of that key.
//
// Every operation reads the library first (getBooks), and each changing one ends by writing it
// whole (saveBook). A library that cannot be read (not JSON, not an array, an element that is
// not an object, a record with a missing or mistyped key) fails every operation, and nothing is
// written.
//
// Changing operations never overlap: each reads and changes the list without giving the event
// loop a turn in between, so on the one UI thread a second change always starts from the first
// one's result (two downloads ending together get two ids and both stay). The text is written on
// the preferences store's worker thread (the window never waits for the disk); an operation
// completes once it is on disk, and fails when it could not be written.
//
// The parsed library is kept in memory, filled on the first read and replaced on every write;
// any other write of the key (seen through the store's change signal) drops it. The lists
// (getBooks, getBooksFilter) hand out the library's own records, one per stored record, shared
// for as long as that record is unchanged in the store: readers must not change them (a change
// goes through updateBook with a copy). getABooks hands out a fresh copy.
class DatabaseHelper : public QObject
{
    Q_OBJECT
public:
    static const QString kKey; // "myBooks"

    // `store` is not owned.
    explicit DatabaseHelper(PreferencesStore *store, QObject *parent = nullptr);

    // The whole library in stored order (shared records).
    QCoro::Task<QList<MyBookPtr>> getBooks();
    // The first record (the newest) of the catalogue book `id`, or null.
    QCoro::Task<MyBookPtr> getABooks(qint64 id);
    // Whether volume `volume` of the catalogue book `id` is in the library.
    QCoro::Task<bool> checkBook(qint64 id, int volume);
    // Puts `book` first with the first record's id plus one (1 in an empty library), writes
    // that id into `book` and completes with 1.
    QCoro::Task<int> createBook(MyBookPtr book);
    // Writes `books` as the whole library; completes with true once the store holds it.
    QCoro::Task<bool> saveBook(QList<MyBookPtr> books);
    // Puts `book`, unchanged, in the place of the first record whose id is `id`; completes
    // with 1. Fails when no record has that id.
    QCoro::Task<int> updateBook(int id, MyBookPtr book);
    // Removes the first record whose id is `id` (its files stay); completes with 1. Fails when
    // no record has that id.
    QCoro::Task<int> deleteBook(int id);
    // The records that pass every active condition of `filter`, in stored order (shared
    // records). The title condition holds when the title contains the key exactly, or once both
    // are folded (TextFold: Arabic and Kurdish letter forms, harakat, digits).
    QCoro::Task<QList<MyBookPtr>> getBooksFilter(MyBooksFilterParams filter);

    // Whether `book` passes every active condition of `filter` (`foldedName`: its folded title).
    static bool passes(const MyBookModel &book, const QString &foldedName, const MyBooksFilterParams &filter);

private:
    struct Row {
        MyBookModel model;
        QString foldedName;
        QString json;     // the record's stored text
        MyBookPtr shared; // what the lists hand out: made once, not once per list
    };
    static Row rowOf(const MyBookModel &model);
    // The library as stored; throws std::runtime_error when it cannot be read.
    const QList<Row> &rows();
    // Makes `rows` the library and writes it whole on the store's worker; throws when the store
    // could not take the text.
    QCoro::Task<> write(QList<Row> rows);
    static QList<MyBookPtr> entitiesOf(const QList<Row> &rows);
    // The rows that pass `filter`, in stored order.
    QList<const Row *> matching(const MyBooksFilterParams &filter);
    // The rows whose folded title holds `foldedKey` (any when it is empty) and that pass `filter`'s boxes,
    // found by one scan of every folded title side by side.
    QList<const Row *> scanTitles(const QString &foldedKey, const MyBooksFilterParams &filter);
    // The library as stored, taken out of memory to be changed and handed to write (so that the
    // change does not copy every row); throws as rows() does.
    QList<Row> takeRows();
    // The place of the record `id` in the library, or -1.
    qsizetype indexOf(int id);
    // Makes `rows` the library in memory (none: read it again next time).
    void setRows(std::optional<QList<Row>> rows);

    // The last filters' results over the rows as they are, oldest first.
    struct Search {
        MyBooksFilterParams filter;
        QList<const Row *> rows;
    };

    PreferencesStore *m_store;
    std::optional<QList<Row>> m_rows;
    QList<Search> m_searches;
    // Every row's folded title, one after the other, and where each begins (one more for the
    // end): made on the first search with a key after the rows changed.
    QString m_titles;
    QList<qsizetype> m_titleStarts;
    bool m_writing = false;
};

// The one DatabaseHelper over the process's preferences store, a registry entry. Only the
// library's own classes use it (and tests and tools that fill a library).
DatabaseHelper *databaseProvider();
