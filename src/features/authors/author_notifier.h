#pragma once

#include "core/models/list_paging.h"
#include "core/models/load_status.h"
#include "features/authors/author_records.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>

#include <map>

class GetAuthorUseCase;
class GetOwnBooksUseCase;
class GetTranslatedBooksUseCase;

// The library's authors, and the two book lists (own and translated) of every author a page
// asked for, kept for the whole process: an author opened again shows what was loaded and
// goes on from the page reached.
//
// Each list pages through a ListPaging: a load asked for while the same list is loading waits
// for it and then ends without a request of its own, so a list never receives a page twice. A
// counter moves only when a page brought books; a failed or empty page leaves the list as it
// was, so the same page is asked for next time.
class AuthorNotifier : public QObject
{
    Q_OBJECT
public:
    using Status = LoadStatus::Status;

    // None is owned; all must outlive the notifier.
    AuthorNotifier(GetAuthorUseCase *getAuthor, GetOwnBooksUseCase *getOwnBooks,
                   GetTranslatedBooksUseCase *getTranslatedBooks, QObject *parent = nullptr);

    // The list of every author: loading, then data (empty when the request failed), or an
    // error when the answer could not be read. No page shows it.
    Status status() const { return m_status; }
    const QList<AuthorEntity> &authors() const { return m_authors; }
    // Starts the list's one load if it has not started.
    void ensureLoaded();
    QCoro::Task<> build();

    // The author's two lists; null before a page first asked for them.
    const AuthorParams *authorParams(qint64 authorId) const;
    // One of them; null as above.
    const AuthorBookParams *list(qint64 authorId, bool translated) const;
    // Whether a load of that list is on its way.
    bool isLoading(qint64 authorId, bool translated) const;
    // The paging of that list (counters from its first answer on).
    ListPaging *paging(qint64 authorId, bool translated);

    // The next page of the author's own books; with `isInit`, only when the list is still
    // empty (a page that starts showing it). The first request sends no page number and takes
    // the list's total and counter from the answer; a further one asks for the counter plus
    // one. True when the first page was applied, or a further page brought books.
    QCoro::Task<bool> getBooks(AuthorEntity author, bool isInit);
    // The same for the books the author translated.
    QCoro::Task<bool> getTranslatedBooks(AuthorEntity author, bool isInit);

Q_SIGNALS:
    void changed();
    // Books were added to one of the author's lists.
    void listChanged(qint64 authorId, bool translated);

private:
    using ListKey = QPair<qint64, bool>;

    QCoro::Task<bool> load(AuthorEntity author, bool translated, bool isInit);
    void publish(Status status, QList<AuthorEntity> authors = {});

    GetAuthorUseCase *m_getAuthor;
    GetOwnBooksUseCase *m_getOwnBooks;
    GetTranslatedBooksUseCase *m_getTranslatedBooks;

    bool m_started = false;
    Status m_status = Status::Loading;
    QList<AuthorEntity> m_authors;
    QHash<qint64, AuthorParams> m_lists;
    std::map<ListKey, ListPaging> m_paging;
};
