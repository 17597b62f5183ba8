#pragma once

#include "core/services/paths.h"
#include "features/my_books/my_book_database.h"
#include "features/my_books/my_book_providers.h"
#include "features/reader/reader_page_model.h"
#include "support/coro.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

// Where the download puts volume `name`.
inline QString volumePath(const QString &name)
{
    return Paths::dataDir() + QStringLiteral("/books/") + name;
}

// A reader over the process's library, opened (it becomes ready, or fails, as the loop turns).
inline std::unique_ptr<ReaderPageModel> openReader(int recordId, const QString &path)
{
    auto reader = std::make_unique<ReaderPageModel>(myBookNotifierProvider());
    reader->setRecordId(recordId);
    reader->setFilePath(path);
    reader->open();
    return reader;
}

// A volume of `pages` A5 pages written for the test: "Page n" on each, and the word
// "needle" on pages 2 and 5 (counted from 0) when there are that many.
inline QString writeVolume(const QString &path, int pages)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPixelSize(18);
    painter.setFont(font);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(QPointF(40, 60), QStringLiteral("Page %1").arg(page + 1));
        if (page == 2 || page == 5)
            painter.drawText(QPointF(40, 120), QStringLiteral("a needle in the hay"));
        painter.fillRect(QRectF(40, 200, 120, 80), QColor(200, 30, 30));
    }
    painter.end();
    return path;
}

// A library record of a downloaded volume whose PDF is `filePath`; stored, its id returned.
inline int addRecord(const QString &filePath, const QString &bookmarks = QStringLiteral("[]"), int lastPage = 0,
                     const QString &language = QStringLiteral("کوردی"))
{
    auto book = std::make_shared<MyBookEntity>();
    book->bookId = 41;
    book->name = QStringLiteral("ڕیازی ئیمان");
    book->language = language;
    book->pageNumber = 8;
    book->bookType = QStringLiteral("کتێب");
    book->sectionName = QStringLiteral("عەقیدە");
    book->createdAt = QDateTime(QDate(2024, 1, 31), QTime(8, 5), Qt::UTC);
    book->imageUrl = Paths::dataDir() + QStringLiteral("/images/41.png");
    book->filePath = filePath;
    book->lastPage = lastPage;
    book->bookmarks = bookmarks;
    run(databaseProvider()->createBook(book));
    return book->id;
}

inline MyBookPtr recordOf(int id)
{
    for (const MyBookPtr &book : run(databaseProvider()->getBooks())) {
        if (book->id == id)
            return book;
    }
    return nullptr;
}
