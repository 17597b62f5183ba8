#pragma once

#include "core/models/entity_list_model.h"
#include "features/books/book_records.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class NewBooksNotifier;

// The new books as their cards show them. Roles: `entity` (the shared BookEntity, for the book
// page), `bookId`, `name`, `authorName` (empty without an author), `pageNumber`, `cover` (empty
// unless a web address), `sectionId`, `sectionName` (empty while the book's section is not in the
// loaded section list) and `dateText` (the day the book was added, in local time: 2024/1/5).
class NewBookListModel final : public EntityList<BookEntityPtr>
{
public:
    explicit NewBookListModel(QObject *parent = nullptr);

    // Year/month/day of `time` in local time, without leading zeros; empty for an invalid time.
    static QString dateText(const QDateTime &time);
};

// The new-books sub-page of the posts tab: placeholders while the list loads, then the cards
// (an empty list shows an empty area), or the no-new-books text when the load failed.
class NewBooksPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    Q_PROPERTY(EntityListModel *books READ books CONSTANT)
public:
    enum class View { Placeholder, Books, NoBooks };
    Q_ENUM(View)

    explicit NewBooksPageModel(QObject *parent = nullptr);
    // For tests: a page over the given state holder.
    explicit NewBooksPageModel(NewBooksNotifier *notifier, QObject *parent = nullptr);

    View view() const;
    EntityListModel *books() { return &m_books; }

Q_SIGNALS:
    void viewChanged();

private:
    void sync();

    QPointer<NewBooksNotifier> m_notifier;
    NewBookListModel m_books;
};
