#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One downloaded PDF volume of the local library. A plain record shared by reference between
// the state holder that loaded it and the cards that show it: the card changes `isRead` in
// place, and `createBook` writes the new `id` into the caller's record.
struct MyBookEntity {
    int id = -1;       // local record id, unique within the library; -1 until createBook
    qint64 bookId = 0; // the catalogue's id of the book
    QString name;      // title
    QString description;
    QString imageUrl; // local path of the downloaded cover
    QString language; // as the catalogue names it
    int pageNumber = 0;
    int volume = 0;   // position of the download link in the book's links, from 0
    int isVolume = 0; // 1 when the book has more than one volume
    std::optional<QString> deepLinkName;
    QString bookType; // "کتێب" (book) or "نامیلکە" (booklet) as the catalogue writes it
    int isBadini = 0;
    int sectionId = 0;
    QString sectionName;
    QString authorName;     // "" when the book has no author
    QString translatorName; // "" when the book has no translator
    QDateTime createdAt;    // when the book was published in the library
    int lastPage = 0;
    int isRead = 0;
    QString bookmarks = QStringLiteral("[]");
    QString filePath; // local path of the downloaded PDF
};

using MyBookPtr = std::shared_ptr<MyBookEntity>;

// The stored form of one record: a JSON object with exactly these 21 keys, written in this
// order: "id", "bookId", "name", "description", "imageUrl", "language", "pageNumber",
// "volume", "isVolume", "deepLinkName", "bookType", "isBadini", "section_id", "section_name",
// "author_name", "translator_name", "created_at", "last_page", "is_read", "bookmarks",
// "file_path". Numbers are read whole (a fraction is cut off); "deepLinkName" may be null or
// absent; "created_at" is ISO-8601 text. Libraries written by any version of the program keep
// this form.
struct MyBookModel {
    int id = 0;
    qint64 bookId = 0;
    QString name;
    QString description;
    QString imageUrl;
    QString language;
    int pageNumber = 0;
    int volume = 0;
    int isVolume = 0;
    std::optional<QString> deepLinkName;
    QString bookType;
    int isBadini = 0;
    int sectionId = 0;
    QString sectionName;
    QString authorName;
    QString translatorName;
    QDateTime createdAt;
    int lastPage = 0;
    int isRead = 0;
    QString bookmarks;
    QString filePath;

    // Throws std::runtime_error when a key other than "deepLinkName" is missing, null or of
    // another type, or when "created_at" is not a date-time.
    static MyBookModel fromJson(const QJsonObject &json);
    // All 21 keys; "deepLinkName" null when there is none; "created_at" as
    // 2024-01-31T08:05:00.000, with a trailing Z for a UTC time.
    QJsonObject toJson() const;
    bool operator==(const MyBookModel &) const = default;

    // The compact JSON text of the object, keys in the stored order (QJsonObject itself sorts
    // them).
    QString toJsonText() const;
    // The compact text of a whole library: "[{…},{…}]".
    static QString listToJsonText(const QList<MyBookModel> &models);
};

// ISO-8601 date-time text as the library stores it and reads it back.
namespace MyBookDates {
// 2024-01-31T08:05:00.000, with a trailing Z for UTC; a time with an offset is written in UTC.
QString toText(const QDateTime &time);
// Date, or date and time ("T" or a space between), optional fraction, optional Z or offset
// (a time with an offset is kept in UTC, one without in local time). Nothing when not readable.
std::optional<QDateTime> fromText(const QString &text);
} // namespace MyBookDates

struct MyBookModelToEntity {
    static MyBookPtr toEnityt(const MyBookModel &model);
};

struct MyBookEntityToModel {
    static MyBookModel toModel(const MyBookEntity &entity);
};

// Which part of the library to show. The neutral filter is key "" with every flag false; the
// active conditions combine with "and".
struct MyBooksFilterParams {
    QString key;            // the title must contain it; "" means no condition
    bool isBadini = false;  // only Badini books
    bool isKteb = false;    // only books ("کتێب")
    bool isNamilka = false; // only booklets ("نامیلکە")
    bool isRead = false;    // only volumes marked as read
    bool isUnRead = false;  // only volumes not marked as read

    bool anyFilter() const { return !key.isEmpty() || isBadini || isKteb || isNamilka || isRead || isUnRead; }
    // This filter's key with the five flags of `other`.
    MyBooksFilterParams copyWithExceptKey(const MyBooksFilterParams &other) const
    {
        return {key, other.isBadini, other.isKteb, other.isNamilka, other.isRead, other.isUnRead};
    }
    bool operator==(const MyBooksFilterParams &) const = default;
};

// The argument of UpdateMyBookUseCase: store `data` in the place of the record `id`.
struct MyBookUpdateParams {
    int id = 0;
    MyBookPtr data;
};

// The two values of bookType the filters know.
inline const QString kBookTypeKteb = QStringLiteral("کتێب");
inline const QString kBookTypeNamilka = QStringLiteral("نامیلکە");
