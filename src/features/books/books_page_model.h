#pragma once

#include "core/models/entity_list_model.h"
#include "core/models/paged_view_model.h"
#include "core/usecases/result.h"
#include "features/books/book_records.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class BookNotifier;

// The rules that follow the window's width, shared by the books page and the search page.
namespace BookPageRules {
// The search field: half the window from 510 wide, else 0 (it fills the toolbar).
qreal searchFieldWidthFor(qreal windowWidth);
} // namespace BookPageRules

// The filter sheet of a books page: a draft of the section's four filters. Ticking a box
// changes only the draft; the page's applyFilter commits it.
class BookFilterModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int sectionId READ sectionId WRITE setSectionId NOTIFY changed)
    // The Badini option is offered for a Kurdish section only.
    Q_PROPERTY(bool showBadini READ showBadini NOTIFY changed)
    Q_PROPERTY(bool badini READ badini WRITE setBadini NOTIFY changed)
    Q_PROPERTY(bool book READ book WRITE setBook NOTIFY changed)
    Q_PROPERTY(bool namilka READ namilka WRITE setNamilka NOTIFY changed)
    Q_PROPERTY(bool byDownloads READ byDownloads WRITE setByDownloads NOTIFY changed)
public:
    explicit BookFilterModel(QObject *parent = nullptr);

    int sectionId() const { return m_sectionId; }
    // Takes the section's applied filters as the draft.
    void setSectionId(int sectionId);
    bool showBadini() const { return m_showBadini; }
    bool badini() const { return m_draft.isBadini; }
    void setBadini(bool on);
    bool book() const { return m_draft.isBook; }
    // Either way, the booklets box is cleared: at most one of the two is ticked.
    void setBook(bool on);
    bool namilka() const { return m_draft.isNamilka; }
    void setNamilka(bool on);
    bool byDownloads() const { return m_draft.orderByDownloadNumber; }
    void setByDownloads(bool on);

    // The draft as a filter of the section.
    BookParams params() const;

Q_SIGNALS:
    void changed();

private:
    int m_sectionId = 0;
    bool m_showBadini = false;
    BookParams m_draft;
};

// The books page of one section: the pinned books, the books loaded so far, and the flags
// that say what to show. Setting the section starts its first fetch.
class BooksPageModel : public PagedViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int sectionId READ sectionId WRITE setSectionId NOTIFY sectionChanged)
    Q_PROPERTY(QString sectionName READ sectionName NOTIFY sectionChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY flagsChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY flagsChanged)
    // The placeholder view in place of the lists: while opening and while a filter runs.
    Q_PROPERTY(bool showPlaceholder READ showPlaceholder NOTIFY flagsChanged)
    // The section has no books to show (and nothing is loading).
    Q_PROPERTY(bool showNoBooks READ showNoBooks NOTIFY flagsChanged)
    // What stands in place of the books: none in the section, or no data (its first fetch failed).
    Q_PROPERTY(QString noBooksText READ noBooksText NOTIFY flagsChanged)
    Q_PROPERTY(EntityListModel *books READ books CONSTANT)
    Q_PROPERTY(EntityListModel *pinned READ pinned CONSTANT)
    Q_PROPERTY(bool hasPinned READ hasPinned NOTIFY listsChanged)
    Q_PROPERTY(int total READ total NOTIFY listsChanged)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(qreal searchFieldWidth READ searchFieldWidth NOTIFY windowWidthChanged)
