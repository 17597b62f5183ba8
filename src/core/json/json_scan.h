#pragma once

#include <QByteArrayView>
#include <QString>

// A reader of JSON text that walks the bytes once and hands out texts and whole numbers
// straight from them, for answers read by the thousand (a page of books), where building a
// QJsonDocument first costs as much again as the reading.
//
// It reads plain, standard JSON only. Anything else — a syntax error, a number with an exponent,
// a number too long to be exact as a double, an escape JSON does not define, a lone surrogate,
// a control character or a byte that is not UTF-8 inside a text, an escape inside a key, a byte
// order mark, nesting deeper than kMaxDepth, a key given twice (the callers check theirs) — makes
// it give up by throwing JsonScan::Unsure. The caller then reads the same bytes the ordinary way
// (QJsonDocument and JsonRead), whose rules and errors apply unchanged: this reader never
// refuses an answer the ordinary way would accept, nor accepts one it would refuse.
namespace JsonScan {

struct Unsure {
};

// Gives the bytes up to the ordinary reader.
[[noreturn]] inline void unsure()
{
    throw Unsure{};
}

class Cursor
{
public:
    static constexpr int kMaxDepth = 32;

    explicit Cursor(QByteArrayView bytes) : m_at(bytes.data()), m_end(bytes.data() + bytes.size()) {}

    // Reads an object, calling `member(key)` with each key's bytes; `member` must read the value.
    template <typename Member> void object(Member &&member)
    {
        expect('{');
        if (take('}'))
            return;
        do {
            const QByteArrayView name = key();
            expect(':');
            member(name);
        } while (take(','));
        expect('}');
    }

    // Reads an array, calling `element()` once for each element; `element` must read it.
    template <typename Element> void array(Element &&element)
    {
        expect('[');
        if (take(']'))
            return;
        do {
            element();
        } while (take(','));
        expect(']');
    }

    // The next value, which must be of the kind named.
    QString text();
    // A whole number of at most `digits` digits (no fraction, no exponent).
    qint64 integer(int digits);
    // Whether the next value is null (and then reads it). Nothing is read otherwise.
    bool null();
    // The next value's first byte after white space, without reading it; 0 at the end.
    char peek();
    // Reads any value without keeping it (still checking it as the ordinary reader would).
    void skipValue() { skip(0); }
    // Only white space may follow.
    void finish();

private:
    void skipSpace();
    bool take(char c);
    void expect(char c);
    QByteArrayView key();
    void skip(int depth);
    void skipNumber();
    void literal(const char *word, qsizetype size);
    // The bytes of a text up to its closing quote, which is read; `plain` tells whether they
    // hold neither an escape nor a byte above ASCII.
    QByteArrayView rawText(bool &plain);
    // The same, its escapes and UTF-8 checked though not decoded.
    QByteArrayView checkedText(bool &plain);

    const char *m_at;
    const char *m_end;
};

} // namespace JsonScan
