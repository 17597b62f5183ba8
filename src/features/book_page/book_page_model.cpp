/*
 * Turns one shared book into the texts, flags and actions of its page. Setting a book or choosing
 * another volume clears the downloaded flag, emits the change signals and then asks the local
 * library about that volume. The answer comes later, through a coroutine, and is applied only if
 * the page still wants it. Whether a volume is downloading is not stored here but read from the
 * download tracker, whose changes are passed on as signals. The getters can be called with no book
 * set.
 */
#include "features/book_page/book_page_model.h"

#include "core/network/app_config.h"
#include "core/network/web_address.h"
#include "core/services/display_date.h"
#include "core/services/language.h"
#include "core/services/platform_share.h"
#include "features/downloads/download_providers.h"
#include "features/my_books/my_book_providers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcBookPage, "tovrel.bookpage")

BookPageModel::BookPageModel(QObject *parent) : QObject(parent)
{
    connect(languageProvider(), &LanguageController::changed, this, &BookPageModel::textsChanged);
    // A download that starts, ends or counts changes the button and the download counter.
    connect(downloadTrackerProvider(), &DownloadTracker::changed, this, [this] {
        Q_EMIT countsChanged();
        // The properties downloading and canDownload notify through this signal, so the button
        // follows the tracker.
        Q_EMIT selectionChanged();
    });
}

void BookPageModel::setBook(const QVariant &book)
{
    // A variant that holds no book gives a null pointer, which clears the page.
    setBookEntity(book.value<BookEntityPtr>());
}

void BookPageModel::setBookEntity(BookEntityPtr book)
{
    if (book == m_book)
        return;
    m_book = std::move(book);
    // Both fields are reset before the signals, so a handler that reads them never sees the
    // previous book's volume or flag.
    m_selected = 0;
    m_downloaded = false;
    Q_EMIT bookChanged();
    Q_EMIT countsChanged();
    Q_EMIT textsChanged();
    Q_EMIT selectionChanged();
    check();
}

void BookPageModel::setSectionId(int id)
{
    if (id == m_sectionId)
        return;
    m_sectionId = id;
    Q_EMIT bookChanged();
}

void BookPageModel::setSectionName(const QString &name)
{
    if (name == m_sectionName)
        return;
    m_sectionName = name;
    Q_EMIT bookChanged();
}

QUrl BookPageModel::cover() const
{
    if (!m_book)
        return {};
    return WebAddress::fromService(m_book->imageUrl);
}

QStringList BookPageModel::volumeLabels() const
{
    QStringList labels;
    if (!m_book || m_book->links.size() <= 1)
        return labels;
    // Labels count from 1 while select() counts from 0: with three links, "بەرگی 3" belongs to
    // index 2.
    for (qsizetype i = 0; i < m_book->links.size(); ++i)
        labels << QStringLiteral("بەرگی ") + QString::number(i + 1);
    return labels;
}

bool BookPageModel::downloading() const
{
    return m_book && downloadTrackerProvider()->isBusy(m_book->id, m_selected);
}

bool BookPageModel::canDownload() const
{
    // A book without links fails here too, since the selected index 0 is not below a size of 0.
    return m_book && m_selected >= 0 && m_selected < m_book->links.size() && !downloading();
}

QString BookPageModel::authorName() const
{
    return m_book && m_book->author ? m_book->author->name : QString();
}

QString BookPageModel::translatorName() const
{
    return m_book && m_book->translator ? m_book->translator->name : QString();
}

QString BookPageModel::sizeText() const
{
    if (!m_book)
        return {};
    LanguageController *language = languageProvider();
    // A book of 320 pages with one link gives "320 لاپەڕە"; with three links it gives "3 بەرگ".
    if (m_book->links.size() <= 1)
        return QString::number(m_book->pageNumber) + QLatin1Char(' ') + language->t(QStringLiteral("لاپەڕە"));
    return QString::number(m_book->links.size()) + QLatin1Char(' ') + language->t(QStringLiteral("بەرگ"));
}

QString BookPageModel::sizeIcon() const
{
    return m_book && m_book->links.size() > 1 ? QStringLiteral("books.svg") : QStringLiteral("page.svg");
}

QString BookPageModel::dateText() const
{
    return m_book ? DisplayDate::dayText(m_book->createdAt) : QString();
}

QString BookPageModel::languageText() const
{
    return m_book ? languageProvider()->t(m_book->language) : QString();
}

QString BookPageModel::webLink() const
{
    // A missing link name and an empty one both give an empty link, the value on which hasLink(),
    // copyLink() and share() rely.
    if (!m_book || !m_book->deepLinkName || m_book->deepLinkName->isEmpty())
        return {};
    return WebAddress::siteLink(AppConfig::siteUrl(), {QStringLiteral("ktebakan"), *m_book->deepLinkName});
}

void BookPageModel::select(int index)
{
    if (!m_book || index < 0 || index >= m_book->links.size() || index == m_selected)
        return;
    m_selected = index;
    m_downloaded = false;
    Q_EMIT selectionChanged();
    check();
}

void BookPageModel::check()
{
    // The task is not awaited: it starts at once and goes on by itself after this call returns.
    checkSelected();
}

QCoro::Task<> BookPageModel::checkSelected()
{
    if (!m_book)
        co_return;
    // The number tells apart questions about the same volume. Choosing volume 1 and then 0 again
    // makes questions 2 and 3; a late answer to question 1 matches volume 0 but not the counter,
    // so it is dropped.
    const quint64 question = ++m_checks;
    const int volume = m_selected;
    const qint64 id = m_book->id;
    // The page can be destroyed during the wait, so this pointer must be tested before any member
    // is touched.
    const QPointer<BookPageModel> alive(this);
    QCoro::Task<MyBookPtr> asking = myBookNotifierProvider()->volumeRecord(id, volume);
    const bool answer = co_await std::move(asking) != nullptr;
    // A later question, or another volume chosen meanwhile: this answer is no longer wanted.
    if (!alive || question != m_checks || volume != m_selected || !m_book || m_book->id != id)
        co_return;
    if (answer != m_downloaded) {
        m_downloaded = answer;
        Q_EMIT selectionChanged();
    }
}

void BookPageModel::read()
{
    readSelected();
}

QCoro::Task<> BookPageModel::readSelected()
{
    if (!m_book)
        co_return;
    // Both are copied before the wait, so the record opened is that of the volume selected when
    // reading began.
    const qint64 id = m_book->id;
    const int volume = m_selected;
    const QPointer<BookPageModel> alive(this);
    QCoro::Task<MyBookPtr> reading = myBookNotifierProvider()->volumeRecord(id, volume);
    const MyBookPtr record = co_await std::move(reading);
    if (!alive || !record)
        co_return;
    Q_EMIT openVolume(record->id, record->filePath);
}

void BookPageModel::copyLink()
{
    const QString link = webLink();
    if (link.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(link);
    Q_EMIT message(languageProvider()->t(QStringLiteral("لینکەکە کۆپی کرا")));
}

void BookPageModel::share()
{
    const QString link = webLink();
    if (link.isEmpty())
        return;
    // Only the clipboard outcome needs a message here.
    if (PlatformShare::shareText(link, name()) == PlatformShare::Outcome::Clipboard)
        Q_EMIT message(languageProvider()->t(QStringLiteral("لینکەکە کۆپی کرا")));
}
