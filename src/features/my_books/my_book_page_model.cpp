/*
 * Turns the notifier's state into what the page binds to: a list model of cards, the view to show,
 * the filter flags and the texts of a card. State flows one way: a user action calls the notifier,
 * whose changed() leads to follow(), which picks the view and lets show() bring the rows in line
 * with the new list. Actions that wait run as coroutines behind plain methods, and m_busy keeps a
 * second toggle or delete off a record while one is under way.
 */
#include "features/my_books/my_book_page_model.h"

#include "core/network/app_config.h"
#include "core/network/web_address.h"
#include "core/services/display_date.h"
#include "core/services/language.h"
#include "core/services/platform_share.h"
#include "features/my_books/my_book_notifier.h"
#include "features/my_books/my_book_providers.h"

#include <QGuiApplication>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace {
const QString kLibraryName = QStringLiteral("کتێبخانەی تۆڤرێل");

// The roles whose text follows the language (the card's labelled lines and what a screen reader
// says of it), told to the views when the language changes.
const QList<QByteArray> kWorded{"authorLine", "sectionLine", "spokenName", "readText"};

QString authorLine(const LanguageController *lang, const MyBookEntity &book)
{
    return MyBookPageModel::labelled(lang->t(QStringLiteral("نووسەر")), book.authorName, lang->isRtl());
}

QString sectionLine(const LanguageController *lang, const MyBookEntity &book)
{
    return MyBookPageModel::labelled(lang->t(QStringLiteral("بابەت")), book.sectionName, lang->isRtl());
}

// The getters keep lang as a plain pointer, so the controller must outlive the list. Each text is
// made in the language current when the view asks, which is why a language change has to be
// announced for these roles.
QList<MyBookPageModel::BookList::Role> roles(const LanguageController *lang)
{
    using B = const MyBookPtr &;
    return {
        {"recordId", [](B b) { return QVariant(b->id); }},
        {"name", [](B b) { return QVariant(b->name); }},
        {"authorName", [](B b) { return QVariant(b->authorName); }},
        {"sectionName", [](B b) { return QVariant(b->sectionName); }},
        {"volumeText", [](B b) { return QVariant(MyBookPageModel::volumeText(*b)); }},
        {"coverUrl", [](B b) { return QVariant(b->imageUrl.isEmpty() ? QUrl() : QUrl::fromLocalFile(b->imageUrl)); }},
        {"isRead", [](B b) { return QVariant(b->isRead == 1); }},
        {"description", [](B b) { return QVariant(b->description); }},
        {"isVolume", [](B b) { return QVariant(b->isVolume == 1); }},
        {"volumeNumber", [](B b) { return QVariant(b->volume + 1); }},
        {"pageNumber", [](B b) { return QVariant(b->pageNumber); }},
        {"publishDate", [](B b) { return QVariant(MyBookPageModel::publishDate(b->createdAt)); }},
        {"language", [](B b) { return QVariant(b->language); }},
        {"bookType", [](B b) { return QVariant(b->bookType); }},
        {"filePath", [](B b) { return QVariant(b->filePath); }},
        // The card's lines and its spoken text, made here once per row shown rather than by
        // script in every card a keystroke rebinds.
        {"authorLine", [lang](B b) { return QVariant(authorLine(lang, *b)); }},
        {"sectionLine", [lang](B b) { return QVariant(sectionLine(lang, *b)); }},
        {"spokenName",
         [lang](B b) {
             QStringList parts{b->name, authorLine(lang, *b), MyBookPageModel::volumeText(*b), sectionLine(lang, *b)};
             // A null QString compares equal to an empty one, so this drops each empty part and no
             // stray comma is left in the spoken text.
             parts.removeAll(QString());
             return QVariant(parts.join(QStringLiteral(", ")));
         }},
        {"readText",
         [lang](B b) { return QVariant(b->isRead == 1 ? lang->t(QStringLiteral("خوێندراوەکان")) : QString()); }},
    };
}
} // namespace

MyBookPageModel::MyBookPageModel(QObject *parent) : MyBookPageModel(myBookNotifierProvider(), parent)
{
}

