/*
 * Builds the wording of the sample catalogue from literal tables: shelves, authors, title and
 * description templates, news posts, support messages, PDF filler and banner words. Each function
 * returns a newly built list by value, so a caller may change its copy without affecting later
 * calls. There is no shared state and no required order of calls. The tables still depend on each
 * other through their content: a shelf's subjects are meant for the %1 of the templates in its
 * language, and some posts and replies mention a shelf by name, so renaming a shelf means
 * searching those texts too.
 */
#include "sample_texts.h"

namespace sample {

// Rows are filled by position, and the three integers after the locked flag are order, book count
// and pinned count; swapping them would still compile. The counts add up to 407 books, 322 on
// Kurdish shelves and 85 on Arabic ones. Titles on a shelf can all differ only while subjects
// times patterns of its language reach the book count: shelf 1 has 26 subjects and 8 patterns, so
// 208 pairs for 150 books, while shelf 10 has 5 and 6, so 30 pairs for 20. Slugs are distinct, the
// Arabic shelves using "-ar" where a Kurdish one has the plain word.
std::vector<SectionSeed> sections()
{
    // Section 1 is the big shelf (many pages); 10 holds exactly two pages of 10; 11 one page and
    // one book; 7 less than a page; 12 is locked and empty.
    return {
        {1,
         QStringLiteral("بیروباوەڕ"),
         kurdish,
         QStringLiteral("bawar"),
         false,
         1,
         150,
         4,
         {QStringLiteral("یەکتاپەرستی"),
          QStringLiteral("ناو و سیفاتەکانی خوا"),
          QStringLiteral("باوەڕ بە فریشتەکان"),
          QStringLiteral("باوەڕ بە پێغەمبەران"),
          QStringLiteral("ڕۆژی دوایی"),
          QStringLiteral("قەزا و قەدەر"),
          QStringLiteral("کتێبە ئاسمانییەکان"),
          QStringLiteral("پایەکانی ئیمان"),
          QStringLiteral("پایەکانی ئیسلام"),
          QStringLiteral("شیرک و جۆرەکانی"),
          QStringLiteral("بیروباوەڕی ئەهلی سوننە"),
          QStringLiteral("ژیانی ناو گۆڕ"),
          QStringLiteral("بەهەشت و دۆزەخ"),
          QStringLiteral("نیشانەکانی ڕۆژی دوایی"),
          QStringLiteral("شەفاعەت"),
          QStringLiteral("ئیخلاس"),
          QStringLiteral("تەوەکول"),
          QStringLiteral("خۆشەویستی خوا"),
          QStringLiteral("ترس و ئومێد"),
          QStringLiteral("تەوحیدی ڕوبوبیەت"),
          QStringLiteral("تەوحیدی ئولوهیەت"),
          QStringLiteral("وەلا و بەرا"),
          QStringLiteral("سوننەت و بیدعە"),
          QStringLiteral("پلەی هاوەڵان"),
          QStringLiteral("ئیمان و کردار"),
          QStringLiteral("مەرجەکانی شایەتمان")}},
        {2,
         QStringLiteral("فیقه و پەرستش"),
         kurdish,
         QStringLiteral("fiqh"),
         false,
         2,
         45,
         3,
         {QStringLiteral("دەستنوێژ"), QStringLiteral("نوێژ"), QStringLiteral("نوێژی هەینی"),
          QStringLiteral("نوێژی بە کۆمەڵ"), QStringLiteral("ڕۆژوو"), QStringLiteral("زەکات"),
          QStringLiteral("حەج و عومرە"), QStringLiteral("پاکوخاوێنی"), QStringLiteral("نوێژی ڕێبوار"),
          QStringLiteral("نوێژی جەنازە"), QStringLiteral("کڕین و فرۆشتن"), QStringLiteral("میرات"),
          QStringLiteral("سوێند و نەزر")}},
        {3,
         QStringLiteral("تەفسیر و زانستەکانی قورئان"),
         kurdish,
         QStringLiteral("tafsir"),
         false,
         3,
         35,
         0,
         {QStringLiteral("سورەتی فاتیحە"), QStringLiteral("جوزئی عەمما"), QStringLiteral("سورەتی یاسین"),
          QStringLiteral("سورەتی کەهف"), QStringLiteral("سورەتی مولک"), QStringLiteral("ئایەتی کورسی"),
          QStringLiteral("تەجوید"), QStringLiteral("هۆکارەکانی دابەزینی ئایەتەکان"), QStringLiteral("موعجیزەی قورئان"),
          QStringLiteral("ناسخ و مەنسوخ")}},
        {4,
         QStringLiteral("فەرموودە و شەرحەکانی"),
         kurdish,
         QStringLiteral("hadis"),
         false,
         4,
         30,
         1,
         {QStringLiteral("چل فەرموودەی هەڵبژاردە"), QStringLiteral("فەرموودەکانی ڕەوشت"),
          QStringLiteral("زانستی فەرموودە"), QStringLiteral("فەرموودەکانی نوێژ"), QStringLiteral("فەرموودەکانی زیکر"),
          QStringLiteral("باغچەی چاکان"), QStringLiteral("فەرموودەکانی بازرگانی"),
          QStringLiteral("فەرموودە قودسییەکان")}},
        {5,
         QStringLiteral("سیرە و مێژووی ئیسلامی"),
         kurdish,
         QStringLiteral("sira"),
         false,
         5,
         30,
         0,
         {QStringLiteral("ژیانی پێغەمبەر ﷺ"), QStringLiteral("کۆچی پیرۆز"), QStringLiteral("غەزوەی بەدر"),
          QStringLiteral("غەزوەی ئوحود"), QStringLiteral("ژیانی خەلیفە ڕاشیدەکان"), QStringLiteral("ژیانی هاوەڵان"),
          QStringLiteral("دایکانی باوەڕداران"), QStringLiteral("مێژووی ئیسلام لە کوردستان"),
          QStringLiteral("ژیانی زانایانی کورد")}},
        {6,
         QStringLiteral("ڕەوشت و پەروەردە"),
         kurdish,
         QStringLiteral("rawisht"),
         false,
         6,
         25,
         2,
         {QStringLiteral("ڕاستگۆیی"), QStringLiteral("ئارامگرتن"), QStringLiteral("چاکەکردن لەگەڵ دایک و باوک"),
          QStringLiteral("مافی دراوسێ"), QStringLiteral("پاراستنی زمان"), QStringLiteral("سوپاسگوزاری"),
          QStringLiteral("لێبوردەیی"), QStringLiteral("تەوبە"), QStringLiteral("پاکژکردنەوەی دەروون")}},
        {7,
         QStringLiteral("خێزان و ژنان"),
         kurdish,
         QStringLiteral("xezan"),
         false,
         7,
         7,
         0,
         {QStringLiteral("ژن و مێردایەتی"), QStringLiteral("پەروەردەی منداڵ"), QStringLiteral("مافەکانی ژن"),
          QStringLiteral("خێزانی موسڵمان"), QStringLiteral("حیجاب")}},
        {8,
         QStringLiteral("العقيدة والتوحيد"),
         arabic,
         QStringLiteral("aqida"),
         false,
         8,
         30,
         2,
         {QStringLiteral("التوحيد"), QStringLiteral("أركان الإيمان"), QStringLiteral("الأسماء والصفات"),
          QStringLiteral("الإيمان باليوم الآخر"), QStringLiteral("القضاء والقدر"), QStringLiteral("نواقض الإسلام"),
          QStringLiteral("عقيدة أهل السنة والجماعة"), QStringLiteral("الولاء والبراء")}},
        {9,
         QStringLiteral("الفقه وأصوله"),
         arabic,
         QStringLiteral("fiqh-ar"),
         false,
         9,
         24,
         0,
         {QStringLiteral("الطهارة"), QStringLiteral("الصلاة"), QStringLiteral("الصيام"), QStringLiteral("الزكاة"),
          QStringLiteral("المناسك"), QStringLiteral("أصول الفقه"), QStringLiteral("القواعد الفقهية"),
          QStringLiteral("البيوع")}},
        {10,
         QStringLiteral("الحديث وعلومه"),
         arabic,
         QStringLiteral("hadith-ar"),
         false,
         10,
         20,
         0,
         {QStringLiteral("مصطلح الحديث"), QStringLiteral("الأربعين"), QStringLiteral("أحاديث الأحكام"),
          QStringLiteral("آداب طالب الحديث"), QStringLiteral("الجرح والتعديل")}},
        {11,
         QStringLiteral("السيرة النبوية والتاريخ"),
         arabic,
         QStringLiteral("sira-ar"),
         false,
         11,
         11,
         0,
         {QStringLiteral("السيرة النبوية"), QStringLiteral("الخلفاء الراشدين"), QStringLiteral("غزوات النبي ﷺ"),
          QStringLiteral("تاريخ الحضارة الإسلامية")}},
        {12, QStringLiteral("دەستنووسە دەگمەنەکان"), kurdish, QStringLiteral("destnus"), true, 12, 0, 0, {}},
    };
}

// Covers the author variants a client has to show: Kurdish and Arabic writers, with and without a
// text about them, and two marked as shaped. Ids run from 1 to 14 without gaps or repeats; keep
// them unique when adding a row.
std::vector<AuthorSeed> authors()
{
    // Rows with five values leave the last field, shaped, at its default of false; only 13 and 14
    // set it. Authors 9 to 11 are the ones writing in Arabic. The empty QString() of 4, 11 and 14
    // stands for a missing text about the author, so it must stay empty rather than become a
    // placeholder word.
    return {
        {1, QStringLiteral("د. ئارام کەریم ڕەشید"), QStringLiteral("ئارام کەریم"),
         QStringLiteral("مامۆستای زانکۆ لە بواری بیروباوەڕ، خاوەنی چەندین کتێب و وتار."), false},
        {2, QStringLiteral("مامۆستا هێمن عومەر سەعید"), QStringLiteral("هێمن عومەر"),
         QStringLiteral("وتاربێژ و مامۆستای مزگەوت، گرنگی بە فیقهی پەرستش دەدات."), false},
        {3, QStringLiteral("د. شوان ئەحمەد مەحموود"), QStringLiteral("شوان ئەحمەد"),
         QStringLiteral("توێژەر لە زانستەکانی قورئان و تەفسیر."), false},
        {4, QStringLiteral("مامۆستا ڕێباز جەمال عەزیز"), QStringLiteral("ڕێباز جەمال"), QString(), false},
        {5, QStringLiteral("د. نەوزاد حەسەن قادر"), QStringLiteral("نەوزاد حەسەن"),
         QStringLiteral("مێژوونووس و توێژەر لە سیرەی پێغەمبەر ﷺ."), false},
        {6, QStringLiteral("مامۆستا سامان عەلی خدر"), QStringLiteral("سامان عەلی"),
         QStringLiteral("وەرگێڕی چەندین کتێبی عەرەبی بۆ زمانی کوردی."), false},
        {7, QStringLiteral("مامۆستا دلێر یوسف ئیبراهیم"), QStringLiteral("دلێر یوسف"),
         QStringLiteral("نووسەر لە بواری پەروەردە و خێزان."), false},
        {8, QStringLiteral("د. کاوە مستەفا ئەمین"), QStringLiteral("کاوە مستەفا"),
         QStringLiteral("پسپۆڕ لە زانستی فەرموودە."), false},
        {9, QStringLiteral("الشيخ عبد الرحمن بن صالح الهاشمي"), QStringLiteral("عبد الرحمن الهاشمي"),
         QStringLiteral("مدرس العقيدة والفقه، له مؤلفات في التوحيد."), true},
        {10, QStringLiteral("د. منير بن حامد البدري"), QStringLiteral("منير البدري"),
         QStringLiteral("أستاذ الحديث وعلومه."), true},
        {11, QStringLiteral("الشيخ سالم بن عمر الفارسي"), QStringLiteral("سالم الفارسي"), QString(), true},
        {12, QStringLiteral("مامۆستا بەهرۆز ئیسماعیل سلێمان"), QStringLiteral("بەهرۆز ئیسماعیل"),
         QStringLiteral("مامۆستای زمانی عەرەبی و وەرگێڕ."), false},
        {13, QStringLiteral("مامۆستا ئاسۆ ڕەحیم کەریم"), QStringLiteral("ئاسۆ ڕەحیم"),
         QStringLiteral("تەنها وەرگێڕە: کتێبی عەرەبی دەکاتە کوردی."), false, true},
        {14, QStringLiteral("مامۆستا زانا فەرهاد عوسمان"), QStringLiteral("زانا فەرهاد"), QString(), false, true},
    };
}

// The flag belongs to the wording, not to the subject: the same subject gives a Badini title with
// one pattern and an ordinary Kurdish one with another. Two of the eight patterns are flagged, so
// removing both would leave no Badini titles at all.
std::vector<TitlePattern> kurdishTitlePatterns()
{
    // The second and fourth entries are the same "questions and answers" title in the two
    // dialects. The subject doesn't always come last: one pattern has text after %1 and the last
    // one starts with it, so a title can't be made by appending the subject to a prefix.
    return {
        {QStringLiteral("ڕوونکردنەوەی %1"), false},
        {QStringLiteral("پرسیار و بەرسڤ ل سەر %1"), true},
        {QStringLiteral("کورتەیەک دەربارەی %1"), false},
        {QStringLiteral("پرسیار و وەڵام لەسەر %1"), false},
        {QStringLiteral("شرۆڤەکرنا %1"), true},
        {QStringLiteral("بنەماکانی %1"), false},
        {QStringLiteral("وانەکانی %1 بۆ قوتابیان"), false},
        {QStringLiteral("%1 بە زمانێکی ئاسان"), false},
    };
}

// A plain list is enough here, since there is no dialect to flag.
QStringList arabicTitlePatterns()
{
    // All six patterns end in %1. Together with the subject counts they limit how many different
    // Arabic titles exist: shelf 11 has 4 subjects, so 24 pairs for its 11 books.
    return {QStringLiteral("شرح %1"),
            QStringLiteral("مختصر في %1"),
            QStringLiteral("الرسالة الجامعة في %1"),
            QStringLiteral("أسئلة وأجوبة في %1"),
            QStringLiteral("الوجيز في %1"),
            QStringLiteral("دروس في %1")};
}

// Runs parallel to arabicDescriptionSentences(): the sentence at each position says the same in
// both languages. Change, add or move one in both lists to keep them matched.
QStringList kurdishDescriptionSentences()
{
    // Only the first three sentences carry %1; the last two are complete as they stand.
    // QString::arg() on a text without a placeholder returns it unchanged but prints a warning, so
    // code filling these has to allow for both kinds.
    return {
        QStringLiteral("ئەم کتێبە بە شێوەیەکی ڕوون و ئاسان باس لە %1 دەکات."),
        QStringLiteral("نووسەر بەڵگەکانی قورئان و سوننەتی لەسەر %1 کۆکردۆتەوە."),
        QStringLiteral("گونجاوە بۆ خوێنەرانی تازەکار و ئەوانەی دەیانەوێت زیاتر لە %1 تێبگەن."),
        QStringLiteral("لە کۆتایی هەر بەشێکدا چەند پرسیارێک بۆ پێداچوونەوە هەیە."),
        QStringLiteral("چاپی دووەمە و پێداچوونەوەی بۆ کراوە."),
    };
}

// The Arabic half of the pair, for subjects from the Arabic shelves; a Kurdish subject put in here
// would give a sentence in mixed languages.
QStringList arabicDescriptionSentences()
{
    // As in the Kurdish list, the placeholder stops after the third sentence.
    return {
        QStringLiteral("يتناول هذا الكتاب %1 بأسلوب واضح ميسر."),
        QStringLiteral("جمع المؤلف فيه الأدلة من الكتاب والسنة في %1."),
        QStringLiteral("مناسب للمبتدئين ولمن أراد التوسع في %1."),
        QStringLiteral("وفي آخر كل فصل أسئلة للمراجعة."),
        QStringLiteral("طبعة ثانية مراجعة ومنقحة."),
    };
}

// Greetings and headings that stand on their own line of a post, without a placeholder.
QStringList postOpenings()
{
    // None of these refers to a particular subject, so each of the five can precede each of the
    // eight bodies, which gives 40 different beginnings.
    return {
        QStringLiteral("بەناوی خوای گەورە و میهرەبان"),
        QStringLiteral("خوێنەرانی بەڕێز، سڵاوتان لێ بێت"),
        QStringLiteral("هەواڵی نوێی کتێبخانە"),
        QStringLiteral("ئاگاداری"),
        QStringLiteral("مژدە بۆ خوێنەران"),
    };
}

// Complete texts with nothing to fill in. Lengths differ on purpose of no layout rule, so don't
// rely on a body fitting one line.
QStringList postBodies()
{
    // The first body names the belief shelf and the sixth the biography shelf, both present in
    // sections(); the wording is fixed here and doesn't follow a change there.
    return {
        QStringLiteral("چەند کتێبێکی نوێ لە بەشی بیروباوەڕ زیاد کران، دەتوانن لە ئێستاوە دایانبگرن."),
        QStringLiteral("وانەی هەفتانەی تەفسیر ڕۆژی هەینی دوای نوێژی ئێوارە بەڕێوە دەچێت."),
        QStringLiteral("وەرگێڕانی کوردی کتێبێکی نوێ لە فیقهی نوێژ تەواو بوو و لە کتێبخانەدا بڵاوکرایەوە."),
        QStringLiteral("سوپاس بۆ هەموو ئەو خوێنەرانەی کە پێشنیار و تێبینییەکانیان بۆ ناردین."),
        QStringLiteral("بەرنامەی خوێندنەوەی مانگانە: هەر مانگێک کتێبێک، پێکەوە دەیخوێنینەوە و گفتوگۆی لەسەر دەکەین."),
        QStringLiteral("کتێبەکانی بەشی سیرە نوێ کرانەوە و چەند بەرگێکی تازەیان بۆ زیاد کرا."),
        QStringLiteral("بۆ منداڵان: کۆمەڵە نامیلکەیەکی وێنەدار دەربارەی ڕەوشتی جوان ئامادە کرا."),
        QStringLiteral("پرسیارەکانتان دەربارەی کتێبخانە لە ڕێگەی بەشی پشتگیرییەوە بنێرن."),
    };
}

// Closing lines that give a client's link detection different shapes to find inside right-to-left
// text.
QStringList postLinkLines()
{
    return {
        QStringLiteral("زیاتر بخوێنەوە: https://example.org/news/%1"),
        QStringLiteral("وانەکە ببینە: https://video.example.com/watch?v=lesson%1"),
        QStringLiteral("پەڕەی کتێبخانە: https://www.example.org/library"),
        QStringLiteral("بەرنامەکە: www.example.net/program/%1"),
        QStringLiteral("تۆمارکردن: http://example.com/register?id=%1 و بۆ پرسیار: https://example.org/faq"),
    };
}

// Each text works as the opening of a conversation: it acknowledges the message or offers help
// without assuming what was asked.
QStringList staffAnswers()
{
    // No placeholder is used, so neither the reader's name nor the ticket's subject appears in the
    // answer.
    return {
        QStringLiteral("سڵاو و ڕێز، پەیامەکەتمان پێگەیشت. چۆن دەتوانین یارمەتیت بدەین؟"),
        QStringLiteral("سوپاس بۆ نامەکەت، تکایە وردەکاری زیاترمان بۆ بنووسە."),
        QStringLiteral("سڵاو، ستافی کتێبخانە ئامادەیە بۆ وەڵامدانەوەت."),
    };
}

// Kept apart from staffAnswers() because these assume a conversation already under way and would
// read oddly as a first answer.
QStringList staffReplies()
{
    // The third reply contains a link, so chat messages need link handling as posts do. The fourth
    // names the belief shelf, whatever book the reader asked about.
    return {
        QStringLiteral("سوپاس، تێبینییەکەتمان تۆمار کرد."),
        QStringLiteral("بە زووترین کات چارەسەری دەکەین، ئینشائەڵڵا."),
        QStringLiteral("دەتوانیت ڕێنمایی زیاتر لێرە ببینیت: https://example.org/help"),
        QStringLiteral("کتێبەکە لە بەشی بیروباوەڕ بەردەستە."),
        QStringLiteral("خوا پاداشتت بداتەوە، هەر پرسیارێکی ترت هەبوو بینووسە."),
    };
}

// Short messages as a reader would open a ticket with: questions, a request, a problem report, a
// suggestion and thanks.
QStringList readerMessages()
{
    // Two entries share a source line; the list order is left to right, then down, so the second
    // message is the one on the right of the first row.
    return {
        QStringLiteral("سڵاو، کتێبەکان چۆن دابگرم؟"),     QStringLiteral("داوای کتێبێکی تەفسیری کوردی دەکەم"),
        QStringLiteral("بەرگی دووەمی کتێبەکە ناکرێتەوە"), QStringLiteral("پێشنیارێکم هەیە بۆ بەشی منداڵان"),
        QStringLiteral("سوپاس بۆ ئەم کتێبخانە جوانە"),    QStringLiteral("ئایا کتێبی بادینی زیاتر زیاد دەکەن؟"),
    };
}

// Separate from authors(): these people only write messages and have no id or catalogue entry.
QStringList readerNames()
{
    // With three names and six messages, names have to repeat once more than three messages are
    // each given one.
    return {QStringLiteral("ئەحمەد محەمەد"), QStringLiteral("سارا عەلی"), QStringLiteral("کارزان حەسەن")};
}

// Kurdish text only; there is no Arabic counterpart, unlike the titles and descriptions.
QStringList pdfParagraphs()
{
    // The first paragraph is an opening praise and the last a closing prayer, so the order reads
    // as a small chapter. The first also holds the single-character honorific ﷺ, so a font used to
    // draw these needs that glyph besides the Kurdish letters.
    return {
        QStringLiteral("سوپاس و ستایش بۆ خوای گەورە، و درود و سڵاو لەسەر پێغەمبەری خوا ﷺ و لەسەر ماڵ و هاوەڵانی."),
        QStringLiteral(
            "ئەم بەشە تایبەتە بە ڕوونکردنەوەی بابەتەکە بە بەڵگەی ڕوون، و هەوڵدراوە بە زمانێکی ئاسان بنووسرێت."),
        QStringLiteral("خوێنەری بەڕێز، پێش ئەوەی دەست بە خوێندنەوەی ئەم بەشە بکەیت، پێشەکییەکە بخوێنەوە."),
        QStringLiteral("زانایان لەم بابەتەدا چەند ڕایەکیان هەیە، و لێرەدا بە کورتی ئاماژەیان پێدەکەین."),
        QStringLiteral("لە کۆتاییدا داوا لە خوای گەورە دەکەین ئەم کارە بە خێر و سوود بگێڕێت."),
    };
}

// Kept to a few words each, since they are drawn as banner text and not as paragraphs.
QStringList sliderLines()
{
    // The first and last lines say the same in Kurdish and Arabic, so both languages appear among
    // the banners.
    return {
        QStringLiteral("کتێبخانەی ئیسلامی"),
        QStringLiteral("کتێبە نوێیەکان"),
        QStringLiteral("خوێندنەوە ڕووناکییە"),
        QStringLiteral("المكتبة الإسلامية"),
    };
}

} // namespace sample
