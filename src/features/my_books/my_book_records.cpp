#include "features/my_books/my_book_records.h"

#include "core/json/json_read.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {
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
// everything else as UTF-8.
void appendText(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    auto escaped = [&](char16_t u) {
        out.append("\\u");
        out.append(hex[(u >> 12) & 0xF]);
        out.append(hex[(u >> 8) & 0xF]);
        out.append(hex[(u >> 4) & 0xF]);
        out.append(hex[u & 0xF]);
    };
    out.append('"');
    const qsizetype n = text.size();
    const QChar *s = text.constData();
    qsizetype plainFrom = 0;
    auto flush = [&](qsizetype upTo) {
        if (upTo > plainFrom)
            out.append(QStringView(s + plainFrom, upTo - plainFrom).toUtf8());
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i].unicode();
        const bool high = QChar::isHighSurrogate(u);
        const bool pairedHigh = high && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode());
        if (pairedHigh) {
            ++i;
            continue;
        }
        const bool special = u < 0x20 || u == u'"' || u == u'\\' || high || QChar::isLowSurrogate(u);
        if (!special)
            continue;
        flush(i);
        plainFrom = i + 1;
        switch (u) {
        case u'"':
            out.append("\\\"");
            break;
        case u'\\':
            out.append("\\\\");
            break;
        case u'\b':
            out.append("\\b");
            break;
        case u'\f':
            out.append("\\f");
            break;
        case u'\n':
            out.append("\\n");
            break;
        case u'\r':
            out.append("\\r");
            break;
        case u'\t':
            out.append("\\t");
            break;
        default:
            escaped(u);
        }
    }
    flush(n);
    out.append('"');
}

void appendKey(QByteArray &out, QLatin1StringView key, bool first = false)
{
    if (!first)
        out.append(',');
    out.append('"');
    out.append(key.data(), key.size());
    out.append("\":");
}
} // namespace

QString MyBookDates::toText(const QDateTime &time)
{
    if (!time.isValid())
        return QStringLiteral("1970-01-01T00:00:00.000Z");
    static const QString format = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
    if (time.timeSpec() == Qt::LocalTime)
        return time.toString(format);
    return time.toUTC().toString(format) + QLatin1Char('Z');
}

std::optional<QDateTime> MyBookDates::fromText(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?\s?(Z|z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QString fraction = m.captured(7);
    const int ms = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime clock(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, clock, Qt::LocalTime);
    if (zone == QLatin1String("Z") || zone == QLatin1String("z"))
        return QDateTime(date, clock, Qt::UTC);
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    const QString digits = zone.mid(1).remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2).toInt() : 0;
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return QDateTime(date, clock, QTimeZone(sign * (hours * 3600 + minutes * 60))).toUTC();
}

MyBookModel MyBookModel::fromJson(const QJsonObject &json)
{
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

QByteArray MyBookModel::toJsonText() const
{
    QByteArray out;
    out.reserve(256 + 3 * (name.size() + description.size() + imageUrl.size() + filePath.size()));
    out.append('{');
    appendKey(out, kId, true);
    out.append(QByteArray::number(id));
    appendKey(out, kBookId);
    out.append(QByteArray::number(bookId));
    appendKey(out, kName);
    appendText(out, name);
    appendKey(out, kDescription);
    appendText(out, description);
    appendKey(out, kImageUrl);
    appendText(out, imageUrl);
    appendKey(out, kLanguage);
    appendText(out, language);
    appendKey(out, kPageNumber);
    out.append(QByteArray::number(pageNumber));
    appendKey(out, kVolume);
    out.append(QByteArray::number(volume));
    appendKey(out, kIsVolume);
    out.append(QByteArray::number(isVolume));
    appendKey(out, kDeepLinkName);
    if (deepLinkName)
        appendText(out, *deepLinkName);
    else
        out.append("null");
    appendKey(out, kBookType);
    appendText(out, bookType);
    appendKey(out, kIsBadini);
    out.append(QByteArray::number(isBadini));
    appendKey(out, kSectionId);
    out.append(QByteArray::number(sectionId));
    appendKey(out, kSectionName);
    appendText(out, sectionName);
    appendKey(out, kAuthorName);
    appendText(out, authorName);
    appendKey(out, kTranslatorName);
    appendText(out, translatorName);
    appendKey(out, kCreatedAt);
    appendText(out, MyBookDates::toText(createdAt));
    appendKey(out, kLastPage);
    out.append(QByteArray::number(lastPage));
    appendKey(out, kIsRead);
    out.append(QByteArray::number(isRead));
    appendKey(out, kBookmarks);
    appendText(out, bookmarks);
    appendKey(out, kFilePath);
    appendText(out, filePath);
    out.append('}');
    return out;
}

QByteArray MyBookModel::listToJsonText(const QList<MyBookModel> &models)
{
    QByteArray out("[");
    for (qsizetype i = 0; i < models.size(); ++i) {
        if (i > 0)
            out.append(',');
        out.append(models[i].toJsonText());
    }
    out.append(']');
    return out;
}

MyBookPtr MyBookModelToEntity::toEnityt(const MyBookModel &m)
{
    return std::make_shared<MyBookEntity>(MyBookEntity{
        m.id,         m.bookId,         m.name,         m.description, m.imageUrl, m.language,  m.pageNumber,
        m.volume,     m.isVolume,       m.deepLinkName, m.bookType,    m.isBadini, m.sectionId, m.sectionName,
        m.authorName, m.translatorName, m.createdAt,    m.lastPage,    m.isRead,   m.bookmarks, m.filePath});
}

MyBookModel MyBookEntityToModel::toModel(const MyBookEntity &e)
{
    return {e.id,         e.bookId,         e.name,         e.description, e.imageUrl, e.language,  e.pageNumber,
            e.volume,     e.isVolume,       e.deepLinkName, e.bookType,    e.isBadini, e.sectionId, e.sectionName,
            e.authorName, e.translatorName, e.createdAt,    e.lastPage,    e.isRead,   e.bookmarks, e.filePath};
}
