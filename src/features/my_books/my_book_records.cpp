/*
 * Converts library records between their in-memory form, a QJsonObject and compact JSON text.
 * Reading goes through fromJson, which rejects a record whose date cannot be parsed. Writing goes
 * through toJson or, where key order matters, through toJsonText, which appends each key and value
 * by hand. Both writers and the reader share the key constants and MyBookDates, so a date written
 * by toText is one that fromText accepts. The two mapping structs at the end copy field by field
 * between model and entity.
 */
#include "features/my_books/my_book_records.h"

#include "core/json/json_read.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {
// These spellings are the stored format: the reader and both writers use them, so changing one
// makes existing libraries unreadable for that field. Some are camelCase and some have
// underscores, and each must stay as it is.
constexpr QLatin1StringView kId("id");
constexpr QLatin1StringView kBookId("bookId");
constexpr QLatin1StringView kName("name");
constexpr QLatin1StringView kDescription("description");
constexpr QLatin1StringView kImageUrl("imageUrl");
constexpr QLatin1StringView kLanguage("language");
constexpr QLatin1StringView kPageNumber("pageNumber");
constexpr QLatin1StringView kVolume("volume");
constexpr QLatin1StringView kIsVolume("isVolume");
constexpr QLatin1StringView kDeepLinkName("deepLinkName");
constexpr QLatin1StringView kBookType("bookType");
constexpr QLatin1StringView kIsBadini("isBadini");
constexpr QLatin1StringView kSectionId("section_id");
constexpr QLatin1StringView kSectionName("section_name");
constexpr QLatin1StringView kAuthorName("author_name");
constexpr QLatin1StringView kTranslatorName("translator_name");
constexpr QLatin1StringView kCreatedAt("created_at");
constexpr QLatin1StringView kLastPage("last_page");
constexpr QLatin1StringView kIsRead("is_read");
constexpr QLatin1StringView kBookmarks("bookmarks");
constexpr QLatin1StringView kFilePath("file_path");

constexpr const char *kRecord = "myBooks record";

// A JSON string literal: quotes, backslashes, control characters and lone surrogates escaped,
// everything else as it is.
void appendText(QString &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    out.append(QLatin1Char('"'));
    const qsizetype n = text.size();
    const QChar *s = text.constData();
    // Start of the pending run of characters that need no escaping. A run is copied in one append
    // when an escape or the end of the text is reached, instead of character by character.
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i].unicode();
        if (u >= 0x20 && u != u'"' && u != u'\\' && !QChar::isSurrogate(u))
            continue;
        // A complete surrogate pair is one valid character and stays in the plain run. The extra
        // step over its low half matters: otherwise the next pass would see that half alone and
        // escape it.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
            ++i;
            continue;
        }
        // Flush what came before this character, then start the next run after it. For a"b the
        // quote is at index 1: "a" is flushed, the run restarts at 2, and the escape is written in
        // between.
        out.append(QStringView(s + plainFrom, i - plainFrom));
        plainFrom = i + 1;
        switch (u) {
        case u'"':
            out.append(QLatin1String("\\\""));
            break;
        case u'\\':
            out.append(QLatin1String("\\\\"));
            break;
        case u'\b':
            out.append(QLatin1String("\\b"));
            break;
        case u'\f':
            out.append(QLatin1String("\\f"));
            break;
        case u'\n':
            out.append(QLatin1String("\\n"));
            break;
        case u'\r':
            out.append(QLatin1String("\\r"));
            break;
        case u'\t':
            out.append(QLatin1String("\\t"));
            break;
        default: {
            const char escaped[] = {'\\',        'u', hex[(u >> 12) & 0xF], hex[(u >> 8) & 0xF], hex[(u >> 4) & 0xF],
                                    hex[u & 0xF]};
            out.append(QLatin1String(escaped, 6));
        }
        }
    }
    // The last run has no escape after it to flush it; for text without any escapes this one
    // append copies everything.
    out.append(QStringView(s + plainFrom, n - plainFrom));
    out.append(QLatin1Char('"'));
}

// Writes the separating comma as well as the key, so `first` must be true for exactly the first
// key of an object. The key is not escaped and has to be plain text, as the constants above are.
void appendKey(QString &out, QLatin1StringView key, bool first = false)
{
    if (!first)
        out.append(QLatin1Char(','));
    out.append(QLatin1Char('"'));
    out.append(key);
    out.append(QLatin1String("\":"));
}

void appendNumber(QString &out, qint64 number)
{
    out.append(QString::number(number));
}
} // namespace

