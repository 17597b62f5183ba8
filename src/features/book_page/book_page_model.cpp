#include "features/book_page/book_page_model.h"

#include "core/network/app_config.h"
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
        Q_EMIT selectionChanged();
    });
}

void BookPageModel::setBook(const QVariant &book)
{
    setBookEntity(book.value<BookEntityPtr>());
}

void BookPageModel::setBookEntity(BookEntityPtr book)
{
    if (book == m_book)
        return;
    m_book = std::move(book);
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
    const QUrl url(m_book->imageUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

QStringList BookPageModel::volumeLabels() const
{
    QStringList labels;
    if (!m_book || m_book->links.size() <= 1)
        return labels;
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
    if (m_book->links.size() <= 1)
        return QString::number(m_book->pageNumber) + QLatin1Char(' ') + language->t(QStringLiteral("لاپەڕە"));
    return QString::number(m_book->links.size()) + QLatin1Char(' ') + language->t(QStringLiteral("بەرگ"));
}

QString BookPageModel::sizeIcon() const
{
    return m_book && m_book->links.size() > 1 ? QStringLiteral("books.png") : QStringLiteral("page.png");
}

QString BookPageModel::formatDate(const QDateTime &time)
{
    if (!time.isValid())
        return {};
    const QDate date = time.date();
    return QStringLiteral("%1/%2/%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString BookPageModel::dateText() const
{
    return m_book ? formatDate(m_book->createdAt) : QString();
}

QString BookPageModel::languageText() const
{
    return m_book ? languageProvider()->t(m_book->language) : QString();
}

QString BookPageModel::linkFor(const QString &site, const QString &deepLinkName)
{
    if (deepLinkName.isEmpty())
        return {};
    QString base = site;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/ktebakan/") + QString::fromLatin1(QUrl::toPercentEncoding(deepLinkName));
}

QString BookPageModel::webLink() const
{
    if (!m_book || !m_book->deepLinkName)
        return {};
    return linkFor(AppConfig::siteUrl().toString(QUrl::FullyEncoded), *m_book->deepLinkName);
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
    checkSelected();
}

QCoro::Task<> BookPageModel::checkSelected()
{
    if (!m_book)
        co_return;
    const quint64 question = ++m_checks;
    const int volume = m_selected;
    const qint64 id = m_book->id;
    const QPointer<BookPageModel> alive(this);
    bool answer = false;
    try {
        answer = co_await databaseProvider()->checkBook(id, volume);
    } catch (const std::exception &error) {
        qCDebug(lcBookPage) << "checkBook failed:" << error.what();
    }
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
    const qint64 id = m_book->id;
    const int volume = m_selected;
    const QPointer<BookPageModel> alive(this);
    MyBookPtr record;
    try {
        for (const MyBookPtr &r : co_await databaseProvider()->getBooks()) {
            if (r->bookId == id && r->volume == volume) {
                record = r;
                break;
            }
        }
    } catch (const std::exception &error) {
        qCDebug(lcBookPage) << "the library could not be read:" << error.what();
    }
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
    if (PlatformShare::shareText(link, name()) == PlatformShare::Outcome::Clipboard)
        Q_EMIT message(languageProvider()->t(QStringLiteral("لینکەکە کۆپی کرا")));
}
