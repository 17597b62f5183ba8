#include "features/posts/new_books_page_model.h"

#include "core/services/display_date.h"
#include "features/posts/post_notifier.h"
#include "features/posts/post_providers.h"
#include "features/sections/section_providers.h"

namespace {
QString sectionNameOf(int sectionId)
{
    // An unknown section gives an empty name and no error, which also covers the time before the
    // sections have loaded.
    const std::optional<SectionEntity> section = findSection(sectionId);
    return section ? section->name : QString();
}
} // namespace

NewBookListModel::NewBookListModel(QObject *parent)
    : EntityList<BookEntityPtr>(
          {
              {"entity", [](const BookEntityPtr &b) { return QVariant::fromValue(b); }},
              {"bookId", [](const BookEntityPtr &b) { return QVariant(b->id); }},
              {"name", [](const BookEntityPtr &b) { return QVariant(b->name); }},
              {"authorName", [](const BookEntityPtr &b) { return QVariant(b->author ? b->author->name : QString()); }},
              {"pageNumber", [](const BookEntityPtr &b) { return QVariant(b->pageNumber); }},
              {"cover", [](const BookEntityPtr &b) { return QVariant(bookCoverUrl(b->imageUrl)); }},
              {"sectionId", [](const BookEntityPtr &b) { return QVariant(b->sectionId); }},
              {"sectionName", [](const BookEntityPtr &b) { return QVariant(sectionNameOf(b->sectionId)); }},
              // A book opens only with its section: a page without one has no section line, and
              // a download from it would record no section name.
              {"opens", [](const BookEntityPtr &b) { return QVariant(findSection(b->sectionId).has_value()); }},
              {"dateText", [](const BookEntityPtr &b) { return QVariant(dateText(b->createdAt)); }},
          },
          parent)
{
    // The section list may arrive after the cards: their section lines follow it.
    connect(sectionNotifierProvider(), &SectionNotifier::changed, this,
            [this] { refreshWhere([](const BookEntityPtr &) { return true; }); });
}

QString NewBookListModel::dateText(const QDateTime &time)
{
    return DisplayDate::dayText(time);
}

NewBooksPageModel::NewBooksPageModel(QObject *parent) : NewBooksPageModel(newBooksNotifierProvider(), parent)
{
}

NewBooksPageModel::NewBooksPageModel(NewBooksNotifier *notifier, QObject *parent)
    : QObject(parent), m_notifier(notifier)
{
    connect(m_notifier, &NewBooksNotifier::changed, this, &NewBooksPageModel::sync);
    sync();
    // The list loads the first time the sub-page is shown, and then stays for the process.
    m_notifier->ensureLoaded();
    m_notifier->reloadIfFailed(); // shown again after a load that failed
}

NewBooksPageModel::View NewBooksPageModel::view() const
{
    // A missing notifier is shown like a failed load.
    if (!m_notifier)
        return View::NoBooks;
    switch (m_notifier->status()) {
    case NewBooksNotifier::Status::Loading:
        return View::Placeholder;
    case NewBooksNotifier::Status::Error:
        return View::NoBooks;
    case NewBooksNotifier::Status::Data:
        break;
    }
    // Data leads here whatever the number of books, so an empty list also gives Books.
    return View::Books;
}

void NewBooksPageModel::sync()
{
    // The list is replaced only when it differs, which spares the cards a needless rebuild when
    // just the status changed.
    if (m_notifier && m_books.items() != m_notifier->books())
        m_books.replace(m_notifier->books());
    // Sent even when the books are the same, because the view follows the status: going from
    // Loading to Error changes it without touching the list.
    Q_EMIT viewChanged();
}