QString MyBookDates::toText(const QDateTime &time)
{
    // An invalid time still gets readable text, because fromJson throws on a date it cannot parse
    // and the record could then not be loaded again.
    if (!time.isValid())
        return QStringLiteral("1970-01-01T00:00:00.000Z");
    static const QString format = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
    // Local time is written without a suffix, and fromText takes text without a suffix as local
    // time, so the value survives a round trip as long as the machine's time zone stays the same.
    if (time.timeSpec() == Qt::LocalTime)
        return time.toString(format);
    return time.toUTC().toString(format) + QLatin1Char('Z');
}

std::optional<QDateTime> MyBookDates::fromText(const QString &text)
{
    // Groups 1 to 3 are the date, 4 to 7 the hour, minute, second and fraction, 8 the zone; the
    // code below relies on this numbering. A fraction needs seconds before it, and a zone needs a
    // time. The pattern checks only the shape, not the ranges.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?\s?(Z|z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QString fraction = m.captured(7);
    // Cut or padded to three digits to give milliseconds: "5" becomes 500, "05" becomes 050 and
    // "123456" becomes 123. Without the padding ".5" would be read as 5 ms.
    const int ms = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // Groups that did not take part in the match are empty and convert to 0, so a date alone means
    // midnight and "08:05" means 08:05:00.000.
    const QTime clock(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    // Catches well-shaped but impossible values, such as 2024-02-30 or 25:00.
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, clock, Qt::LocalTime);
    if (zone == QLatin1String("Z") || zone == QLatin1String("z"))
        return QDateTime(date, clock, Qt::UTC);
    // The sign is taken from the text and not from the hour number, since "-00:30" has an hour of
    // 0 and would lose it.
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    // With the sign and colon gone, "+03:30" and "+0330" both give "0330", and "+03" gives "03",
    // whose minutes then count as 0.
    const QString digits = zone.mid(1).remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2).toInt() : 0;
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    // For 08:05 at +03:30 the offset is 3 * 3600 + 30 * 60 = 12600 seconds, and the result is
    // 04:35 UTC.
    return QDateTime(date, clock, QTimeZone(sign * (hours * 3600 + minutes * 60))).toUTC();
}

MyBookModel MyBookModel::fromJson(const QJsonObject &json)
{
    // The date is checked before the record is built, because the initializer below dereferences
    // the optional.
    const QString createdText = JsonRead::textAt(json, kCreatedAt, kRecord);
    const std::optional<QDateTime> createdAt = MyBookDates::fromText(createdText);
    if (!createdAt)
        throw std::runtime_error(std::string(kRecord) + ": \"created_at\" is not a date-time");
    return {
        .id = JsonRead::intAt(json, kId, kRecord),
        .bookId = JsonRead::int64At(json, kBookId, kRecord),
        .name = JsonRead::textAt(json, kName, kRecord),
        .description = JsonRead::textAt(json, kDescription, kRecord),
        .imageUrl = JsonRead::textAt(json, kImageUrl, kRecord),
        .language = JsonRead::textAt(json, kLanguage, kRecord),
        .pageNumber = JsonRead::intAt(json, kPageNumber, kRecord),
        .volume = JsonRead::intAt(json, kVolume, kRecord),
        .isVolume = JsonRead::intAt(json, kIsVolume, kRecord),
        .deepLinkName = JsonRead::optionalTextAt(json, kDeepLinkName, kRecord),
        .bookType = JsonRead::textAt(json, kBookType, kRecord),
        .isBadini = JsonRead::intAt(json, kIsBadini, kRecord),
        .sectionId = JsonRead::intAt(json, kSectionId, kRecord),
        .sectionName = JsonRead::textAt(json, kSectionName, kRecord),
        .authorName = JsonRead::textAt(json, kAuthorName, kRecord),
        .translatorName = JsonRead::textAt(json, kTranslatorName, kRecord),
        .createdAt = *createdAt,
        .lastPage = JsonRead::intAt(json, kLastPage, kRecord),
        .isRead = JsonRead::intAt(json, kIsRead, kRecord),
        .bookmarks = JsonRead::textAt(json, kBookmarks, kRecord),
        .filePath = JsonRead::textAt(json, kFilePath, kRecord),
    };
}

