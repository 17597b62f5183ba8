/*
 * Runs a PDF reading session over a library record: the file, the remembered page, bookmarks, zoom
 * and text search. open() starts load(), which fetches the record and hands the file to the
 * renderer; the renderer's signals lead back to opened() or engineFailed(), and setStatus()
 * announces the result. Scale, row count and hit count are computed on reading, so most setters
 * just change a field and emit a signal. Library writes are coroutines that can outlive the
 * object, hence the QPointers. Outside Ready there are no rows and no page is remembered.
 */
#include "features/reader/reader_page_model.h"

#include "core/services/display_date.h"
#include "core/services/language.h"
#include "core/services/platform_share.h"
#include "core/services/preferences_store.h"
#include "core/services/stored_switch.h"
#include "features/my_books/my_book_providers.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {
// Room around and between the pages, in pixels.
constexpr qreal kMargin = 12;
// Points to pixels at the natural size (96 dpi screen, 72 points per inch).
constexpr qreal kNaturalScale = 96.0 / 72.0;
// Steps multiply: from 100 % one step in gives 125 %, two give about 156 %, and a step out divides
// by the same factor.
constexpr qreal kZoomStep = 1.25;
// The limits are in pixels per point, not percent: 0.1 is about 7.5 % of the natural size and 8 is
// 600 %.
constexpr qreal kLeastScale = 0.1;
constexpr qreal kMostScale = 8;

QList<ReaderPageModel::BookmarkList::Role> bookmarkRoles()
{
    using B = const ReaderBookmarkModel &;
    return {
        {"bookmarkPage", [](B b) { return QVariant(b.page); }},
        {"pageNumber", [](B b) { return QVariant(b.page + 1); }},
        {"note", [](B b) { return QVariant(b.note); }},
        {"createdText", [](B b) { return QVariant(DisplayDate::dayText(b.createdAt)); }},
    };
}
} // namespace

ReaderPageModel::ReaderPageModel(QObject *parent) : ReaderPageModel(myBookNotifierProvider(), parent)
{
}

ReaderPageModel::ReaderPageModel(MyBookNotifier *library, QObject *parent)
    : QObject(parent), m_library(library), m_bookmarks(new BookmarkList(bookmarkRoles(), this))
{
    // setShownPage() starts the timer only when it is idle and does not restart it, so steady
    // scrolling cannot keep postponing the write.
    m_pageTimer.setSingleShot(true);
    m_pageTimer.setInterval(1000);
    connect(&m_pageTimer, &QTimer::timeout, this, &ReaderPageModel::storePage);
    connect(secPdfDarkProvider(), &ValueProvider::valueChanged, this, &ReaderPageModel::nightChanged);
    connect(&m_renderer, &ReaderRenderer::opened, this, &ReaderPageModel::opened);
    connect(&m_renderer, &ReaderRenderer::failed, this, &ReaderPageModel::engineFailed);
    connect(&m_renderer, &ReaderRenderer::sizesChanged, this, &ReaderPageModel::layoutChanged);
    connect(&m_renderer, &ReaderRenderer::hitsChanged, this, &ReaderPageModel::searchMoved);
    // failText() and hitText() translate when they are read, so a language change only has to make
    // QML read them again.
    connect(languageProvider(), &LanguageController::changed, this, [this] {
        Q_EMIT statusChanged();
        Q_EMIT searchChanged();
    });
}

ReaderPageModel::~ReaderPageModel()
{
    flush();
}

void ReaderPageModel::setRecordId(int id)
{
    if (id == m_recordId)
        return;
    m_recordId = id;
    Q_EMIT sourceChanged();
}

void ReaderPageModel::setFilePath(const QString &path)
{
    if (path == m_filePath)
        return;
    m_filePath = path;
    Q_EMIT sourceChanged();
}

QString ReaderPageModel::fileName() const
{
    return QFileInfo(m_filePath).fileName();
}

