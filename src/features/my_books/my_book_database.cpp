#include "features/my_books/my_book_database.h"

#include "core/json/json_read.h"
#include "core/services/preferences_store.h"
#include "core/services/text_fold.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QPointer>
#include <QStringMatcher>

#include <algorithm>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcLibrary, "tovrel.mybooks")

const QString DatabaseHelper::kKey = QStringLiteral("myBooks");

DatabaseHelper::DatabaseHelper(PreferencesStore *store, QObject *parent) : QObject(parent), m_store(store)
{
    connect(m_store, &PreferencesStore::changed, this, [this](const QString &key) {
        if (key == kKey && !m_writing)
            setRows(std::nullopt);
    });
}

DatabaseHelper::Row DatabaseHelper::rowOf(const MyBookModel &model)
{
    return {model, TextFold::fold(model.name), model.toJsonText(), MyBookModelToEntity::toEnityt(model)};
}

const QList<DatabaseHelper::Row> &DatabaseHelper::rows()
{
    if (m_rows)
        return *m_rows;
    const QString text = m_store->getString(kKey).value_or(QStringLiteral("[]"));
    const QJsonArray list = JsonRead::parseArray(text.toUtf8(), "myBooks");
    QList<Row> rows;
    rows.reserve(list.size());
    for (const QJsonValue &element : list)
        rows.append(rowOf(MyBookModel::fromJson(JsonRead::toObject(element, "myBooks record"))));
    setRows(std::move(rows));
    return *m_rows;
}

QCoro::Task<> DatabaseHelper::write(QList<Row> rows)
{
    // The records' texts, joined into the stored array on the store's worker (10 MB for a long-used
    // library: not on the window's thread).
    QStringList parts;
    parts.reserve(rows.size());
    for (const Row &row : std::as_const(rows))
        parts.append(row.json);
    auto text = [parts = std::move(parts)] {
        return QString(QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']'));
    };

    // The next change starts from this one at once; the disk follows on the store's worker.
    setRows(std::move(rows));
    m_writing = true;
    QCoro::Task<bool> storing = m_store->setMadeStringInBackground(kKey, std::move(text));
    m_writing = false;
    const QPointer<DatabaseHelper> alive(this);
    const bool stored = co_await std::move(storing);
    if (!stored) {
        // What the store holds now is unknown: read it again next time.
        if (alive)
            setRows(std::nullopt);
        throw std::runtime_error("the library could not be written to the preferences store");
    }
}

QList<DatabaseHelper::Row> DatabaseHelper::takeRows()
{
    rows();
    QList<Row> taken = std::move(*m_rows);
    setRows(std::nullopt); // read again should the change not be written
    return taken;
}

qsizetype DatabaseHelper::indexOf(int id)
{
    const QList<Row> &all = rows();
    const auto found = std::find_if(all.cbegin(), all.cend(), [id](const Row &row) { return row.model.id == id; });
    return found == all.cend() ? -1 : found - all.cbegin();
}

void DatabaseHelper::setRows(std::optional<QList<Row>> rows)
{
    m_rows = std::move(rows);
    m_searches.clear(); // they point into the rows
    m_titles.clear();
    m_titleStarts.clear();
}

QList<MyBookPtr> DatabaseHelper::entitiesOf(const QList<Row> &rows)
{
    QList<MyBookPtr> books;
    books.reserve(rows.size());
    for (const Row &row : rows)
        books.append(row.shared);
    return books;
}

QCoro::Task<QList<MyBookPtr>> DatabaseHelper::getBooks()
{
    co_return entitiesOf(rows());
}

QCoro::Task<MyBookPtr> DatabaseHelper::getABooks(qint64 id)
{
    for (const Row &row : rows()) {
        if (row.model.bookId == id)
            co_return MyBookModelToEntity::toEnityt(row.model);
    }
    co_return MyBookPtr{};
}

QCoro::Task<bool> DatabaseHelper::checkBook(qint64 id, int volume)
{
    const QList<Row> &all = rows();
    co_return std::any_of(all.cbegin(), all.cend(),
                          [&](const Row &row) { return row.model.bookId == id && row.model.volume == volume; });
}

QCoro::Task<int> DatabaseHelper::createBook(MyBookPtr book)
{
    if (!book)
        throw std::invalid_argument("createBook without a record");
    QList<Row> changed = takeRows();
    const int id = changed.isEmpty() ? 1 : changed.first().model.id + 1;
    MyBookModel model = MyBookEntityToModel::toModel(*book);
    model.id = id;
    changed.prepend(rowOf(model));
    co_await write(std::move(changed));
    book->id = id;
    co_return 1;
}

QCoro::Task<bool> DatabaseHelper::saveBook(QList<MyBookPtr> books)
{
    QList<Row> all;
    all.reserve(books.size());
    for (const MyBookPtr &book : std::as_const(books)) {
        if (!book)
            throw std::invalid_argument("saveBook with an empty record");
        all.append(rowOf(MyBookEntityToModel::toModel(*book)));
    }
    co_await write(std::move(all));
    co_return true;
}

QCoro::Task<int> DatabaseHelper::updateBook(int id, MyBookPtr book)
{
    if (!book)
        throw std::invalid_argument("updateBook without a record");
    const qsizetype at = indexOf(id);
    if (at < 0)
        throw std::runtime_error("updateBook: no record has id " + std::to_string(id));
    QList<Row> changed = takeRows();
    changed[at] = rowOf(MyBookEntityToModel::toModel(*book));
    co_await write(std::move(changed));
    co_return 1;
}

