#pragma once

#include "core/models/paged_view_model.h"

#include "features/authors/author_records.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class AuthorNotifier;
class ValueProvider;

// An author's page: its title and which of the two lists is chosen. The choice is the
// process-wide one (selectedAuthorPageProvider), so the next author page opens on it too.
class AuthorBooksModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int authorId READ authorId WRITE setAuthorId NOTIFY authorChanged)
    Q_PROPERTY(QString shortName READ shortName WRITE setShortName NOTIFY authorChanged)
    // "Their books" and the author's name, in the current language.
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    // 0: the books they wrote; 1: the books they translated.
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
public:
    explicit AuthorBooksModel(QObject *parent = nullptr);

    int authorId() const { return int(m_author.id); }
    void setAuthorId(int id);
    QString shortName() const { return m_author.shortName; }
    void setShortName(const QString &name);
    QString title() const;
    int selectedTab() const;
    // Anything but 0 or 1 is ignored.
    void setSelectedTab(int tab);

Q_SIGNALS:
    void authorChanged();
    void titleChanged();
    void selectedTabChanged();

private:
    AuthorEntity m_author;
    QPointer<ValueProvider> m_selected;
};

// The list area of an author's page: one of the two lists, its first page loaded when the
// area is made (placeholders until it ends), further pages as the reader nears the end, the
// no-books text when there is nothing to show. It is made anew for each chosen tab.
//
// Set the author and the list, then open() (QML opens it once its properties are set).
class AuthorBookPageModel : public PagedViewModel, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(int authorId READ authorId WRITE setAuthorId NOTIFY authorChanged)
    Q_PROPERTY(QString shortName READ shortName WRITE setShortName NOTIFY authorChanged)
    // The books they translated rather than those they wrote.
    Q_PROPERTY(bool translated READ translated WRITE setTranslated NOTIFY authorChanged)
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loadedOnce READ loadedOnce NOTIFY changed)
    // A further page is loading: placeholders follow the last card.
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(QAbstractListModel *books READ books CONSTANT)
    Q_PROPERTY(int total READ total NOTIFY changed)
    // "Total", the total and "Book", in the current language.
    Q_PROPERTY(QString totalLine READ totalLine NOTIFY changed)
public:
    enum class Body { Placeholder, NoBooks, Books };
    Q_ENUM(Body)

    explicit AuthorBookPageModel(QObject *parent = nullptr);
    // The list goes after the paging state it reads: it stops reading it first.

    int authorId() const { return int(m_author.id); }
    void setAuthorId(int id);
    QString shortName() const { return m_author.shortName; }
    void setShortName(const QString &name);
    bool translated() const { return m_translated; }
    void setTranslated(bool translated);

    Body body() const;
    bool loading() const { return m_loading; }
    bool loadedOnce() const { return m_loadedOnce; }
    bool loadingMore() const { return m_loading && body() == Body::Books; }
    BookListModel *books() const { return m_books; }
    int total() const;
    QString totalLine() const;

    // Starts the first load; later calls do nothing. The author and the list are fixed from now.
    Q_INVOKABLE void open();

    void classBegin() override {}
    void componentComplete() override { open(); }

Q_SIGNALS:
    void authorChanged();
    void changed();

protected:
    PagedList *paging() const override;
    // Not while this area waits for a load.
    bool mayAsk() const override { return !m_loading; }
    // Every load that ends moves the list on a little (nudge()).
    void loadNextPage(bool nudgeAfter) override;

private:
    QCoro::Task<> load(bool isInit);
    void syncBooks();

    QPointer<AuthorNotifier> m_notifier;
    BookListModel *m_books;
    AuthorEntity m_author;
    bool m_translated = false;
    bool m_opened = false;
    bool m_loading = true;
    bool m_loadedOnce = false;
};