// Empty while m_error is None, which is also the case after deleting a volume that had opened
// well, although the status is then Failed.
QString ReaderPageModel::failText() const
{
    const LanguageController *language = languageProvider();
    switch (m_error) {
    case ReaderRenderer::OpenError::None:
        return {};
    case ReaderRenderer::OpenError::Missing:
        return language->t(QStringLiteral("فایلەکە نەدۆزرایەوە"));
    case ReaderRenderer::OpenError::NotPdf:
    case ReaderRenderer::OpenError::Damaged:
        return language->t(QStringLiteral("ئەم فایلە PDF نیە یان تێکچووە"));
    case ReaderRenderer::OpenError::Password:
        return language->t(QStringLiteral("ئەم فایلە بە وشەی نهێنی پارێزراوە"));
    }
    return {};
}

bool ReaderPageModel::night() const
{
    return secPdfDarkProvider()->isOn();
}

void ReaderPageModel::setNight(bool on)
{
    if (on == night())
        return;
    secPdfDarkProvider()->store(*preferencesProvider(), on);
}

void ReaderPageModel::open()
{
    // Must come before the status turns to Loading: storePage() writes only while the volume is
    // Ready.
    flush();
    // Marks the loads of earlier calls as outdated. If open() is called twice, the first load()
    // holds 1, finds 2 here when it resumes, and ends without touching the new volume.
    const quint64 generation = ++m_generation;
    m_error = ReaderRenderer::OpenError::None;
    // Nothing of a volume opened before may arrive now.
    m_renderer.close();
    m_record = nullptr;
    setStatus(Status::Loading);
    // A QCoro task starts at once and runs to its first real wait; nothing awaits this one, so
    // load() has to check for itself whether it is still wanted.
    load(generation);
}

QCoro::Task<> ReaderPageModel::load(quint64 generation)
{
    const QPointer<ReaderPageModel> alive(this);
    MyBookPtr record;
    // Without a library the record stays null and the file is opened all the same, with its title
    // taken from the file name.
    if (m_library) {
        QCoro::Task<MyBookPtr> reading = m_library->record(m_recordId);
        record = co_await std::move(reading);
    }
    // The object may be gone after the wait, so `alive` has to be tested before the member
    // m_generation is read.
    if (!alive || generation != m_generation)
        co_return;

    // Only the last suffix is dropped from the file name: "a.b.pdf" gives "a.b".
    m_title = record && !record->name.isEmpty() ? record->name : QFileInfo(m_filePath).completeBaseName();
    m_rtl = record ? readerVolumeIsRtl(record->language) : true;
    Q_EMIT titleChanged();

    // Kept for opened(), which needs the page and bookmarks once the page count is known; it has
    // to be set before the renderer is asked to open.
    m_record = record;
    m_renderer.open(m_filePath);
}

void ReaderPageModel::opened(ReaderRenderer::OpenError error)
{
    // Takes the record out of the member, so it is used for this opening only, whether that
    // succeeds or fails.
    const MyBookPtr record = std::exchange(m_record, nullptr);
    if (error != ReaderRenderer::OpenError::None)
        return fail(error);
    // The search text outlives a reopening but the renderer's results do not, so the search is
    // asked for again.
    if (!m_searchText.isEmpty())
        m_renderer.search(m_searchText);

    // A remembered page outside the file falls back to the first: 40 in a volume of 30 pages
    // starts at 0.
    const int last = record ? record->lastPage : 0;
    m_startPage = last >= 0 && last < pageCount() ? last : 0;
    m_currentPage = m_startPage;
    // Holds what the record says, even when that page is out of range, so that storePage()
    // compares with the stored value and not with the fallback page.
    m_storedPage = record ? record->lastPage : -1;

    // No record counts as an empty, readable list. Text that cannot be parsed also shows no
    // bookmarks, but clears m_bookmarksReadable, which keeps removeBookmark() from overwriting it.
    const std::optional<QList<ReaderBookmarkModel>> bookmarks =
        ReaderBookmarks::parse(record ? record->bookmarks : QStringLiteral("[]"));
    m_bookmarksReadable = bookmarks.has_value();
    showBookmarks(bookmarks.value_or(QList<ReaderBookmarkModel>{}));

    Q_EMIT layoutChanged();
    Q_EMIT currentPageChanged();
    setStatus(Status::Ready);
}

