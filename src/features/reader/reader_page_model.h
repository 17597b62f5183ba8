#pragma once

#include "core/models/entity_list_model.h"
#include "features/my_books/my_book_records.h"
#include "features/reader/reader_records.h"
#include "features/reader/reader_renderer.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class MyBookNotifier;
class ValueProvider;

// The built-in reader of one downloaded volume: opens its PDF, remembers the page shown in the
// library record, keeps the volume's bookmarks, searches its text, zooms, and reads at night.
// The page's QML lays the pages out and tells the model which page is shown and how large the
// view is; every decision is made here.
class ReaderPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int recordId READ recordId WRITE setRecordId NOTIFY sourceChanged)
    Q_PROPERTY(QString filePath READ filePath WRITE setFilePath NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // Shown when the volume cannot be opened: what went wrong and the file's name.
    Q_PROPERTY(QString failText READ failText NOTIFY statusChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY sourceChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY statusChanged)
    // The page shown, from 0.
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    // The page the volume opened at (its remembered page), from 0.
    Q_PROPERTY(int startPage READ startPage NOTIFY statusChanged)
    // Whether the volume reads from right to left: side by side, the following page is on the left.
    Q_PROPERTY(bool rtl READ rtl NOTIFY titleChanged)
    Q_PROPERTY(bool night READ night WRITE setNight NOTIFY nightChanged)
    Q_PROPERTY(bool sideBySide READ sideBySide WRITE setSideBySide NOTIFY sideBySideChanged)
    // The view's size, set by the page.
    Q_PROPERTY(qreal viewWidth READ viewWidth WRITE setViewWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal viewHeight READ viewHeight WRITE setViewHeight NOTIFY layoutChanged)
    Q_PROPERTY(ZoomMode zoomMode READ zoomMode NOTIFY layoutChanged)
    // Pixels per point of the page.
    Q_PROPERTY(qreal scale READ scale NOTIFY layoutChanged)
    // The zoom as a percentage of the pages' natural size (72 points per inch at 96 dpi).
    Q_PROPERTY(int zoomPercent READ zoomPercent NOTIFY layoutChanged)
    // The width of the view's content: the widest row of pages and its margins.
    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY layoutChanged)
    // The rows of the view: one per page, or one per pair of pages side by side. It changes only
    // when the rows do (not with the zoom or the view's size): the view rebuilds its rows then.
    Q_PROPERTY(int rowCount READ rowCount NOTIFY rowCountChanged)
    Q_PROPERTY(QAbstractItemModel *bookmarks READ bookmarks CONSTANT)
    Q_PROPERTY(int bookmarkCount READ bookmarkCount NOTIFY bookmarksChanged)
    Q_PROPERTY(bool currentBookmarked READ currentBookmarked NOTIFY bookmarksChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchChanged)
    Q_PROPERTY(int hitCount READ hitCount NOTIFY searchChanged)
    // The hit the search stands on, from 0; -1 before the first.
    Q_PROPERTY(int hitIndex READ hitIndex NOTIFY searchChanged)
    // Where the current hit stands on its page, as a share of the page's height.
    Q_PROPERTY(qreal currentHitY READ currentHitY NOTIFY searchChanged)
    // "2 / 14", or the "no results" text, for the search bar.
    Q_PROPERTY(QString hitText READ hitText NOTIFY searchChanged)
    // "3 / 120" for the page field's side.
    Q_PROPERTY(QString pageText READ pageText NOTIFY currentPageChanged)
