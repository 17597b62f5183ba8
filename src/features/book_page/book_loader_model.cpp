/*
 * Turns a link path into a book with its section, once per object. start() runs getBook() without
 * waiting for it; the outcome comes back through signals. Request errors are only logged and end
 * in notFound(), and if the object is deleted during a wait, no signal is sent at all.
 */
#include "features/book_page/book_loader_model.h"

#include "core/json/json_read.h"
#include "core/network/api_client.h"
#include "core/network/app_config.h"
#include "features/books/book_records.h"
#include "features/sections/section_providers.h"

#include <QLoggingCategory>
#include <QPointer>

// Defined in book_page_model.cpp, so the two files must be linked together.
Q_DECLARE_LOGGING_CATEGORY(lcBookPage)

BookLoaderModel::BookLoaderModel(QObject *parent) : QObject(parent)
{
}

BookLoaderModel::~BookLoaderModel() = default;

QString BookLoaderModel::nameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

void BookLoaderModel::setPath(const QString &path)
{
    // The path is fixed once the load has begun, because getBook() has already taken the name from
    // it.
    if (m_started || path == m_path)
        return;
    m_path = path;
    Q_EMIT pathChanged();
}

void BookLoaderModel::start()
{
    getBook();
}

QCoro::Task<> BookLoaderModel::getBook()
{
    if (m_started)
        co_return;
    // Set before the first wait and never cleared, so a second start() does nothing, even after a
    // failure.
    m_started = true;
    m_working = true;
    Q_EMIT workingChanged();
    // A client of its own: the page's request ends with the page.
    m_client = new ApiClient(AppConfig::apiBase(), this);
    const QPointer<BookLoaderModel> alive(this);
    const QString name = nameOf(m_path);
    BookEntityPtr book;
    const QString endpoint = QStringLiteral("findBookByLink");
    const FormFields fields{{QStringLiteral("deepLinkName"), name}};
    // A status other than 200, a failed request or an unreadable body leaves `book` null, which
    // leads to notFound() below.
    try {
        QCoro::Task<ApiResponse> asking = m_client->post(endpoint, fields);
        const ApiResponse response = co_await std::move(asking);
        if (response.status == 200)
            book = BookModelToEntity::toEntity(
                BookModel::fromJson(JsonRead::parseObject(response.body.toUtf8(), "findBookByLink")));
        else
            qCDebug(lcBookPage) << "book" << name << "status" << response.status;
    } catch (const std::exception &error) {
        qCDebug(lcBookPage) << "book" << name << "failed:" << error.what();
    }
    if (!alive)
        co_return;

    std::optional<SectionEntity> section;
    if (book) {
        // A link that started the program comes before the sections: their one load decides.
        SectionNotifier *sections = sectionNotifierProvider();
        // The status is read again after each wait, since being woken does not prove that loading
        // is over.
        while (sections->status() == SectionNotifier::Status::Loading) {
            co_await sections->untilLoaded();
            if (!alive)
                co_return;
        }
        section = findSection(book->sectionId);
        if (!section)
            qCDebug(lcBookPage) << "book" << name << "has no loaded section" << book->sectionId;
    }
    // Cleared before the outcome is told, so a handler of found() or notFound() sees the model at
    // rest.
    m_working = false;
    Q_EMIT workingChanged();
    if (book && section)
        Q_EMIT found(QVariant::fromValue(book), section->id, section->name);
    else
        Q_EMIT notFound();
}