void ReaderPageModel::engineFailed()
{
    // Saves the waiting page while the status is still Ready; after fail() storePage() would
    // refuse it.
    flush();
    fail(ReaderRenderer::OpenError::Damaged);
}

void ReaderPageModel::fail(ReaderRenderer::OpenError error)
{
    m_error = error;
    m_renderer.close();
    // The hits belonged to the closed volume. The search text stays, and opened() searches for it
    // again if the volume is reopened.
    m_hitPages.clear();
    m_hitIndex = -1;
    Q_EMIT searchChanged();
    Q_EMIT layoutChanged();
    setStatus(Status::Failed);
}

void ReaderPageModel::setStatus(Status status)
{
    // There is no test for an equal status: pageCount and startPage are announced by statusChanged
    // too and may differ under the same status.
    m_status = status;
    // The rows first: the page lays them out when the status says the volume is ready.
    rowsMayHaveChanged();
    Q_EMIT statusChanged();
}

void ReaderPageModel::rowsMayHaveChanged()
{
    const int rows = rowCount();
    // One page gives one row in both layouts, (1 + 1) / 2 = 1, so switching then does not make the
    // view rebuild. Reopening does, because the count drops to 0 while loading.
    if (rows == m_shownRows)
        return;
    m_shownRows = rows;
    Q_EMIT rowCountChanged();
}

// ---- pages and zoom ----

QSizeF ReaderPageModel::largestPage() const
{
    const QSizeF largest = m_renderer.largestPage();
    return largest.isEmpty() ? QSizeF(595, 842) : largest;
}

// Computes pixels per point from the largest page, so one scale serves the whole volume and no
// page is wider than its place.
qreal ReaderPageModel::scale() const
{
    const QSizeF largest = largestPage();
    const qreal rowWidth = m_sideBySide ? 2 * largest.width() : largest.width();
    // Two pages need a margin on the left, between them and on the right. A 595 point page in a
    // view 619 wide gets (619 - 24) / 595 = 1; a pair needs 1190 + 36 = 1226 for the same scale.
    const qreal gaps = m_sideBySide ? 3 * kMargin : 2 * kMargin;
    // Until the view has reported a usable width, the natural scale is used, which also avoids a
    // zero or negative result.
    const qreal fitWidth = m_viewWidth > gaps ? (m_viewWidth - gaps) / rowWidth : kNaturalScale;
    qreal chosen = m_customScale;
    switch (m_zoomMode) {
    case ZoomMode::FitWidth:
        chosen = fitWidth;
        break;
    case ZoomMode::FitPage: {
        const qreal fitHeight = m_viewHeight > 2 * kMargin ? (m_viewHeight - 2 * kMargin) / largest.height() : fitWidth;
        // The smaller scale wins, so the page fits in both directions.
        chosen = std::min(fitWidth, fitHeight);
        break;
    }
    case ZoomMode::Custom:
        break;
    }
    // Fitted scales are limited too, so in a very small view a page can still be larger than the
    // view.
    return std::clamp(chosen, kLeastScale, kMostScale);
}

int ReaderPageModel::zoomPercent() const
{
    // A scale of 1 is 75 %, because the natural size has 4/3 pixels per point.
    return qRound(scale() / kNaturalScale * 100);
}

qreal ReaderPageModel::contentWidth() const
{
    const QSizeF largest = largestPage();
    const qreal rowWidth =
        m_sideBySide ? 2 * largest.width() * scale() + 3 * kMargin : largest.width() * scale() + 2 * kMargin;
    // At least the view's width; it is larger only when the pages at this scale and their margins
    // do not fit, and the view then has to scroll sideways.
    return std::max(m_viewWidth, rowWidth);
}

int ReaderPageModel::rowCount() const
{
    if (m_status != Status::Ready)
        return 0;
    // Rounds up, so an odd last page gets a row of its own: 5 pages make 3 rows.
    return m_sideBySide ? (pageCount() + 1) / 2 : pageCount();
}

