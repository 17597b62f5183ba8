#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One bookmark of a volume, kept in the library record's `bookmarks` text as
// {"page": n, "note": text, "created_at": ISO text}. `page` counts from 0, like the record's
// `lastPage`.
struct ReaderBookmarkModel {
    int page = 0;
    QString note;
    QDateTime createdAt;

    // Throws std::runtime_error when "page" is not a number, or "note" / "created_at" are of
    // another type than text ("note" and "created_at" may be missing or null).
    static ReaderBookmarkModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const ReaderBookmarkModel &) const = default;
};

// The `bookmarks` text of a library record.
namespace ReaderBookmarks {
// The bookmarks of `text`, or nothing when it is not a JSON array of bookmark objects.
std::optional<QList<ReaderBookmarkModel>> parse(const QString &text);
// The compact array text, keys in the order page, note, created_at.
QString toText(const QList<ReaderBookmarkModel> &bookmarks);
// The longest note kept; longer ones are cut.
constexpr int kNoteLength = 200;
} // namespace ReaderBookmarks

// Whether a volume in the catalogue's language `language` reads from right to left (Kurdish,
// Arabic and other Arabic-script languages; English and other Latin-script ones do not).
bool readerVolumeIsRtl(const QString &language);
