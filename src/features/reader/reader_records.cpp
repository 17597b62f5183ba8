/*
 * Turns the bookmarks text of a library record into values and back, and picks the reading
 * direction from a language name. Reading is all or nothing: fromJson throws on a malformed entry
 * and parse turns that into an empty optional, so unreadable text differs from an empty list.
 * toText joins the array by hand, since a QJsonObject would sort created_at first.
 */
#include "features/reader/reader_records.h"

#include "core/json/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace {
constexpr QLatin1StringView kPage("page");
constexpr QLatin1StringView kNote("note");
constexpr QLatin1StringView kCreatedAt("created_at");

// ISO-8601 text as the library writes its dates: 2024-01-31T08:05:00.000Z.
QString isoText(const QDateTime &time)
{
    // An invalid time becomes empty text, which reads back as an invalid time.
    if (!time.isValid())
        return {};
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// A JSON string literal of `text`, quotes included.
QString quoted(const QString &text)
{
    // The text is wrapped in an array so that Qt's writer does the escaping, then the first and
    // last bytes, the brackets, are cut off. The compact form matters: indented output would leave
    // line breaks around the literal.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}
} // namespace

ReaderBookmarkModel ReaderBookmarkModel::fromJson(const QJsonObject &json)
{
    ReaderBookmarkModel bookmark;
    bookmark.page = JsonRead::intAt(json, kPage, "bookmark");
    bookmark.note = JsonRead::optionalTextAt(json, kNote, "bookmark").value_or(QString());
    if (const auto created = JsonRead::optionalTextAt(json, kCreatedAt, "bookmark"))
        bookmark.createdAt = QDateTime::fromString(*created, Qt::ISODateWithMs);
    return bookmark;
}

QJsonObject ReaderBookmarkModel::toJson() const
{
    return {{kPage, page}, {kNote, note}, {kCreatedAt, isoText(createdAt)}};
}

std::optional<QList<ReaderBookmarkModel>> ReaderBookmarks::parse(const QString &text)
{
    try {
        const QJsonArray array = JsonRead::parseArray(text.toUtf8(), "bookmarks");
        QList<ReaderBookmarkModel> bookmarks;
        bookmarks.reserve(array.size());
        for (const QJsonValue &value : array)
            bookmarks.append(ReaderBookmarkModel::fromJson(JsonRead::toObject(value, "bookmark")));
        return bookmarks;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString ReaderBookmarks::toText(const QList<ReaderBookmarkModel> &bookmarks)
{
    QString out = QStringLiteral("[");
    for (qsizetype i = 0; i < bookmarks.size(); ++i) {
        const ReaderBookmarkModel &b = bookmarks[i];
        if (i > 0)
            out.append(QLatin1Char(','));
        // One arg call fills all three places, so a %3 typed inside a note stays as it is; chained
        // calls would replace it.
        out += QStringLiteral("{\"page\":%1,\"note\":%2,\"created_at\":%3}")
                   .arg(QString::number(b.page), quoted(b.note), quoted(isoText(b.createdAt)));
    }
    out.append(QLatin1Char(']'));
    return out;
}

bool readerVolumeIsRtl(const QString &language)
{
    const QString name = language.trimmed().toLower();
    // The Arabic-script spellings must be matched here, before the script test below answers right
    // to left for them.
    static const QStringList leftToRight{QStringLiteral("ئینگلیزی"),   QStringLiteral("english"),
                                         QStringLiteral("إنجليزي"),    QStringLiteral("انجليزي"),
                                         QStringLiteral("الإنجليزية"), QStringLiteral("ئینگلیزى")};
    if (leftToRight.contains(name))
        return false;
    // Any other name written in Latin letters (French, Turkish written in Latin, …) reads left to
    // right; names in the Arabic script and unknown ones read right to left, as the library's
    // volumes mostly do.
    bool latin = false;
    for (const QChar c : name) {
        if (c.script() == QChar::Script_Arabic)
            return true;
        if (c.script() == QChar::Script_Latin)
            latin = true;
    }
    // "french" gives false; "kurdish" and "arabic" give true despite their Latin letters, and so
    // does an empty name.
    return !latin || name == QLatin1String("kurdish") || name == QLatin1String("arabic");
}
