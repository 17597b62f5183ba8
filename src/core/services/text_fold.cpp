/*
 * Reduces letter variants, digits and marks of Arabic-script text to one searchable form. fold()
 * walks the UTF-16 units once and drops, replaces or copies each on its own, without looking at
 * its neighbours. contains() brings both sides into that form itself, so callers pass plain text.
 */
#include "core/services/text_fold.h"

QString TextFold::fold(QStringView text)
{
    QString folded;
    // No unit yields more than one, so the result fits in the input's length.
    folded.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x0600) { // nothing below the Arabic block changes
            folded.append(c);
            continue;
        }
        if ((u >= 0x064B && u <= 0x065F) || u == 0x0670 || u == 0x0640 || u == 0x200C || u == 0x200D)
            continue;
        if (u >= 0x0660 && u <= 0x0669) {
            // U+0665 is 5 past U+0660 and becomes '5'.
            folded.append(QChar(u'0' + (u - 0x0660)));
            continue;
        }
        if (u >= 0x06F0 && u <= 0x06F9) {
            folded.append(QChar(u'0' + (u - 0x06F0)));
            continue;
        }
        switch (u) {
        case 0x064A:                      // ي
        case 0x0649:                      // ى
        case 0x06CE:                      // ێ
            folded.append(QChar(0x06CC)); // ی
            break;
        case 0x0643:                      // ك
            folded.append(QChar(0x06A9)); // ک
            break;
        case 0x0629:                      // ة
        case 0x06BE:                      // ھ
        case 0x06D5:                      // ە
            folded.append(QChar(0x0647)); // ه
            break;
        case 0x0623:                      // أ
        case 0x0625:                      // إ
        case 0x0622:                      // آ
        case 0x0671:                      // ٱ
            folded.append(QChar(0x0627)); // ا
            break;
        case 0x0624:                      // ؤ
        case 0x06C6:                      // ۆ
            folded.append(QChar(0x0648)); // و
            break;
        case 0x0695:                      // ڕ
            folded.append(QChar(0x0631)); // ر
            break;
        case 0x06B5:                      // ڵ
            folded.append(QChar(0x0644)); // ل
            break;
        default:
            // Surrogate halves also land here and are copied one after the other, so pairs stay
            // whole.
            folded.append(c);
        }
    }
    return folded;
}

bool TextFold::contains(QStringView text, QStringView key)
{
    // Because folding works unit by unit, an exact hit would also be a folded hit: the first test
    // only spares the folding. A key made of dropped marks alone folds to an empty one, which
    // every text contains.
    return text.contains(key) || fold(text).contains(fold(key));
}