QSizeF ReaderPageModel::pageSizeOnScreen(int page) const
{
    const QSizeF points = m_renderer.pageSize(page);
    if (points.isEmpty())
        return {};
    const qreal s = scale();
    // Rounded down to whole pixels, so a page does not exceed the width reckoned for its row: 595
    // points at 1.25 are 743.75, drawn as 743.
    return QSizeF(std::floor(points.width() * s), std::floor(points.height() * s));
}

QList<int> ReaderPageModel::pagesOfRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    if (!m_sideBySide)
        return {row};
    // With 5 pages, row 1 holds pages 2 and 3, and row 2 holds page 4 alone.
    QList<int> pages{2 * row};
    if (2 * row + 1 < pageCount())
        pages.append(2 * row + 1);
    return pages;
}

int ReaderPageModel::pageOfRow(int row, int slot) const
{
    if (row < 0 || row >= rowCount() || slot < 0 || slot > 1)
        return -1;
    if (!m_sideBySide)
        return slot == 0 ? row : -1;
    // With 5 pages, row 2 slot 1 would be page 5, which does not exist, so the slot is reported
    // empty.
    const int page = 2 * row + slot;
    return page < pageCount() ? page : -1;
}

int ReaderPageModel::rowOfPage(int page) const
{
    // Out of range pages go to the nearest valid one. The inner max keeps the upper bound from
    // being -1 with no pages, which std::clamp does not allow.
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    return m_sideBySide ? page / 2 : page;
}

void ReaderPageModel::setSideBySide(bool on)
{
    if (on == m_sideBySide)
        return;
    m_sideBySide = on;
    Q_EMIT sideBySideChanged();
    rowsMayHaveChanged();
    Q_EMIT layoutChanged();
}

void ReaderPageModel::setViewWidth(qreal width)
{
    // Ignores differences of mere rounding. Against the initial 0 only 0 itself compares equal, so
    // the first real width gets through.
    if (qFuzzyCompare(width, m_viewWidth))
        return;
    m_viewWidth = width;
    Q_EMIT layoutChanged();
}

void ReaderPageModel::setViewHeight(qreal height)
{
    if (qFuzzyCompare(height, m_viewHeight))
        return;
    m_viewHeight = height;
    Q_EMIT layoutChanged();
}

void ReaderPageModel::setZoom(ZoomMode mode, qreal value)
{
    m_zoomMode = mode;
    // Kept within the limits here as well, so the stored value is one that scale() returns
    // unchanged in Custom mode.
    m_customScale = std::clamp(value, kLeastScale, kMostScale);
    Q_EMIT layoutChanged();
}

void ReaderPageModel::fitWidth()
{
    setZoom(ZoomMode::FitWidth, scale());
}

void ReaderPageModel::fitPage()
{
    setZoom(ZoomMode::FitPage, scale());
}

void ReaderPageModel::zoomIn()
{
    // scale() is evaluated before the mode changes, so zooming out of a fitted mode goes on from
    // the size on screen and does not jump to an older custom scale.
    setZoom(ZoomMode::Custom, scale() * kZoomStep);
}

void ReaderPageModel::zoomOut()
{
    setZoom(ZoomMode::Custom, scale() / kZoomStep);
}

void ReaderPageModel::zoomByWheel(int angleDelta)
{
    if (angleDelta == 0)
        return;
    // The power makes partial notches add up: 120 multiplies by 1.25, 60 by about 1.118, so two of
    // 60 equal one of 120, and -120 undoes 120. Dividing by 120.0 keeps the fraction.
    setZoom(ZoomMode::Custom, scale() * std::pow(kZoomStep, angleDelta / 120.0));
}

QString ReaderPageModel::pageText() const
{
    if (m_status != Status::Ready)
        return {};
    return QStringLiteral("%1 / %2").arg(m_currentPage + 1).arg(pageCount());
}