QCoro::Task<int> DatabaseHelper::deleteBook(int id)
{
    const qsizetype at = indexOf(id);
    if (at < 0)
        throw std::runtime_error("deleteBook: no record has id " + std::to_string(id));
    QList<Row> changed = takeRows();
    changed.removeAt(at);
    co_await write(std::move(changed));
    co_return 1;
}

namespace {
// The search key of a filter, ready to be looked for in many titles: the matcher is built once
// per filter, not once per title. Folding maps each letter to one letter or none, so a title that
// holds the key holds it folded too: the folded title alone decides.
struct KeySearch {
    explicit KeySearch(const QString &key) : folded(TextFold::fold(key)) {}
    bool foundIn(const QString &foldedName) const { return folded.indexIn(foldedName) >= 0; }
    QStringMatcher folded;
};

bool passesBoxes(const MyBookModel &book, const MyBooksFilterParams &filter)
{
    if (filter.isBadini && book.isBadini != 1)
        return false;
    if (filter.isKteb && book.bookType != kBookTypeKteb)
        return false;
    if (filter.isNamilka && book.bookType != kBookTypeNamilka)
        return false;
    if (filter.isRead && book.isRead != 1)
        return false;
    if (filter.isUnRead && book.isRead != 0)
        return false;
    return true;
}

bool passesWith(const MyBookModel &book, const QString &foldedName, const MyBooksFilterParams &filter,
                const KeySearch &key)
{
    if (!filter.key.isEmpty() && !key.foundIn(foldedName))
        return false;
    return passesBoxes(book, filter);
}
} // namespace

bool DatabaseHelper::passes(const MyBookModel &book, const QString &foldedName, const MyBooksFilterParams &filter)
{
    return passesWith(book, foldedName, filter, KeySearch(filter.key));
}

QList<const DatabaseHelper::Row *> DatabaseHelper::scanTitles(const QString &foldedKey,
                                                              const MyBooksFilterParams &filter)
{
    const QList<Row> &all = rows();
    if (m_titleStarts.isEmpty()) {
        qsizetype length = 0;
        for (const Row &row : all)
            length += row.foldedName.size();
        m_titles.reserve(length);
        m_titleStarts.reserve(all.size() + 1);
        for (const Row &row : all) {
            m_titleStarts.append(m_titles.size());
            m_titles.append(row.foldedName);
        }
        m_titleStarts.append(m_titles.size());
    }
    QList<const Row *> found;
    if (foldedKey.isEmpty()) { // no key, or one of marks alone: every title holds it
        for (const Row &row : all) {
            if (passesBoxes(row.model, filter))
                found.append(&row);
        }
        return found;
    }
    const QStringView titles(m_titles);
    const QStringView key(foldedKey);
    qsizetype row = 0;
    qsizetype from = 0;
    while (row < all.size()) {
        const qsizetype at = titles.indexOf(key, from);
        if (at < 0)
            break;
        while (m_titleStarts[row + 1] <= at)
            ++row;
        const qsizetype end = m_titleStarts[row + 1];
        if (at + key.size() <= end) { // not across two titles
            if (passesBoxes(all[row].model, filter))
                found.append(&all[row]);
            from = end;
            ++row;
        } else {
            from = at + 1;
        }
    }
    return found;
}

QList<const DatabaseHelper::Row *> DatabaseHelper::matching(const MyBooksFilterParams &filter)
{
    // A key typed further finds a part of what the shorter key found, with the same boxes ticked:
    // a title holding the longer key holds the shorter one, and so does its folded form (folding
    // changes letter by letter). So typing looks only at the last result, and going back
    // letter by letter finds each earlier result again.
    const Search *narrowest = nullptr;
    for (const Search &search : std::as_const(m_searches)) {
        if (search.filter == filter)
            return search.rows;
        MyBooksFilterParams flags = search.filter;
        flags.key = filter.key;
        if (flags == filter && filter.key.contains(search.filter.key) &&
            (!narrowest || narrowest->rows.size() > search.rows.size()))
            narrowest = &search;
    }
    QList<const Row *> found;
    // Looking through an earlier result title by title pays while it is a small part of the
    // library; past that, one scan of every folded title side by side is faster.
    constexpr qsizetype kScanShare = 4;
    if (narrowest && narrowest->rows.size() * kScanShare < rows().size()) {
        const KeySearch key(filter.key);
        for (const Row *row : narrowest->rows) {
            if (passesWith(row->model, row->foldedName, filter, key))
                found.append(row);
        }
    } else {
        // Folding maps each letter to one letter or none, so a title that holds the key holds it
        // folded too: the folded titles alone decide.
        found = scanTitles(TextFold::fold(filter.key), filter);
    }
    constexpr qsizetype kKeptSearches = 32;
    if (m_searches.size() == kKeptSearches)
        m_searches.removeFirst();
    m_searches.append({filter, found});
    return found;
}

QCoro::Task<QList<MyBookPtr>> DatabaseHelper::getBooksFilter(MyBooksFilterParams filter)
{
    const QList<const Row *> found = matching(filter);
    QList<MyBookPtr> books;
    books.reserve(found.size());
    for (const Row *row : found)
        books.append(row->shared);
    co_return books;
}
