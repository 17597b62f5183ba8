/*
 * Loads the list of authors once and pages through two book lists per author, keeping the results
 * for later pages. getBooks() and getTranslatedBooks() both run load(), which takes a ticket from
 * the list's ListPaging, awaits the use case, appends the books, emits listChanged and then
 * reports the outcome under that ticket. m_lists holds the books and m_paging the state of their
 * loads, so each load must keep the two in step.
 */
#include "features/authors/author_notifier.h"

#include "features/authors/author_use_cases.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcAuthors, "tovrel.authors")

AuthorNotifier::AuthorNotifier(GetAuthorUseCase *getAuthor, GetOwnBooksUseCase *getOwnBooks,
                               GetTranslatedBooksUseCase *getTranslatedBooks, QObject *parent)
    : QObject(parent), m_getAuthor(getAuthor), m_getOwnBooks(getOwnBooks), m_getTranslatedBooks(getTranslatedBooks)
{
}

// build() sets m_started before it first suspends, so a second call made while the load runs
// starts nothing.
void AuthorNotifier::ensureLoaded()
{
    if (!m_started)
        build(); // runs on by itself; its outcome arrives through changed()
}

QCoro::Task<> AuthorNotifier::build()
{
    m_started = true;
    publish(Status::Loading);
    const QPointer<AuthorNotifier> alive(this);
    QString problem;
    try {
        const Result<QList<AuthorEntity>> result = co_await m_getAuthor->call(0);
        if (!alive)
            co_return;
        if (result.hasData()) {
            // A failed request comes back as a Result and still ends as Data, with no authors; an
            // unreadable answer is thrown and ends as Error below.
            publish(Status::Data, result.data());
        } else {
            qCDebug(lcAuthors) << "no authors:" << result.failure()->message();
            publish(Status::Data);
        }
        co_return;
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        problem = QString::fromUtf8(error.what());
    }
    qCDebug(lcAuthors) << "the authors cannot be read:" << problem;
    publish(Status::Error);
}

const AuthorParams *AuthorNotifier::authorParams(qint64 authorId) const
{
    // The pointer leads into a QHash, so it holds only until another author is inserted; fetch it
    // again rather than store it.
    const auto found = m_lists.constFind(authorId);
    return found == m_lists.cend() ? nullptr : &found.value();
}

const AuthorBookParams *AuthorNotifier::list(qint64 authorId, bool translated) const
{
    const AuthorParams *params = authorParams(authorId);
    return params ? &params->list(translated) : nullptr;
}

bool AuthorNotifier::isLoading(qint64 authorId, bool translated) const
{
    // A plain lookup, so that asking does not create an entry as paging() does.
    const auto found = m_paging.find(ListKey(authorId, translated));
    return found != m_paging.end() && found->second.inFlight();
}

ListPaging *AuthorNotifier::paging(qint64 authorId, bool translated)
{
    // Creates the paging on first use. Nodes of a std::map do not move and none is erased here, so
    // the pointer stays valid as long as the notifier, across awaits too.
    return &m_paging.try_emplace(ListKey(authorId, translated), this).first->second;
}

QCoro::Task<bool> AuthorNotifier::getBooks(AuthorEntity author, bool isInit)
{
    return load(std::move(author), false, isInit);
}

QCoro::Task<bool> AuthorNotifier::getTranslatedBooks(AuthorEntity author, bool isInit)
{
    return load(std::move(author), true, isInit);
}

QCoro::Task<bool> AuthorNotifier::load(AuthorEntity author, bool translated, bool isInit)
{
    const qint64 id = author.id;
    const QPointer<AuthorNotifier> alive(this);
    // The entry exists before anything is asked, so two loads never make two.
    if (!m_lists.contains(id))
        m_lists.insert(id, AuthorParams{});
    ListPaging *paging = this->paging(id, translated);

    // A load of this list is on its way: it serves this call too.
    if (paging->inFlight()) {
        // The books of the other load reach the caller's page through listChanged. No member is
        // used after this wait, so it needs no check of alive.
        co_await paging->landed();
        co_return false;
    }

    // Judged by the books held, not by the counter: a first page that failed or came back empty is
    // asked for again as a first load.
    const bool firstLoad = m_lists[id].list(translated).books.isEmpty();
    if (isInit && !firstLoad)
        co_return false;
    // A first load asks for the page reached before (normally none yet: no page number).
    const quint64 ticket = firstLoad ? paging->startFirst() : paging->startNext();
    // Zero means that the paging started no load, so there is nothing to report back to it.
    if (!ticket)
        co_return false;
    // A new list asks for page 0; if the answer says page 1, the next call asks for page 2.
    const int page = firstLoad ? paging->page() : paging->nextPage();
    const AuthorBooksParams params{id, page};

    // Starts out holding a failure, so after a throw hasData() is false and the branch below is
    // taken even if the error's text is empty.
    Result<AuthorBooksAnswer> result;
    QString unreadable;
    try {
        if (translated)
            result = co_await m_getTranslatedBooks->call(params);
        else
            result = co_await m_getOwnBooks->call(params);
    } catch (const std::exception &error) {
        unreadable = QString::fromUtf8(error.what());
    }
    // The notifier may be gone, or the ticket may no longer be the current one; such an answer is
    // dropped before it touches the list.
    if (!alive || !paging->current(ticket))
        co_return false;

    if (!unreadable.isEmpty() || !result.hasData()) {
        qCDebug(lcAuthors) << "page" << page << "of the" << (translated ? "translated" : "own") << "books of author"
                           << id << (unreadable.isEmpty() ? "failed:" : "cannot be read:")
                           << (unreadable.isEmpty() ? result.failure()->message() : unreadable);
        paging->failed(ticket);
        co_return false;
    }
    const AuthorBooksAnswer &answer = result.data();
    // Looked up again after the await, since authors inserted meanwhile may have moved the entries
    // of the hash.
    AuthorBookParams &list = m_lists[id].list(translated);
    list.books.append(answer.books);
    // With page 2 held and page 3 asked for, books move the counter to 3, while an empty answer
    // leaves it at 2.
    list.currentPage = firstLoad ? answer.currentPage : answer.books.isEmpty() ? list.currentPage : page;
    if (firstLoad)
        list.total = answer.total;
    // Taken before the signal: listeners run inside the emit and may change m_lists, so the
    // reference is not used after it.
    const qsizetype held = list.books.size();
    // An empty first page still counts as applied, because it brings the total.
    const bool applied = firstLoad || !answer.books.isEmpty();
    if (applied)
        Q_EMIT listChanged(id, translated);
    if (firstLoad)
        paging->firstApplied(ticket, answer.currentPage, answer.total, held);
    else
        paging->nextApplied(ticket, answer.books.size(), held);
    co_return applied;
}

// Both fields are set before the signal, so listeners see them agree. Without a second argument
// the authors are cleared, as for Loading and Error.
void AuthorNotifier::publish(Status status, QList<AuthorEntity> authors)
{
    m_status = status;
    m_authors = std::move(authors);
    Q_EMIT changed();
}