public:
    explicit BooksPageModel(QObject *parent = nullptr);
    // The lists go after the paging state they read: they stop reading it first.

    int sectionId() const { return m_sectionId; }
    // The first value opens the section; later values are ignored.
    void setSectionId(int sectionId);
    QString sectionName() const;

    bool loading() const { return m_opening || loadingMore() || m_filterRunning; }
    bool loadingMore() const;
    bool showPlaceholder() const { return loading() && !loadingMore(); }
    bool showNoBooks() const { return !loading() && m_books->isEmpty(); }
    QString noBooksText() const;
    EntityListModel *books() const { return m_books; }
    EntityListModel *pinned() const { return m_pinned; }
    bool hasPinned() const { return !m_pinned->isEmpty(); }
    int total() const;

    qreal windowWidth() const { return m_width; }
    void setWindowWidth(qreal width);
    qreal searchFieldWidth() const { return BookPageRules::searchFieldWidthFor(m_width); }

    // Commits the sheet's draft as the section's filters and loads the filtered list.
    Q_INVOKABLE void applyFilter(BookFilterModel *filter);
    void applyFilter(const BookParams &filter);

Q_SIGNALS:
    void sectionChanged();
    void flagsChanged();
    void listsChanged();
    void windowWidthChanged();
    // A text for the snack bar.
    void message(const QString &text);

protected:
    PagedList *paging() const override;
    // Not while the section opens or a filter runs.
    bool mayAsk() const override { return !m_opening && !m_filterRunning; }
    void loadNextPage(bool nudgeAfter) override;

private:
    QCoro::Task<> open();
    // The service answers again after the first fetch failed: it is asked again.
    void reopenIfFailed();
    QCoro::Task<> nextPage(bool nudgeAfter);
    QCoro::Task<> runFilter(BookParams filter);
    void syncLists();

    BookNotifier *m_notifier;
    BookListModel *m_books;
    BookListModel *m_pinned;
    int m_sectionId = 0;
    bool m_opening = true;
    bool m_openFailed = false;
    bool m_filterRunning = false;
    quint64 m_filterToken = 0;
    qreal m_width = 0;
};

// The search page: one text searched in one section (0: every section), its results page by
// page. The results belong to the book lists, so a page opened later shows the last search's.
class BookSearchModel : public PagedViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int sectionId READ sectionId WRITE setSectionId NOTIFY sectionChanged)
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool searched READ searched NOTIFY changed)
    Q_PROPERTY(EntityListModel *results READ results CONSTANT)
    Q_PROPERTY(int total READ total NOTIFY changed)
    // "Search result", the total and "Book", in the current language.
    Q_PROPERTY(QString resultLine READ resultLine NOTIFY changed)
    // What an empty result says: no book found, or no connection (the books page's words).
    Q_PROPERTY(QString noBooksText READ noBooksText NOTIFY changed)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(qreal searchFieldWidth READ searchFieldWidth NOTIFY windowWidthChanged)
public:
    enum class Body { Nothing, Placeholder, Results, NoBooks };
    Q_ENUM(Body)

    explicit BookSearchModel(QObject *parent = nullptr);

    int sectionId() const { return m_sectionId; }
    void setSectionId(int sectionId);
    Body body() const;
    bool loading() const { return m_searchRunning || loadingMore(); }
    bool loadingMore() const;
    bool searched() const { return m_searched; }
    EntityListModel *results() const { return m_results; }
    int total() const;
    QString resultLine() const;
    QString noBooksText() const;

    qreal windowWidth() const { return m_width; }
    void setWindowWidth(qreal width);
    qreal searchFieldWidth() const { return BookPageRules::searchFieldWidthFor(m_width); }

    // A new search for `text` as typed (an empty text lists the whole section).
    Q_INVOKABLE void search(const QString &text);

Q_SIGNALS:
    void sectionChanged();
    void changed();
    void windowWidthChanged();

protected:
    // The next page of the results, with the text that found them.
    PagedList *paging() const override;
    // Not while a new search runs.
    bool mayAsk() const override { return !m_searchRunning; }
    void loadNextPage(bool nudgeAfter) override;

private:
    QCoro::Task<> runSearch(QString text);
    QCoro::Task<> nextPage(bool nudgeAfter);
    void syncResults();

    BookNotifier *m_notifier;
    BookListModel *m_results;
    int m_sectionId = 0;
    bool m_searched = false;
    bool m_searchRunning = false;
    quint64 m_searchToken = 0;
    qreal m_width = 0;
};