int ReaderPageModel::pageFromText(const QString &text) const
{
    // Digits of any script: ١٢ and ۱۲ are 12 too.
    QString digits;
    for (const QChar c : text.trimmed()) {
        // Signs, points and spaces inside the text have no digit value, so "-3" and "1 2" are
        // refused.
        if (c.digitValue() < 0)
            return -1;
        // Rebuilt from ASCII digits for toInt().
        digits.append(QChar(u'0' + c.digitValue()));
    }
    bool ok = false;
    const int number = digits.toInt(&ok);
    // toInt() also fails on empty text and on numbers too large for an int, so both end as -1.
    if (!ok || number < 1 || number > pageCount())
        return -1;
    return number - 1;
}

// ---- the remembered page ----

void ReaderPageModel::setShownPage(int page)
{
    // Calls made while the volume is loading or closed are dropped, so a view that resets itself
    // then cannot replace the remembered page.
    if (m_status != Status::Ready || page < 0 || page >= pageCount() || page == m_currentPage)
        return;
    m_currentPage = page;
    Q_EMIT currentPageChanged();
    // currentBookmarked depends on the page shown but is announced by this signal.
    Q_EMIT bookmarksChanged();
    // At most one write a second: the page shown when the second is over is written.
    if (!m_pageTimer.isActive())
        m_pageTimer.start();
}

void ReaderPageModel::storePage()
{
    // flush() gets here before the time is up, and the pending timeout would be needless.
    m_pageTimer.stop();
    if (m_status != Status::Ready || m_recordId < 0 || m_currentPage == m_storedPage)
        return;
    const int page = m_currentPage;
    // Set before the write has finished, so the same page is not sent again while it runs.
    m_storedPage = page;
    // The coroutine below gets everything as parameters and captures nothing: parameters are
    // copied into its frame, while captures would vanish with the temporary lambda at the end of
    // the statement.
    const QPointer<ReaderPageModel> alive(this);
    // The page is stored even when the reader closes meanwhile (the destructor flushes).
    [](QPointer<MyBookNotifier> library, int recordId, int page, QPointer<ReaderPageModel> alive) -> QCoro::Task<> {
        if (!library)
            co_return;
        QCoro::Task<bool> storing = library->storeLastPage(recordId, page);
        const bool ok = co_await std::move(storing);
        if (alive && ok)
            Q_EMIT alive->stored();
    }(m_library, m_recordId, page, alive);
}

void ReaderPageModel::flush()
{
    // A running timer is the mark of a page that is still waiting; without one there is nothing to
    // write.
    if (m_pageTimer.isActive())
        storePage();
}

// ---- bookmarks ----

void ReaderPageModel::showBookmarks(QList<ReaderBookmarkModel> bookmarks)
{
    // Sorted by page; bookmarks on the same page keep the order they came in.
    std::stable_sort(bookmarks.begin(), bookmarks.end(),
                     [](const ReaderBookmarkModel &a, const ReaderBookmarkModel &b) { return a.page < b.page; });
    // The plain list serves lookups and storing, the list model serves QML; both are replaced
    // together here so that they stay alike.
    m_bookmarkItems = bookmarks;
    m_bookmarks->replace(bookmarks);
    Q_EMIT bookmarksChanged();
}

bool ReaderPageModel::currentBookmarked() const
{
    return std::any_of(m_bookmarkItems.cbegin(), m_bookmarkItems.cend(),
                       [&](const ReaderBookmarkModel &b) { return b.page == m_currentPage; });
}

void ReaderPageModel::addBookmark(const QString &note)
{
    if (m_status != Status::Ready)
        return;
    // White space is collapsed before the cut, so it does not use up the note's length.
    ReaderBookmarkModel bookmark{m_currentPage, note.simplified().left(ReaderBookmarks::kNoteLength),
                                 QDateTime::currentDateTimeUtc()};
    QList<ReaderBookmarkModel> changed = m_bookmarkItems;
    const auto same = std::find_if(changed.begin(), changed.end(),
                                   [&](const ReaderBookmarkModel &b) { return b.page == bookmark.page; });
    if (same != changed.end()) {
        // Only the note changes; the bookmark keeps its creation time.
        same->note = bookmark.note;
    } else {
        changed.append(bookmark);
    }
    // A bookmarks text that could not be read is replaced only now, by the reader's own bookmark.
    m_bookmarksReadable = true;
    showBookmarks(changed);
    // Stores the list as showBookmarks() has just sorted it.
    storeBookmarks(m_bookmarkItems);
}