MyBookPageModel::MyBookPageModel(MyBookNotifier *notifier, QObject *parent)
    : QObject(parent), m_notifier(notifier), m_books(new BookList(roles(languageProvider()), this))
{
    connect(languageProvider(), &LanguageController::changed, this, [this] {
        // With no rows, count() - 1 would be -1 and there would be no valid last index to report.
        if (m_books->isEmpty())
            return;
        // Role numbers are looked up by name, so kWorded must use the same spelling as the entries
        // in roles(); a name that differs would be left out of the update without an error.
        QList<int> worded;
        const QHash<int, QByteArray> names = m_books->roleNames();
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            if (kWorded.contains(it.value()))
                worded.append(it.key());
        }
        Q_EMIT m_books->dataChanged(m_books->index(0), m_books->index(m_books->count() - 1), worded);
    });
    // Connected before ensureLoaded(), so a load that ends at once is not missed. The follow() at
    // the end covers a notifier that was loaded earlier and has no signal left to send.
    connect(m_notifier, &MyBookNotifier::changed, this, &MyBookPageModel::follow);
    // A record changed in place is the same record for the list: its row is told here.
    connect(m_notifier, &MyBookNotifier::recordChanged, this, [this](int recordId) {
        m_books->refreshWhere([recordId](const MyBookPtr &book) { return book->id == recordId; });
    });
    connect(m_notifier, &MyBookNotifier::filterChanged, this, &MyBookPageModel::filterChanged);
    m_notifier->ensureLoaded();
    follow();
}

void MyBookPageModel::follow()
{
    // While the status is Loading the rows are left as they are; only Data and Error touch them.
    View view = View::Loading;
    switch (m_notifier->status()) {
    case MyBookNotifier::Status::Loading:
        break;
    case MyBookNotifier::Status::Data:
        view = View::Cards;
        show(m_notifier->books());
        break;
    case MyBookNotifier::Status::Error:
        view = View::Error;
        m_books->clear();
        break;
    }
    // The rows and the loading flag are settled before viewChanged, so a view that switches on the
    // signal finds the list ready.
    m_books->setLoading(view == View::Loading);
    if (view != m_view) {
        m_view = view;
        Q_EMIT viewChanged();
    }
}

// Every list the state holder publishes is part of the library in its stored order, newest
// first, where ids fall (a new record takes the first one's id plus one). So the rows the shown
// list and the new one share are found by walking both side by side, comparing ids: those rows
// keep their cards (and the reader's place in the list), the others are removed or inserted in
// runs. When the ids do not fall, or the lists share too little, the rows are refilled in place.
void MyBookPageModel::show(const QList<MyBookPtr> &books)
{
    enum class Kind { Keep, Remove, Insert };
    struct Step {
        Kind kind;
        qsizetype from; // index in `books` (Keep, Insert)
        qsizetype count;
    };
    const QList<MyBookPtr> &shown = m_books->items();
    QList<Step> steps;
    // Each step becomes one call on the list, so a walk that needs more than 200 of them is given
    // up for a single refill.
    constexpr qsizetype kMostSteps = 200;
    const auto add = [&](Kind kind, qsizetype from, qsizetype count) {
        // Neighbouring steps of one kind are joined: new ids 9, 8, 7 ahead of a shown 6 make one
        // Insert with a count of 3.
        if (!steps.isEmpty() && steps.last().kind == kind)
            steps.last().count += count;
        else
            steps.append({kind, from, count});
    };
    qsizetype i = 0;
    qsizetype j = 0;
    // Ids are int, so this 64-bit start value is above each of them and the first pair passes the
    // falling test.
    qint64 lastShown = std::numeric_limits<qint64>::max();
    qint64 lastNew = lastShown;
    bool falling = true;
    // Shown ids 5, 3, 1 against new ids 5, 4, 1 give Keep 5, Insert 4, Remove 3, Keep 1. Nothing
    // is changed in the list during the walk, since shown refers to its own items.
    while (falling && steps.size() <= kMostSteps) {
        if (i == shown.size()) {
            if (j < books.size())
                add(Kind::Insert, j, books.size() - j);
            break;
        }
        if (j == books.size()) {
            add(Kind::Remove, i, shown.size() - i);
            break;
        }
        const int shownId = shown[i]->id;
        const int newId = books[j]->id;
        // The test is strict, so an id that appears twice in a row also counts as not falling and
        // leads to a refill.
        falling = shownId < lastShown && newId < lastNew;
        if (shownId == newId) {
            add(Kind::Keep, j, 1);
            lastShown = shownId;
            lastNew = newId;
            ++i;
            ++j;
        } else if (shownId > newId) { // not in the new list, whose ids from here on are lower
            add(Kind::Remove, i, 1);
            lastShown = shownId;
            ++i;
        } else {
            add(Kind::Insert, j, 1);
            lastNew = newId;
            ++j;
        }
    }
    if (!falling || steps.size() > kMostSteps) {
        m_books->refill(books);
        return;
    }
    // row is a position in the list as changed so far. Remove does not advance it, because the
    // rows below move up into the gap.
    int row = 0;
    for (const Step &step : std::as_const(steps)) {
        switch (step.kind) {
        case Kind::Keep:
            // A kept row still takes the record from the new list, as the same id may now carry
            // other contents.
            m_books->setItems(row, books.mid(step.from, step.count));
            row += int(step.count);
            break;
        case Kind::Remove:
            m_books->removeRows(row, int(step.count));
            break;
        case Kind::Insert:
            m_books->insertAt(row, books.mid(step.from, step.count));
            row += int(step.count);
            break;
        }
    }
}

