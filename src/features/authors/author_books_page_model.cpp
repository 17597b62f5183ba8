/*
 * Backs an author's page with two models: one for the title and the chosen tab, one for the list
 * under it. The books and the paging state belong to the shared AuthorNotifier, looked up by
 * author and by whether the list is the translated one; the list model copies the books into its
 * own rows with syncBooks(). open() fixes that pair and starts the first load, and later pages
 * come through loadNextPage(). Both kinds end in load(), which awaits the notifier and then
 * refreshes the rows.
 */
#include "features/authors/author_books_page_model.h"

#include "core/registry/value_provider.h"
#include "core/services/language.h"
#include "features/authors/author_notifier.h"
#include "features/authors/author_providers.h"
#include "features/sections/section_providers.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcAuthorPage, "tovrel.authors.page")

AuthorBooksModel::AuthorBooksModel(QObject *parent) : QObject(parent), m_selected(selectedAuthorPageProvider())
{
    // The authors' list loads as soon as an author page opens.
    authorNotifierProvider();
    connect(m_selected, &ValueProvider::valueChanged, this, &AuthorBooksModel::selectedTabChanged);
    // The title contains a translated word, so it has to be read again when the language changes.
    connect(languageProvider(), &LanguageController::changed, this, &AuthorBooksModel::titleChanged);
}

void AuthorBooksModel::setAuthorId(int id)
{
    if (id == m_author.id)
        return;
    m_author.id = id;
    Q_EMIT authorChanged();
}

void AuthorBooksModel::setShortName(const QString &name)
{
    if (name == m_author.shortName)
        return;
    m_author.shortName = name;
    Q_EMIT authorChanged();
    Q_EMIT titleChanged();
}

QString AuthorBooksModel::title() const
{
    return languageProvider()->t(QStringLiteral("کتێبەکانی")) + QLatin1Char(' ') + m_author.shortName;
}

int AuthorBooksModel::selectedTab() const
{
    // Any stored value but 1, or a provider that is gone, reads as the first tab.
    return m_selected && m_selected->value().toInt() == 1 ? 1 : 0;
}

void AuthorBooksModel::setSelectedTab(int tab)
{
    // No signal is raised here: it comes back through the provider's valueChanged, which also
    // reaches other pages that show the same choice.
    if (m_selected && (tab == 0 || tab == 1))
        m_selected->setValue(tab);
}

AuthorBookPageModel::AuthorBookPageModel(QObject *parent)
    : PagedViewModel(parent), m_notifier(authorNotifierProvider()), m_books(new BookListModel(this))
{
    // Another page of the same author may load this list too.
    connect(m_notifier, &AuthorNotifier::listChanged, this, [this](qint64 authorId, bool translated) {
        // The notifier reports changes for every author and both lists; before open() the pair
        // compared here may still be half set.
        if (m_opened && authorId == m_author.id && translated == m_translated)
            syncBooks();
    });
    // The cards' section lines follow the section list.
    connect(sectionNotifierProvider(), &SectionNotifier::changed, this,
            [this] { m_books->refreshWhere([](const BookEntityPtr &) { return true; }); });
    connect(languageProvider(), &LanguageController::changed, this, &AuthorBookPageModel::changed);
}

void AuthorBookPageModel::setAuthorId(int id)
{
    // Ignored once open: a load under way and the paging state are tied to this id, and changing
    // it would show one author's rows under another.
    if (m_opened || id == m_author.id)
        return;
    m_author.id = id;
    Q_EMIT authorChanged();
}

void AuthorBookPageModel::setShortName(const QString &name)
{
    if (m_opened || name == m_author.shortName)
        return;
    m_author.shortName = name;
    Q_EMIT authorChanged();
}

void AuthorBookPageModel::setTranslated(bool translated)
{
    if (m_opened || translated == m_translated)
        return;
    m_translated = translated;
    Q_EMIT authorChanged();
}

AuthorBookPageModel::Body AuthorBookPageModel::body() const
{
    // m_loading starts out true, so placeholders show even before open(). Once a load has ended,
    // loading a further page leaves the cards in place, and loadingMore() reports it instead.
    if (m_loading && !m_loadedOnce)
        return Body::Placeholder;
    return m_books->isEmpty() ? Body::NoBooks : Body::Books;
}

int AuthorBookPageModel::total() const
{
    const AuthorBookParams *list = m_notifier ? m_notifier->list(m_author.id, m_translated) : nullptr;
    return list ? list->total : 0;
}

QString AuthorBookPageModel::totalLine() const
{
    const LanguageController *language = languageProvider();
    return language->t(QStringLiteral("کۆی گشتی")) + QLatin1Char(' ') + QString::number(total()) + QLatin1Char(' ') +
           language->t(QStringLiteral("کتێب"));
}

void AuthorBookPageModel::open()
{
    if (m_opened)
        return;
    m_opened = true;
    load(true);
}

PagedList *AuthorBookPageModel::paging() const
{
    // Until open() the author may not be set yet, so there is no paging state to hand out.
    if (!m_opened || !m_notifier)
        return nullptr;
    return m_notifier->paging(m_author.id, m_translated)->list();
}

void AuthorBookPageModel::loadNextPage(bool)
{
    // The argument is not needed, as load() nudges the list after every load.
    load(false);
}

QCoro::Task<> AuthorBookPageModel::load(bool isInit)
{
    if (!m_notifier)
        co_return;
    // Set before the first wait: mayAsk() then refuses further pages until this load ends, so two
    // loads of this area do not overlap.
    m_loading = true;
    m_books->setLoading(true);
    Q_EMIT changed();
    // The model may be deleted during the wait, so no member may be touched afterwards until this
    // pointer has been checked.
    const QPointer<AuthorBookPageModel> alive(this);
    bool applied = false;
    if (m_translated)
        applied = co_await m_notifier->getTranslatedBooks(m_author, isInit);
    else
        applied = co_await m_notifier->getBooks(m_author, isInit);
    // The area was closed or replaced by the other tab while it loaded.
    if (!alive)
        co_return;
    if (!applied && !isInit)
        qCDebug(lcAuthorPage) << "no further page for author" << m_author.id;
    // A load that brought nothing ends the same way, so the placeholders go away in either case.
    // The flags change before syncBooks() because its changed() signal makes QML read body() and
    // loading() again; the nudge comes last, when the new rows are in.
    m_loading = false;
    m_books->setLoading(false);
    m_loadedOnce = true;
    syncBooks();
    Q_EMIT nudge();
}

void AuthorBookPageModel::syncBooks()
{
    const AuthorBookParams *list = m_notifier ? m_notifier->list(m_author.id, m_translated) : nullptr;
    // When the notifier holds no list for this pair, the rows are emptied rather than left as they
    // were.
    m_books->sync(list ? list->books : QList<BookEntityPtr>{});
    Q_EMIT changed();
}
