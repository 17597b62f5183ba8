/*
 * Walks a run of JSON bytes once, front to back, without building a document. Texts and keys come
 * out as views into those bytes, and only text() decodes into a string. Whatever might be read
 * differently by the ordinary reader ends in unsure(), which does not return, so the code after a
 * check relies on that check having held. skip() passes over a value nobody wants, calling itself
 * for nested ones, yet still checks it. finish() belongs last, since only it notices bytes left
 * over.
 */
#include "core/json/json_scan.h"

#include <cstring>

namespace {
using JsonScan::unsure;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    unsure();
}

// The four hex digits of a \u escape at `at` (after the "\u").
char16_t hexUnit(const char *at, const char *end)
{
    if (end - at < 4)
        unsure();
    // The first digit is the highest: "06A9" gives 0x06A9.
    return char16_t((hexDigit(at[0]) << 12) | (hexDigit(at[1]) << 8) | (hexDigit(at[2]) << 4) | hexDigit(at[3]));
}

// Bytes after the first in a UTF-8 sequence have the form 10xxxxxx, 0x80 to 0xBF.
bool isContinuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// Decodes the inside of a text (escapes and UTF-8) into UTF-16 at `out`, which holds at least
// as many units as the text has bytes, and returns how many it wrote; or, not `Write`, only
// checks it.
template <bool Write> qsizetype decodeText(const char *at, const char *end, char16_t *out)
{
    qsizetype written = 0;
    // Without Write, `out` may be null and is never touched; the count runs on all the same.
    const auto put = [&](char16_t unit) {
        if constexpr (Write)
            out[written] = unit;
        ++written;
    };
    while (at < end) {
        const uchar c = uchar(*at);
        if (c < 0x80) {
            if (c < 0x20)
                unsure();
            if (c != '\\') {
                put(c);
                ++at;
                continue;
            }
            if (end - at < 2)
                unsure();
            switch (at[1]) {
            case '"':
                put(u'"');
                break;
            case '\\':
                put(u'\\');
                break;
            case '/':
                put(u'/');
                break;
            case 'b':
                put(u'\b');
                break;
            case 'f':
                put(u'\f');
                break;
            case 'n':
                put(u'\n');
                break;
            case 'r':
                put(u'\r');
                break;
            case 't':
                put(u'\t');
                break;
            case 'u': {
                // No sequence grows in decoding: six bytes of escape give one unit, and a pair's
                // twelve give two, so a buffer of one unit per byte is enough.
                const char16_t unit = hexUnit(at + 2, end);
                if (QChar::isLowSurrogate(unit))
                    unsure();
                if (QChar::isHighSurrogate(unit)) {
                    // Only a whole pair: the ordinary reader keeps a lone half as it is.
                    if (end - at < 12 || at[6] != '\\' || at[7] != 'u')
                        unsure();
                    const char16_t low = hexUnit(at + 8, end);
                    if (!QChar::isLowSurrogate(low))
                        unsure();
                    put(unit);
                    put(low);
                    at += 12;
                    continue;
                }
                put(unit);
                at += 6;
                continue;
            }
            default:
                unsure();
            }
            at += 2;
            continue;
        }
        // UTF-8: the shortest form only, no surrogates, nothing above U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            if (end - at < 2 || !isContinuation(uchar(at[1])))
                unsure();
            // Five bits of the first byte, then six of the next: DA A9 gives 0x1A << 6 | 0x29,
            // which is U+06A9.
            put(char16_t(((c & 0x1F) << 6) | (uchar(at[1]) & 0x3F)));
            at += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (end - at < 3)
                unsure();
            const uchar c1 = uchar(at[1]);
            const uchar c2 = uchar(at[2]);
            // After E0 a second byte below A0 would spell a character that fits in two bytes;
            // after ED one above 9F would spell a surrogate.
            if (!isContinuation(c1) || !isContinuation(c2) || (c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F))
                unsure();
            put(char16_t(((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F)));
            at += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (end - at < 4)
                unsure();
            const uchar c1 = uchar(at[1]);
            const uchar c2 = uchar(at[2]);
            const uchar c3 = uchar(at[3]);
            // After F0 a second byte below 90 would spell a character that fits in three bytes;
            // after F4 one above 8F would pass U+10FFFF.
            if (!isContinuation(c1) || !isContinuation(c2) || !isContinuation(c3) || (c == 0xF0 && c1 < 0x90) ||
                (c == 0xF4 && c1 > 0x8F))
                unsure();
            const char32_t point = (char32_t(c & 0x07) << 18) | (char32_t(c1 & 0x3F) << 12) |
                                   (char32_t(c2 & 0x3F) << 6) | char32_t(c3 & 0x3F);
            // Beyond 16 bits, so two units: F0 9F 98 80 is U+1F600, written as D83D DE00.
            put(QChar::highSurrogate(point));
            put(QChar::lowSurrogate(point));
            at += 4;
        } else {
            // A continuation byte with no start, C0 and C1 (overlong forms only), or F5 and above.
            unsure();
        }
    }
    return written;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The ordinary reader drops a byte order mark (U+FEFF written out, not escaped) that begins a
// text, and cannot look up a key that begins with one.
bool startsWithByteOrderMark(QByteArrayView raw)
{
    return raw.startsWith("\xEF\xBB\xBF");
}
} // namespace

void JsonScan::Cursor::skipSpace()
{
    while (m_at < m_end && isSpace(*m_at))
        ++m_at;
}

// Gives '\0' at the end of the bytes, which matches no character that JSON syntax uses, so callers
// need no end check of their own.
char JsonScan::Cursor::peek()
{
    skipSpace();
    return m_at < m_end ? *m_at : '\0';
}