public:
    enum class Status { Loading, Ready, Failed };
    Q_ENUM(Status)
    enum class ZoomMode { FitWidth, FitPage, Custom };
    Q_ENUM(ZoomMode)

    // The bookmarks' roles: bookmarkPage (from 0), pageNumber (from 1), note, createdText.
    using BookmarkList = EntityList<ReaderBookmarkModel>;

    explicit ReaderPageModel(QObject *parent = nullptr);
    // For tests: a reader over a given library.
    explicit ReaderPageModel(MyBookNotifier *library, QObject *parent = nullptr);
    ~ReaderPageModel() override;

    int recordId() const { return m_recordId; }
    void setRecordId(int id);
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString &path);
    Status status() const { return m_status; }
    QString failText() const;
    QString fileName() const;
    QString title() const { return m_title; }
    int pageCount() const { return m_renderer.pageCount(); }
    int currentPage() const { return m_currentPage; }
    int startPage() const { return m_startPage; }
    bool rtl() const { return m_rtl; }
    bool night() const;
    void setNight(bool on);
    bool sideBySide() const { return m_sideBySide; }
    void setSideBySide(bool on);
    qreal viewWidth() const { return m_viewWidth; }
    void setViewWidth(qreal width);
    qreal viewHeight() const { return m_viewHeight; }
    void setViewHeight(qreal height);
    ZoomMode zoomMode() const { return m_zoomMode; }
    qreal scale() const;
    int zoomPercent() const;
    qreal contentWidth() const;
    int rowCount() const;
    QAbstractItemModel *bookmarks() const { return m_bookmarks; }
    BookmarkList *bookmarkList() const { return m_bookmarks; }
    int bookmarkCount() const { return int(m_bookmarkItems.size()); }
    bool currentBookmarked() const;
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    int hitCount() const;
    int hitIndex() const { return m_hitIndex; }
    qreal currentHitY() const;
    QString hitText() const;
    QString pageText() const;
    ReaderRenderer *renderer() { return &m_renderer; }
    // Whether the bookmarks text of the record was readable (a malformed one is left alone).
    bool bookmarksReadable() const { return m_bookmarksReadable; }

    // Opens the volume; the status becomes Ready or Failed. Done once recordId and filePath
    // are set; calling it again reopens.
    Q_INVOKABLE void open();

    // The page's size on screen at the current zoom.
    Q_INVOKABLE QSizeF pageSizeOnScreen(int page) const;
    // The pages of a row of the view, in reading order (one page, or two side by side).
    Q_INVOKABLE QList<int> pagesOfRow(int row) const;
    // The page in place `slot` of a row (0: the first in reading order, 1: the second of two
    // side by side), or -1 when that place is empty.
    Q_INVOKABLE int pageOfRow(int row, int slot) const;
    // The row that holds `page`.
    Q_INVOKABLE int rowOfPage(int page) const;
    // The page the view shows now (the row at the top of the view, and for two pages the first
    // of them); it is remembered in the library, at most once a second.
    Q_INVOKABLE void setShownPage(int page);
    // A page number typed by the reader (from 1): the page to go to (from 0), or -1 when the
    // text is not a page of the volume.
    Q_INVOKABLE int pageFromText(const QString &text) const;

    Q_INVOKABLE void fitWidth();
    Q_INVOKABLE void fitPage();
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    // Ctrl + wheel: `steps` notches (120 units each), up zooms in.
    Q_INVOKABLE void zoomByWheel(int angleDelta);

    // Adds a bookmark on the current page with `note` (cut to a short note), or replaces its
    // note when the page has one.
    Q_INVOKABLE void addBookmark(const QString &note);
    // Removes the bookmark of `page`.
    Q_INVOKABLE void removeBookmark(int page);

    // The next (or previous) hit, going round; returns its page, or -1 without hits (while the
    // search runs, the first hit it finds is then chosen when it comes).
    Q_INVOKABLE int nextHit();
    Q_INVOKABLE int previousHit();
    // The hits on `page` as rectangles in fractions of the page's size: [{x, y, width, height,
    // current}].
    Q_INVOKABLE QVariantList hitsOnPage(int page) const;

    // Opens the volume in the system's PDF application; false when the request was refused.
    Q_INVOKABLE bool openInSystem() const;
    // Deletes the volume (its file, record and unshared cover); deleteFinished follows.
    Q_INVOKABLE void deleteVolume();

    // Writes a remembered page that is still waiting, at once.
    void flush();

Q_SIGNALS:
    void sourceChanged();
    void statusChanged();
    void titleChanged();
    void currentPageChanged();
    void nightChanged();
    void layoutChanged();
    void sideBySideChanged();
    void rowCountChanged();
    void bookmarksChanged();
    void searchChanged();
    // The page of a search hit to show; the view moves there.
    void hitChosen(int page);
    void deleteFinished(bool ok);
    // A remembered page or the bookmarks were written (tests and the benchmark wait for it).
    void stored();

private:
    QCoro::Task<> load(quint64 generation);
    // The engine has read the volume (or could not).
    void opened(ReaderRenderer::OpenError error);
    // The engine gave up on the open volume.
    void engineFailed();
    void showBookmarks(QList<ReaderBookmarkModel> bookmarks);
    QCoro::Task<> storeBookmarks(QList<ReaderBookmarkModel> bookmarks);
    void storePage();
    void setZoom(ZoomMode mode, qreal scale);
    // Sets the status; the rows follow it.
    void setStatus(Status status);
    void rowsMayHaveChanged();
    // The widest and the tallest page, in points.
    QSizeF largestPage() const;
    // Closes the volume and shows why it cannot be read.
    void fail(ReaderRenderer::OpenError error);
    void searchMoved();
    QCoro::Task<> runDelete();

    QPointer<MyBookNotifier> m_library; // the library's owner: the record's page, bookmarks, deletion
    ReaderRenderer m_renderer;
    MyBookPtr m_record; // the record of the volume being opened
    BookmarkList *m_bookmarks;
    QTimer m_pageTimer;
    quint64 m_generation = 0;

    int m_recordId = -1;
    QString m_filePath;
    Status m_status = Status::Loading;
    ReaderRenderer::OpenError m_error = ReaderRenderer::OpenError::None;
    QString m_title;
    bool m_rtl = true;
    int m_currentPage = 0;
    int m_startPage = 0;
    int m_storedPage = -1; // the page the record holds
    bool m_sideBySide = false;
    qreal m_viewWidth = 0;
    qreal m_viewHeight = 0;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    qreal m_customScale = 1;
    bool m_bookmarksReadable = true;
    QList<ReaderBookmarkModel> m_bookmarkItems;
    QString m_searchText;
    int m_hitIndex = -1;
    bool m_awaitingHit = false; // "next" was asked before the search found anything
    QList<int> m_hitPages;      // the page of each hit found so far
    int m_shownRows = 0;        // the row count last announced
    bool m_deleting = false;
};