void ReaderPageModel::removeBookmark(int page)
{
    // The list shown is empty when the stored text could not be read, and writing it back would
    // erase that text.
    if (!m_bookmarksReadable)
        return;
    QList<ReaderBookmarkModel> changed = m_bookmarkItems;
    if (changed.removeIf([page](const ReaderBookmarkModel &b) { return b.page == page; }) == 0)
        return;
    showBookmarks(changed);
    storeBookmarks(m_bookmarkItems);
}

QCoro::Task<> ReaderPageModel::storeBookmarks(QList<ReaderBookmarkModel> bookmarks)
{
    // Without a record the bookmarks last only as long as this volume is open.
    if (m_recordId < 0)
        co_return;
    const QPointer<ReaderPageModel> alive(this);
    const QPointer<MyBookNotifier> library = m_library;
    if (!library)
        co_return;
    // The record id is read before the first wait, so a later setRecordId() cannot send these
    // bookmarks to another record.
    QCoro::Task<bool> storing = library->storeBookmarks(m_recordId, ReaderBookmarks::toText(bookmarks));
    const bool ok = co_await std::move(storing);
    if (alive && ok)
        Q_EMIT stored();
}

// ---- search ----

void ReaderPageModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    // The old position and hits are dropped before the new search starts, so no index into the
    // earlier results is left.
    m_hitIndex = -1;
    m_awaitingHit = false;
    m_hitPages.clear();
    m_renderer.search(text);
    Q_EMIT searchChanged();
}

void ReaderPageModel::searchMoved()
{
    // Rebuilt from the whole result list on each change, so its indexes match those of the
    // renderer's hits.
    m_hitPages.clear();
    const int count = hitCount();
    m_hitPages.reserve(count);
    for (const ReaderRenderer::Hit &hit : m_renderer.hits())
        m_hitPages.append(hit.page);
    // The chosen hit is kept while results are still coming in, and dropped only if the list has
    // become too short for it.
    if (m_hitIndex >= hitCount())
        m_hitIndex = -1;
    Q_EMIT searchChanged();
    // nextHit() clears m_awaitingHit once there are hits, so this jump happens once and later
    // results do not move the view.
    if (m_awaitingHit && hitCount() > 0)
        nextHit();
}

int ReaderPageModel::hitCount() const
{
    return m_searchText.isEmpty() ? 0 : int(m_renderer.hits().size());
}

QString ReaderPageModel::hitText() const
{
    if (m_searchText.isEmpty())
        return {};
    if (hitCount() == 0)
        return languageProvider()->t(QStringLiteral("هیچ ئەنجامێک نیە"));
    // Shows "0 / 14" until a hit is chosen, then "1 / 14" for index 0.
    return QStringLiteral("%1 / %2").arg(m_hitIndex < 0 ? 0 : m_hitIndex + 1).arg(hitCount());
}

int ReaderPageModel::nextHit()
{
    const int count = hitCount();
    // The search may still be running: the first hit found is shown when it comes.
    m_awaitingHit = count == 0 && !m_searchText.isEmpty();
    if (count == 0)
        return -1;
    if (m_hitIndex < 0) {
        // The first hit from the page shown on.
        m_hitIndex = 0;
        // With hits on pages 2, 5, 5, 9 and page 5 shown, index 1 is chosen. From page 10 none
        // matches and the choice stays at index 0, so the search goes round.
        for (int i = 0; i < count; ++i) {
            if (m_hitPages.value(i) >= m_currentPage) {
                m_hitIndex = i;
                break;
            }
        }
    } else {
        // After the last of 4 hits, (3 + 1) % 4 = 0 returns to the first.
        m_hitIndex = (m_hitIndex + 1) % count;
    }
    Q_EMIT searchChanged();
    const int page = m_hitPages.value(m_hitIndex);
    // The signal is needed besides the return value, because searchMoved() calls this method and
    // ignores its result.
    Q_EMIT hitChosen(page);
    return page;
}