// Moves only on a match. `c` must not be '\0', which peek() also gives at the end.
bool JsonScan::Cursor::take(char c)
{
    if (peek() != c)
        return false;
    ++m_at;
    return true;
}

void JsonScan::Cursor::expect(char c)
{
    if (!take(c))
        unsure();
}

void JsonScan::Cursor::finish()
{
    skipSpace();
    if (m_at != m_end)
        unsure();
}

// The view leaves out both quotes and is valid only as long as the scanned bytes. `plain` stays
// true for ASCII without escapes; otherwise escapes and UTF-8 are still unchecked here.
QByteArrayView JsonScan::Cursor::rawText(bool &plain)
{
    expect('"');
    const char *const start = m_at;
    plain = true;
    for (;;) {
        if (m_at == m_end)
            unsure();
        const uchar c = uchar(*m_at);
        if (c == '"')
            break;
        if (c == '\\') {
            plain = false;
            if (m_end - m_at < 2)
                unsure();
            m_at += 2; // the escaped byte cannot end the text
            continue;
        }
        if (c < 0x20)
            unsure();
        if (c >= 0x80)
            plain = false;
        ++m_at;
    }
    const QByteArrayView raw(start, m_at - start);
    ++m_at;
    return raw;
}

QByteArrayView JsonScan::Cursor::checkedText(bool &plain)
{
    const QByteArrayView raw = rawText(plain);
    // A plain text needs no second pass: rawText() has already refused control bytes.
    if (!plain)
        decodeText<false>(raw.data(), raw.data() + raw.size(), nullptr);
    return raw;
}

QString JsonScan::Cursor::text()
{
    bool plain = false;
    const QByteArrayView raw = rawText(plain);
    if (plain)
        return QString::fromLatin1(raw);
    if (startsWithByteOrderMark(raw))
        unsure();
    // Sized for the worst case, one unit per byte, then cut to what was written.
    QString text(raw.size(), Qt::Uninitialized);
    text.resize(decodeText<true>(raw.data(), raw.data() + raw.size(), reinterpret_cast<char16_t *>(text.data())));
    return text;
}

QByteArrayView JsonScan::Cursor::key()
{
    bool plain = false;
    const QByteArrayView raw = checkedText(plain);
    // A key spelt with an escape, or after a byte order mark, could be one of the keys looked for.
    if (!plain && (raw.contains('\\') || startsWithByteOrderMark(raw)))
        unsure();
    // With no escapes the raw bytes are the key's UTF-8, so they can be compared directly.
    return raw;
}

// Takes at most `digits` digits: with 3, "1234" is refused at the 4. Up to 18 digits fit in a
// qint64; 19 can overflow it.
qint64 JsonScan::Cursor::integer(int digits)
{
    skipSpace();
    const bool negative = m_at < m_end && *m_at == '-';
    if (negative)
        ++m_at;
    const char *const start = m_at;
    qint64 value = 0;
    while (m_at < m_end && isDigit(*m_at)) {
        if (m_at - start == digits)
            unsure();
        value = value * 10 + (*m_at++ - '0');
    }
    const qsizetype count = m_at - start;
    // "0" passes; "-" alone and "07" do not.
    if (count == 0 || (count > 1 && *start == '0'))
        unsure();
    // Without this, "12.7" would come back as 12, with ".7" left for the next read.
    if (m_at < m_end && (*m_at == '.' || *m_at == 'e' || *m_at == 'E'))
        unsure();
    return negative ? -value : value;
}

// On false the value is still there to be read; only space was passed.
bool JsonScan::Cursor::null()
{
    if (peek() != 'n')
        return false;
    literal("null", 4);
    return true;
}

void JsonScan::Cursor::literal(const char *word, qsizetype size)
{
    // The byte after the word is not looked at: "nullx" leaves the x for the next read.
    if (m_end - m_at < size || std::memcmp(m_at, word, size_t(size)) != 0)
        unsure();
    m_at += size;
}

// Numbers the ordinary reader reads, in their strict JSON form without an exponent, and with few
// enough digits that none is out of a double's range or too small for it.
void JsonScan::Cursor::skipNumber()
{
    // Read without an end check: the caller has already seen a '-' or a digit here.
    if (*m_at == '-')
        ++m_at;
    const char *start = m_at;
    while (m_at < m_end && isDigit(*m_at))
        ++m_at;
    if (m_at == start || m_at - start > 18 || (m_at - start > 1 && *start == '0'))
        unsure();
    if (m_at < m_end && *m_at == '.') {
        start = ++m_at;
        while (m_at < m_end && isDigit(*m_at))
            ++m_at;
        if (m_at == start || m_at - start > 18)
            unsure();
    }
    if (m_at < m_end && (*m_at == 'e' || *m_at == 'E'))
        unsure();
}

void JsonScan::Cursor::skip(int depth)
{
    // Each nested object or list adds a level of recursion, so the limit keeps hostile depth off
    // the stack.
    if (depth > kMaxDepth)
        unsure();
    // peek() has passed the space, so literal() and skipNumber() start on the value's first byte.
    switch (peek()) {
    case '{':
        object([&](QByteArrayView) { skip(depth + 1); });
        return;
    case '[':
        array([&] { skip(depth + 1); });
        return;
    case '"': {
        bool plain = false;
        checkedText(plain);
        return;
    }
    case 't':
        literal("true", 4);
        return;
    case 'f':
        literal("false", 5);
        return;
    case 'n':
        literal("null", 4);
        return;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        skipNumber();
        return;
    default:
        unsure();
    }
}
