/*
 * Builds book records whose fields follow from a few arguments, and reduces lists of records to
 * ids or names so that a test can compare a whole list at once.
 */
#pragma once

#include "features/my_books/my_book_records.h"

#include <QDateTime>
#include <QTimeZone>

// A record as the download makes it: id -1, not read, no bookmarks.
inline MyBookPtr makeBook(qint64 bookId, const QString &name, int volume = 0, int isVolume = 0)
{
    // The id, read mark and bookmarks are not set below and keep the defaults of MyBookEntity.
    auto book = std::make_shared<MyBookEntity>();
    book->bookId = bookId;
    book->name = name;
    book->description = QStringLiteral("دەربارەی ") + name;
    book->imageUrl = QStringLiteral("/covers/%1.png").arg(bookId);
    book->language = QStringLiteral("کوردی");
    book->pageNumber = 120 + int(bookId);
    book->volume = volume;
    book->isVolume = isVolume;
    book->deepLinkName = QStringLiteral("book-%1").arg(bookId);
    book->bookType = QStringLiteral("کتێب");
    book->sectionId = 3;
    book->sectionName = QStringLiteral("فیقه");
    book->authorName = QStringLiteral("مەلا ئەحمەد");
    book->createdAt = QDateTime(QDate(2024, 1, 31), QTime(8, 5), Qt::UTC);
    // Book id and volume stand side by side: book 7, volume 1 gives /books/71.pdf.
    book->filePath = QStringLiteral("/books/%1%2.pdf").arg(bookId).arg(volume);
    return book;
}

// Keeps the order of the list, so a comparison also checks sorting; the pointers must not be null.
inline QList<int> idsOf(const QList<MyBookPtr> &books)
{
    QList<int> ids;
    for (const MyBookPtr &book : books)
        ids.append(book->id);
    return ids;
}

inline QStringList namesOf(const QList<MyBookPtr> &books)
{
    QStringList names;
    for (const MyBookPtr &book : books)
        names.append(book->name);
    return names;
}
