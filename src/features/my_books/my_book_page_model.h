#pragma once

#include "core/models/entity_list_model.h"
#include "features/my_books/my_book_records.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class MyBookNotifier;

// The my-books page: what to show (placeholders, the cards or the error text), the cards' list,
// the current filter's boxes, the sizes that follow the window, and the card actions (open,
// share, mark as read, delete).
class MyBookPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    Q_PROPERTY(EntityListModel *books READ books CONSTANT)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(qreal searchRowWidth READ searchRowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(bool cardsFlow READ cardsFlow NOTIFY windowWidthChanged)
    Q_PROPERTY(qreal cardWidth READ cardWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(bool isBadini READ isBadini NOTIFY filterChanged)
    Q_PROPERTY(bool isKteb READ isKteb NOTIFY filterChanged)
    Q_PROPERTY(bool isNamilka READ isNamilka NOTIFY filterChanged)
    Q_PROPERTY(bool isRead READ isRead NOTIFY filterChanged)
    Q_PROPERTY(bool isUnRead READ isUnRead NOTIFY filterChanged)
    // The search the library is filtered by (the filter's key), kept while the process lives:
    // a page made anew shows it in its search field.
    Q_PROPERTY(QString searchText READ searchText NOTIFY filterChanged)
public:
    enum class View { Loading, Cards, Error };
    Q_ENUM(View)
    enum class FilterFlag { Badini, Kteb, Namilka, Read, UnRead };
    Q_ENUM(FilterFlag)

    // The list's roles, for delegates: recordId, name, authorName, sectionName, volumeText,
    // coverUrl, isRead, description, isVolume, volumeNumber, pageNumber, publishDate, language,
    // bookType, filePath, then authorLine and sectionLine (labelled, in the current language),
    // spokenName (what a screen reader says of the card) and readText (the read mark's word, or "").
    using BookList = EntityList<MyBookPtr>;

    explicit MyBookPageModel(QObject *parent = nullptr);
    // For tests: a page over a given state holder.
    explicit MyBookPageModel(MyBookNotifier *notifier, QObject *parent = nullptr);

    View view() const { return m_view; }
    EntityListModel *books() const { return m_books; }
    BookList *bookList() const { return m_books; }

    qreal windowWidth() const { return m_width; }
    void setWindowWidth(qreal width);
    qreal searchRowWidth() const { return searchRowWidthFor(m_width); }
    bool cardsFlow() const { return cardsFlowFor(m_width); }
    qreal cardWidth() const { return cardWidthFor(m_width); }

    bool isBadini() const;
    bool isKteb() const;
    bool isNamilka() const;
    bool isRead() const;
    bool isUnRead() const;
    QString searchText() const;

    // The search field's text changed: it becomes the filter's key, every box is cleared, and
    // the library is read again.
    Q_INVOKABLE void search(const QString &text);
    // A box of the filter panel changed: the other boxes and the search text stay.
    Q_INVOKABLE void setFilterFlag(FilterFlag flag, bool on);
    // Shares the volume's PDF with its title and web address; returns the message to show in
    // the snack bar ("" when the system's Share dialog took over).
    Q_INVOKABLE QString shareBook(int recordId);
    // Turns the read mark over, stores it and reloads the library; readToggled() follows.
    Q_INVOKABLE void toggleRead(int recordId);
    // Deletes the volume: its PDF, its record, then its cover when no other record names it;
    // deleteFinished() follows. A step that fails stops the deletion.
    Q_INVOKABLE void deleteBook(int recordId);

    // The rules that follow the window's width.
    static qreal searchRowWidthFor(qreal width);
    static bool cardsFlowFor(qreal width);
    // 0 means the whole available width.
    static qreal cardWidthFor(qreal width);

    // The card's third line: "بەرگی 2" for the second volume of a book in volumes, else "350 لاپەڕە".
    static QString volumeText(const MyBookEntity &book);
    // "Label: value". A mark of the reading direction after the colon keeps the colon with the
    // label when the value is written in the other direction (an Arabic name in English).
    static QString labelled(const QString &label, const QString &value, bool rtl);
    // Year, month and day without leading zeros: "2024/1/5".
    static QString publishDate(const QDateTime &time);
    // The title, an empty line, the book's web address (left out when the record has no link
    // name), an empty line and the library's name.
    static QString shareText(const MyBookEntity &book, const QUrl &site);

Q_SIGNALS:
    void viewChanged();
    void windowWidthChanged();
    void filterChanged();
    void readToggled(int recordId);
    void deleteFinished(bool ok);

private:
    void follow();
    // Puts `books` in the list, keeping the rows it shares with the shown one.
    void show(const QList<MyBookPtr> &books);
    MyBookPtr recordById(int recordId) const;
    QCoro::Task<> runSearch(QString text);
    QCoro::Task<> runToggle(int recordId);
    QCoro::Task<> runDelete(int recordId);

    MyBookNotifier *m_notifier;
    BookList *m_books;
    View m_view = View::Loading;
    qreal m_width = 0;
    QSet<int> m_busy; // records with a toggle or a deletion running
};