void MyBookPageModel::setWindowWidth(qreal width)
{
    if (qFuzzyCompare(width, m_width))
        return;
    m_width = width;
    Q_EMIT windowWidthChanged();
}

qreal MyBookPageModel::searchRowWidthFor(qreal width)
{
    // At 510 the search row takes half, 255; at 509 it takes the full 509. The cards start to flow
    // at the same width, so the two limits belong together.
    return width >= 510 ? width / 2 : width;
}

bool MyBookPageModel::cardsFlowFor(qreal width)
{
    return width >= 510;
}

qreal MyBookPageModel::cardWidthFor(qreal width)
{
    return width >= 650 ? 300 : 0;
}

QString MyBookPageModel::searchText() const
{
    return m_notifier->filter().key;
}

bool MyBookPageModel::isBadini() const
{
    return m_notifier->filter().isBadini;
}
bool MyBookPageModel::isKteb() const
{
    return m_notifier->filter().isKteb;
}
bool MyBookPageModel::isNamilka() const
{
    return m_notifier->filter().isNamilka;
}
bool MyBookPageModel::isRead() const
{
    return m_notifier->filter().isRead;
}
bool MyBookPageModel::isUnRead() const
{
    return m_notifier->filter().isUnRead;
}

QString MyBookPageModel::volumeText(const MyBookEntity &book)
{
    // Volumes are stored counting from 0, so volume 0 is shown as number 1. A book that is not a
    // volume shows its page count instead.
    if (book.isVolume == 1)
        return QStringLiteral("بەرگی ") + QString::number(book.volume + 1);
    return QString::number(book.pageNumber) + QStringLiteral(" لاپەڕە");
}

QString MyBookPageModel::labelled(const QString &label, const QString &value, bool rtl)
{
    // The invisible direction mark (U+200F right-to-left, U+200E left-to-right) ties the colon to
    // the label's direction, even when the value is in a script that runs the other way.
    return label + QLatin1Char(':') + (rtl ? QChar(0x200F) : QChar(0x200E)) + QLatin1Char(' ') + value;
}

QString MyBookPageModel::publishDate(const QDateTime &time)
{
    return DisplayDate::dayText(time);
}

QString MyBookPageModel::shareText(const MyBookEntity &book, const QUrl &site)
{
    QString text = book.name + QStringLiteral("\n\n");
    // A missing link name and an empty one are treated alike: the text is then just the name, a
    // blank line and the library's name.
    if (book.deepLinkName && !book.deepLinkName->isEmpty())
        text += WebAddress::siteLink(site, {QStringLiteral("ktebakan"), *book.deepLinkName}) + QStringLiteral("\n\n");
    return text + kLibraryName;
}

MyBookPtr MyBookPageModel::recordById(int recordId) const
{
    const QList<MyBookPtr> &items = m_books->items();
    // Only the rows now shown are searched, so a record hidden by the filter gives null.
    const auto found =
        std::find_if(items.cbegin(), items.cend(), [&](const MyBookPtr &b) { return b->id == recordId; });
    return found == items.cend() ? nullptr : *found;
}