QJsonObject MyBookModel::toJson() const
{
    // The order of this list does not reach the output, as QJsonObject keeps its keys sorted. An
    // absent deepLinkName is stored as an explicit null so that the key is still present.
    return {
        {kId, id},
        {kBookId, bookId},
        {kName, name},
        {kDescription, description},
        {kImageUrl, imageUrl},
        {kLanguage, language},
        {kPageNumber, pageNumber},
        {kVolume, volume},
        {kIsVolume, isVolume},
        {kDeepLinkName, deepLinkName ? QJsonValue(*deepLinkName) : QJsonValue(QJsonValue::Null)},
        {kBookType, bookType},
        {kIsBadini, isBadini},
        {kSectionId, sectionId},
        {kSectionName, sectionName},
        {kAuthorName, authorName},
        {kTranslatorName, translatorName},
        {kCreatedAt, MyBookDates::toText(createdAt)},
        {kLastPage, lastPage},
        {kIsRead, isRead},
        {kBookmarks, bookmarks},
        {kFilePath, filePath},
    };
}

// Builds the text by hand to keep the stored key order. A new field has to be added here as well
// as in toJson and fromJson, in its place in that order.
QString MyBookModel::toJsonText() const
{
    QString out;
    // Only a capacity hint to save reallocations: escapes can make the text longer than this, and
    // the string then grows by itself.
    out.reserve(320 + name.size() + description.size() + imageUrl.size() + filePath.size() + sectionName.size() +
                authorName.size() + translatorName.size());
    out.append(QLatin1Char('{'));
    appendKey(out, kId, true);
    appendNumber(out, id);
    appendKey(out, kBookId);
    appendNumber(out, bookId);
    appendKey(out, kName);
    appendText(out, name);
    appendKey(out, kDescription);
    appendText(out, description);
    appendKey(out, kImageUrl);
    appendText(out, imageUrl);
    appendKey(out, kLanguage);
    appendText(out, language);
    appendKey(out, kPageNumber);
    appendNumber(out, pageNumber);
    appendKey(out, kVolume);
    appendNumber(out, volume);
    appendKey(out, kIsVolume);
    appendNumber(out, isVolume);
    appendKey(out, kDeepLinkName);
    // A present but empty name is written as "" and an absent one as null, so the two stay
    // distinct.
    if (deepLinkName)
        appendText(out, *deepLinkName);
    else
        out.append(QLatin1String("null"));
    appendKey(out, kBookType);
    appendText(out, bookType);
    appendKey(out, kIsBadini);
    appendNumber(out, isBadini);
    appendKey(out, kSectionId);
    appendNumber(out, sectionId);
    appendKey(out, kSectionName);
    appendText(out, sectionName);
    appendKey(out, kAuthorName);
    appendText(out, authorName);
    appendKey(out, kTranslatorName);
    appendText(out, translatorName);
    appendKey(out, kCreatedAt);
    appendText(out, MyBookDates::toText(createdAt));
    appendKey(out, kLastPage);
    appendNumber(out, lastPage);
    appendKey(out, kIsRead);
    appendNumber(out, isRead);
    appendKey(out, kBookmarks);
    appendText(out, bookmarks);
    appendKey(out, kFilePath);
    appendText(out, filePath);
    out.append(QLatin1Char('}'));
    return out;
}

// Commas go before every element but the first, so an empty list gives "[]".
QString MyBookModel::listToJsonText(const QList<MyBookModel> &models)
{
    QString out(QLatin1Char('['));
    for (qsizetype i = 0; i < models.size(); ++i) {
        if (i > 0)
            out.append(QLatin1Char(','));
        out.append(models[i].toJsonText());
    }
    out.append(QLatin1Char(']'));
    return out;
}

// Values are matched by position, so this list must follow the field order of MyBookEntity. Many
// neighbours share a type, and swapping two of them would still compile. Each call allocates a new
// entity that shares no later changes with the model.
MyBookPtr MyBookModelToEntity::toEnityt(const MyBookModel &m)
{
    return std::make_shared<MyBookEntity>(MyBookEntity{
        m.id,         m.bookId,         m.name,         m.description, m.imageUrl, m.language,  m.pageNumber,
        m.volume,     m.isVolume,       m.deepLinkName, m.bookType,    m.isBadini, m.sectionId, m.sectionName,
        m.authorName, m.translatorName, m.createdAt,    m.lastPage,    m.isRead,   m.bookmarks, m.filePath});
}

// The reverse mapping, positional too: its order has to follow the fields of MyBookModel.
MyBookModel MyBookEntityToModel::toModel(const MyBookEntity &e)
{
    return {e.id,         e.bookId,         e.name,         e.description, e.imageUrl, e.language,  e.pageNumber,
            e.volume,     e.isVolume,       e.deepLinkName, e.bookType,    e.isBadini, e.sectionId, e.sectionName,
            e.authorName, e.translatorName, e.createdAt,    e.lastPage,    e.isRead,   e.bookmarks, e.filePath};
}