int ReaderPageModel::previousHit()
{
    const int count = hitCount();
    if (count == 0)
        return -1;
    if (m_hitIndex < 0) {
        m_hitIndex = count - 1;
        // Searches backwards for the last hit at or before the page shown: hits on 2, 5, 5, 9 with
        // page 5 shown give index 2. From page 1 none matches and the last hit is kept.
        for (int i = count - 1; i >= 0; --i) {
            if (m_hitPages.value(i) <= m_currentPage) {
                m_hitIndex = i;
                break;
            }
        }
    } else {
        // Adding count before the remainder keeps the result from going negative: from index 0 of
        // 4 it gives 3.
        m_hitIndex = (m_hitIndex + count - 1) % count;
    }
    Q_EMIT searchChanged();
    const int page = m_hitPages.value(m_hitIndex);
    Q_EMIT hitChosen(page);
    return page;
}

QVariantList ReaderPageModel::hitsOnPage(int page) const
{
    QVariantList hits;
    const QSizeF size = m_renderer.pageSize(page);
    // An empty page size would make the divisions below meaningless.
    if (m_searchText.isEmpty() || size.isEmpty())
        return hits;
    const QList<ReaderRenderer::Hit> &found = m_renderer.hits();
    // The index runs over all hits, not just this page's, because it is compared with m_hitIndex.
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (found[i].page != page)
            continue;
        // A hit can have several rectangles, and all of them are marked current together.
        // Fractions hold at any zoom: x = 59.5 on a page 595 wide is 0.1.
        for (const QRectF &r : found[i].rects) {
            hits.append(QVariantMap{{QStringLiteral("x"), r.x() / size.width()},
                                    {QStringLiteral("y"), r.y() / size.height()},
                                    {QStringLiteral("width"), r.width() / size.width()},
                                    {QStringLiteral("height"), r.height() / size.height()},
                                    {QStringLiteral("current"), i == m_hitIndex}});
        }
    }
    return hits;
}

qreal ReaderPageModel::currentHitY() const
{
    const QList<ReaderRenderer::Hit> &found = m_renderer.hits();
    // Without a chosen hit, or with one that has no rectangle, the answer is 0, the top of the
    // page.
    if (m_hitIndex < 0 || m_hitIndex >= found.size())
        return 0;
    const ReaderRenderer::Hit &hit = found[m_hitIndex];
    const QSizeF size = m_renderer.pageSize(hit.page);
    const QList<QRectF> &rects = hit.rects;
    if (size.isEmpty() || rects.isEmpty())
        return 0;
    return rects.first().y() / size.height();
}

// ---- the file ----

bool ReaderPageModel::openInSystem() const
{
    return PlatformShare::openWithDefaultApp(m_filePath);
}

void ReaderPageModel::deleteVolume()
{
    runDelete();
}

QCoro::Task<> ReaderPageModel::runDelete()
{
    // A second request while the deletion runs is ignored, and the first one's deleteFinished
    // serves both.
    if (m_deleting)
        co_return;
    m_deleting = true;
    // Stopped and not flushed: the page would be written to a record that is about to go.
    m_pageTimer.stop();
    // The volume is closed first: a file still open cannot be deleted everywhere.
    ++m_generation;
    // A load() still waiting for its record ends at the raised generation and so does not open the
    // file again.
    m_record = nullptr;
    m_renderer.close();
    Q_EMIT layoutChanged();
    // Takes the rows away and blocks new bookmarks and page writes. The status stays like this
    // even if the deletion fails, until open() is called again.
    setStatus(Status::Failed);
    const QPointer<ReaderPageModel> alive(this);
    const QPointer<MyBookNotifier> library = m_library;
    bool ok = false;
    // If the library is gone, nothing is deleted and deleteFinished reports false.
    if (library) {
        QCoro::Task<bool> deleting = library->deleteVolume(m_recordId);
        ok = co_await std::move(deleting);
    }
    if (!alive)
        co_return;
    m_deleting = false;
    Q_EMIT deleteFinished(ok);
}