void MyBookPageModel::search(const QString &text)
{
    runSearch(text);
}

QCoro::Task<> MyBookPageModel::runSearch(QString text)
{
    // The key has to be in the notifier's filter before bookFilter runs, because that call takes
    // flags only. Passing default params clears the boxes, so a search covers the whole library.
    m_notifier->filter().key = text;
    QCoro::Task<> reading = m_notifier->bookFilter(MyBooksFilterParams{});
    co_await std::move(reading);
}

void MyBookPageModel::setFilterFlag(FilterFlag flag, bool on)
{
    MyBooksFilterParams changed = m_notifier->filter();
    // The search text is not lost by this: bookFilter takes over the flags of this copy and keeps
    // the notifier's own key.
    changed.key.clear();
    switch (flag) {
    case FilterFlag::Badini:
        changed.isBadini = on;
        break;
    case FilterFlag::Kteb:
        changed.isKteb = on;
        break;
    case FilterFlag::Namilka:
        changed.isNamilka = on;
        break;
    case FilterFlag::Read:
        changed.isRead = on;
        break;
    case FilterFlag::UnRead:
        changed.isUnRead = on;
        break;
    }
    m_notifier->bookFilter(changed); // not awaited: the boxes show the new flags at once
}

QString MyBookPageModel::shareBook(int recordId)
{
    const MyBookPtr book = recordById(recordId);
    if (!book)
        return {};
    // The returned text is a message for the user. It is empty when the system's share sheet
    // opened, and also when the record is not among the rows.
    switch (PlatformShare::shareFile(book->filePath, shareText(*book, AppConfig::siteUrl()),
                                     QGuiApplication::focusWindow())) {
    case PlatformShare::Outcome::SystemSheet:
        return {};
    case PlatformShare::Outcome::Clipboard:
        return languageProvider()->t(QStringLiteral("فایلەکە کۆپی کرا و لە فۆڵدەرەکەیدا پیشان درا"));
    case PlatformShare::Outcome::Failed:
        break;
    }
    return languageProvider()->t(QStringLiteral("کێشەیەک ڕوویدا"));
}

void MyBookPageModel::toggleRead(int recordId)
{
    runToggle(recordId);
}

QCoro::Task<> MyBookPageModel::runToggle(int recordId)
{
    const MyBookPtr book = recordById(recordId);
    // A second tap while the first is still being stored is ignored; otherwise it would flip the
    // mark back in the middle of the write.
    if (!book || m_busy.contains(recordId))
        co_return;
    m_busy.insert(recordId);
    // This is the very record the list shows, so the card changes before the store has answered.
    // Any value other than 1 counts as unread and becomes 1.
    book->isRead = book->isRead == 1 ? 0 : 1;
    m_books->refreshWhere([&](const MyBookPtr &item) { return item == book; });
    const QPointer<MyBookPageModel> alive(this);
    QCoro::Task<> storing = m_notifier->updateBook(book);
    co_await std::move(storing);
    // The page may be closed during the wait; from here on members are used, so a destroyed model
    // has to leave first.
    if (!alive)
        co_return;
    // The id is released before the signal, so a slot that toggles the record again is not turned
    // away.
    m_busy.remove(recordId);
    Q_EMIT readToggled(recordId);
}

void MyBookPageModel::deleteBook(int recordId)
{
    runDelete(recordId);
}

QCoro::Task<> MyBookPageModel::runDelete(int recordId)
{
    // The set is shared with runToggle, so a volume is not deleted while its read mark is being
    // stored, nor the other way round.
    if (m_busy.contains(recordId))
        co_return;
    m_busy.insert(recordId);
    const QPointer<MyBookPageModel> alive(this);
    QCoro::Task<bool> deleting = m_notifier->deleteVolume(recordId);
    const bool removed = co_await std::move(deleting);
    if (!alive)
        co_return;
    m_busy.remove(recordId);
    // deleteVolume has finished its own refresh by now, so the signal comes after the attempt to
    // publish the shorter list.
    Q_EMIT deleteFinished(removed);
}
