#include "language_tables.h"

// Every visible text is written in its Kurdish wording and looked up here; the Kurdish
// table maps each key to itself, so only the English and Arabic wordings are listed.
// Keys must stay byte for byte as the pages write them (note the tatweel in "pdf ـی دووەم").
// Some rows share an English or Arabic wording; their keys differ.

const QList<LanguageRow> &languageRows()
{
    // One row per line reads as a table.
    // clang-format off
    static const QList<LanguageRow> rows = {
        /*   1 */ {QStringLiteral("هیچ داتایەک نیە"), QStringLiteral("No data"), QStringLiteral("لا توجد بيانات")},
        /*   2 */ {QStringLiteral("گەڕان بۆ کتێبەکان"), QStringLiteral("Search for books"), QStringLiteral("البحث عن الكتب")},
        /*   3 */ {QStringLiteral("کتێبخانەی تۆڤرێل"), QStringLiteral("Tovrel Library"), QStringLiteral("مكتبة توفريل")},
        /*   4 */ {QStringLiteral("پینکراوەکان"), QStringLiteral("Pinned"), QStringLiteral("المثبتة")},
        /*   5 */ {QStringLiteral("کتێبەکان"), QStringLiteral("Books"), QStringLiteral("الكتب")},
        /*   6 */ {QStringLiteral("گەڕانەوە"), QStringLiteral("Back"), QStringLiteral("رجوع")},
        /*   7 */ {QStringLiteral("نووسەر"), QStringLiteral("Author"), QStringLiteral("المؤلف")},
        /*   8 */ {QStringLiteral("دەربارەی کتێب"), QStringLiteral("About the book"), QStringLiteral("عن الكتاب")},
        /*   9 */ {QStringLiteral("لاپەڕە"), QStringLiteral("Page"), QStringLiteral("الصفحة")},
        /*  10 */ {QStringLiteral("جۆری کتێب"), QStringLiteral("Book type"), QStringLiteral("نوع الكتاب")},
        /*  11 */ {QStringLiteral("کوردی"), QStringLiteral("Kurdish"), QStringLiteral("كردي")},
        /*  12 */ {QStringLiteral("عەرەبی"), QStringLiteral("Arabic"), QStringLiteral("عربي")},
        /*  13 */ {QStringLiteral("ئینگلیزی"), QStringLiteral("English"), QStringLiteral("إنجليزي")},
        /*  14 */ {QStringLiteral("داگرتن"), QStringLiteral("Download"), QStringLiteral("تنزيل")},
        /*  15 */ {QStringLiteral("خوێندنەوە"), QStringLiteral("Reading"), QStringLiteral("قراءة")},
        /*  16 */ {QStringLiteral("دڵخواز"), QStringLiteral("Favorite"), QStringLiteral("المفضل")},
        /*  17 */ {QStringLiteral("دڵخوازەکان"), QStringLiteral("Favorites"), QStringLiteral("المفضلة")},
        /*  18 */ {QStringLiteral("ژمارەی خوێندنەوەی ئۆنلاین"), QStringLiteral("Number of online reads"), QStringLiteral("عدد القراءات عبر الإنترنت")},
        /*  19 */ {QStringLiteral("زیاتر بخوێنەوە"), QStringLiteral("Read more"), QStringLiteral("اقرأ المزيد")},
        /*  20 */ {QStringLiteral("کەمکردنەوە"), QStringLiteral("Collapse"), QStringLiteral("عرض أقل")},
        /*  21 */ {QStringLiteral("بڵاوکردنەوە"), QStringLiteral("Share"), QStringLiteral("مشاركة")},
        /*  22 */ {QStringLiteral("داگرتنی وێنەی کتێب"), QStringLiteral("Download book cover"), QStringLiteral("تنزيل غلاف الكتاب")},
        /*  23 */ {QStringLiteral("داگرتنی کتێبەکە"), QStringLiteral("Download the book"), QStringLiteral("تنزيل الكتاب")},
        /*  24 */ {QStringLiteral("باشە"), QStringLiteral("OK"), QStringLiteral("حسناً")},
        /*  25 */ {QStringLiteral("کتێبەکانم"), QStringLiteral("My books"), QStringLiteral("كتبي")},
        /*  26 */ {QStringLiteral("هەڵگرتن"), QStringLiteral("Hold"), QStringLiteral("الاحتفاظ")},
        /*  27 */ {QStringLiteral("دیاریکردن"), QStringLiteral("Select"), QStringLiteral("تحديد")},
        /*  28 */ {QStringLiteral("کتێبەکە دابەزێندرا"), QStringLiteral("Book downloaded"), QStringLiteral("تم تنزيل الكتاب")},
        /*  29 */ {QStringLiteral("بابەت"), QStringLiteral("Topic"), QStringLiteral("الموضوع")},
        /*  30 */ {QStringLiteral("دڵنیایت لە سڕینەوەی ئەم کتێبە؟"), QStringLiteral("Are you sure you want to delete this book?"), QStringLiteral("هل أنت متأكد من حذف هذا الكتاب؟")},
        /*  31 */ {QStringLiteral("بەڵێ"), QStringLiteral("Yes"), QStringLiteral("نعم")},
        /*  32 */ {QStringLiteral("نەخێر"), QStringLiteral("No"), QStringLiteral("لا")},
        /*  33 */ {QStringLiteral("کتێبە بادینیەکان"), QStringLiteral("Badini books"), QStringLiteral("الكتب البادينية")},
        /*  34 */ {QStringLiteral("نامیلکەکان"), QStringLiteral("Bookmarks"), QStringLiteral("الإشعارات")},
        /*  35 */ {QStringLiteral("خوێندراوەکان"), QStringLiteral("Read"), QStringLiteral("المقروءة")},
        /*  36 */ {QStringLiteral("نەخوێندراوەکان"), QStringLiteral("Unread"), QStringLiteral("غير المقروءة")},
        /*  37 */ {QStringLiteral("بڕۆ بۆ لاپەڕەی"), QStringLiteral("Go to page"), QStringLiteral("انتقل إلى الصفحة")},
        /*  38 */ {QStringLiteral("ژمارەی لاپەڕەکە لێبدە"), QStringLiteral("Enter page number"), QStringLiteral("أدخل رقم الصفحة")},
        /*  39 */ {QStringLiteral("گۆڕین"), QStringLiteral("Change"), QStringLiteral("تغيير")},
        /*  40 */ {QStringLiteral("زیادکردنی پەڕەی"), QStringLiteral("Add page"), QStringLiteral("إضافة صفحة")},
        /*  41 */ {QStringLiteral("هیچ دیاریکراوێک نیە"), QStringLiteral("No selection"), QStringLiteral("لا يوجد تحديد")},
        /*  42 */ {QStringLiteral("دیاریکردنی پەڕەی"), QStringLiteral("Select page"), QStringLiteral("تحديد الصفحة")},
        /*  43 */ {QStringLiteral("زیادکردن"), QStringLiteral("Add"), QStringLiteral("إضافة")},
        /*  44 */ {QStringLiteral("نوێکردنەوە"), QStringLiteral("Refresh"), QStringLiteral("تحديث")},
        /*  45 */ {QStringLiteral("ڕیزکردن بەپێی ژمارەی داونلۆدەکان"), QStringLiteral("Sort by downloads"), QStringLiteral("الترتيب حسب عدد التنزيلات")},
        /*  46 */ {QStringLiteral("هیچ کتێبێک نیە"), QStringLiteral("No books"), QStringLiteral("لا توجد كتب")},
        /*  47 */ {QStringLiteral("هیچ کتێبێک نەدۆزرایەوە"), QStringLiteral("No books found"), QStringLiteral("لم يتم العثور على أي كتاب")},
        /*  48 */ {QStringLiteral("کتێب"), QStringLiteral("Book"), QStringLiteral("كتاب")},
        /*  49 */ {QStringLiteral("ئەنجامی گەڕان"), QStringLiteral("Search result"), QStringLiteral("نتيجة البحث")},
        /*  50 */ {QStringLiteral("گەڕان"), QStringLiteral("Search"), QStringLiteral("بحث")},
        /*  51 */ {QStringLiteral("چاوەڕوانبە"), QStringLiteral("Please wait"), QStringLiteral("يرجى الانتظار")},
        /*  52 */ {QStringLiteral("بەرگ"), QStringLiteral("Chapter"), QStringLiteral("المجلد")},
        /*  53 */ {QStringLiteral("بەرگی"), QStringLiteral("Chapters"), QStringLiteral("المجلدات")},
        /*  54 */ {QStringLiteral("هیچ پۆستێک نیە"), QStringLiteral("No posts"), QStringLiteral("لا توجد منشورات")},
        /*  55 */ {QStringLiteral("ئاگاداریەکان"), QStringLiteral("Notifications"), QStringLiteral("الإشعارات")},
        /*  56 */ {QStringLiteral("پۆستی نوێ"), QStringLiteral("New post"), QStringLiteral("منشور جديد")},
        /*  57 */ {QStringLiteral("کتێبی نوێ"), QStringLiteral("New book"), QStringLiteral("كتاب جديد")},
        /*  58 */ {QStringLiteral("ئاگاداری نوێ"), QStringLiteral("New notification"), QStringLiteral("إشعار جديد")},
        /*  59 */ {QStringLiteral("کۆپیکردنی نووسین"), QStringLiteral("Copy text"), QStringLiteral("نسخ النص")},
        /*  60 */ {QStringLiteral("داگرتنی وێنە"), QStringLiteral("Download image"), QStringLiteral("تنزيل الصورة")},
        /*  61 */ {QStringLiteral("وێنەکە دابەزێندرا"), QStringLiteral("Image downloaded"), QStringLiteral("تم تنزيل الصورة")},
        /*  62 */ {QStringLiteral("نووسینەکە کۆپیکرا"), QStringLiteral("Text copied"), QStringLiteral("تم نسخ النص")},
        /*  63 */ {QStringLiteral("بینەر"), QStringLiteral("Viewer"), QStringLiteral("مشاهد")},
        /*  64 */ {QStringLiteral("ڕیاکت"), QStringLiteral("React"), QStringLiteral("تفاعل")},
        /*  65 */ {QStringLiteral("کۆپی لینک"), QStringLiteral("Copy link"), QStringLiteral("نسخ الرابط")},
        /*  66 */ {QStringLiteral("ناردن"), QStringLiteral("Send"), QStringLiteral("إرسال")},
        /*  67 */ {QStringLiteral("زیاتر"), QStringLiteral("More"), QStringLiteral("المزيد")},
        /*  68 */ {QStringLiteral("ژمارەی بەرگی داگیراو"), QStringLiteral("Number of downloaded chapters"), QStringLiteral("عدد المجلدات التي تم تنزيلها")},
        /*  69 */ {QStringLiteral("بەش"), QStringLiteral("Section"), QStringLiteral("القسم")},
        /*  70 */ {QStringLiteral("بەرواری بڵاوکردنەوەی لە کتێبخانەکە"), QStringLiteral("Publish date in library"), QStringLiteral("تاريخ النشر في المكتبة")},
        /*  71 */ {QStringLiteral("جۆری بەرهەم"), QStringLiteral("Type of product"), QStringLiteral("نوع الإصدار")},
        /*  72 */ {QStringLiteral("زمان"), QStringLiteral("Language"), QStringLiteral("اللغة")},
        /*  73 */ {QStringLiteral("دیاریکردن وەک خوێندراوە"), QStringLiteral("Mark as read"), QStringLiteral("تعليم كمقروء")},
        /*  74 */ {QStringLiteral("لابردنی دیاریکردن وەک خوێندراوە"), QStringLiteral("Unmark as read"), QStringLiteral("إلغاء التعليم كمقروء")},
        /*  75 */ {QStringLiteral("دڵنیایت ئەتەوێ ئەم کتێبە بسڕیتەوە"), QStringLiteral("Are you sure you want to delete this book?"), QStringLiteral("هل أنت متأكد أنك تريد حذف هذا الكتاب؟")},
        /*  76 */ {QStringLiteral("نووسەرەکان"), QStringLiteral("Authors"), QStringLiteral("المؤلفون")},
        /*  77 */ {QStringLiteral("کتێبە وەرگێڕدراوەکان"), QStringLiteral("Translated books"), QStringLiteral("الكتب المترجمة")},
        /*  78 */ {QStringLiteral("کۆی گشتی هەموو نووسەر و وەرگێڕەکان"), QStringLiteral("All authors and translators"), QStringLiteral("مجموع المؤلفين والمترجمين")},
        /*  79 */ {QStringLiteral("هەموو نووسەر و وەرگێڕەکان"), QStringLiteral("All authors and translators"), QStringLiteral("جميع المؤلفين والمترجمين")},
        /*  80 */ {QStringLiteral("کتێبەکانی"), QStringLiteral("Their books"), QStringLiteral("كتبهم")},
        /*  81 */ {QStringLiteral("کۆی گشتی"), QStringLiteral("Total"), QStringLiteral("المجموع")},
        /*  82 */ {QStringLiteral("وەرگێڕ"), QStringLiteral("Translator"), QStringLiteral("المترجم")},
        /*  83 */ {QStringLiteral("پەیامی نوێ"), QStringLiteral("New message"), QStringLiteral("رسالة جديدة")},
        /*  84 */ {QStringLiteral("ناوی تەواو: احمد محمد"), QStringLiteral("Full name: Ahmed Mohammed"), QStringLiteral("الاسم الكامل: أحمد محمد")},
        /*  85 */ {QStringLiteral("ناوی تەواو"), QStringLiteral("Full name"), QStringLiteral("الاسم الكامل")},
        /*  86 */ {QStringLiteral("پەیام"), QStringLiteral("Message"), QStringLiteral("الرسالة")},
        /*  87 */ {QStringLiteral("ئەم خانەیە پڕکەرەوە"), QStringLiteral("Fill out this field"), QStringLiteral("يرجى ملء هذا الحقل")},
        /*  88 */ {QStringLiteral("نێردرا"), QStringLiteral("Sent"), QStringLiteral("تم الإرسال")},
        /*  89 */ {QStringLiteral("کێشەیەک ڕوویدا"), QStringLiteral("An error occurred"), QStringLiteral("حدث خطأ")},
        /*  90 */ {QStringLiteral("کۆد"), QStringLiteral("Code"), QStringLiteral("الرمز")},
        /*  91 */ {QStringLiteral("پشتگیری"), QStringLiteral("Support"), QStringLiteral("الدعم")},
        /*  92 */ {QStringLiteral("هیچ پەیامێک نیە"), QStringLiteral("No messages"), QStringLiteral("لا توجد رسائل")},
        /*  93 */ {QStringLiteral("دۆخی بەرنامەکە"), QStringLiteral("App state"), QStringLiteral("وضع التطبيق")},
        /*  94 */ {QStringLiteral("pdf ـی دووەم"), QStringLiteral("Second PDF"), QStringLiteral("pdf الثاني")},
        /*  95 */ {QStringLiteral("دارک مۆد بۆ pdf"), QStringLiteral("Dark mode for PDF"), QStringLiteral("الوضع الداكن لملفات PDF")},
        /*  96 */ {QStringLiteral("سیستەم"), QStringLiteral("System"), QStringLiteral("النظام")},
        /*  97 */ {QStringLiteral("دۆخی تاریک"), QStringLiteral("Dark mode"), QStringLiteral("الوضع الداكن")},
        /*  98 */ {QStringLiteral("دۆخی ڕوناک"), QStringLiteral("Light mode"), QStringLiteral("الوضع الفاتح")},
        /*  99 */ {QStringLiteral("ڕێکخستنەکان"), QStringLiteral("Settings"), QStringLiteral("الإعدادات")},
        /* 100 */ {QStringLiteral("دەربارەی بەرنامە"), QStringLiteral("About the app"), QStringLiteral("حول التطبيق")},
        /* 101 */ {QStringLiteral("ئێمە لە فەیسبوک"), QStringLiteral("We are on Facebook"), QStringLiteral("نحن على فيسبوك")},
        /* 102 */ {QStringLiteral("ئێمە لە تیلیگرام"), QStringLiteral("We are on Telegram"), QStringLiteral("نحن على تيليجرام")},
        /* 103 */ {QStringLiteral("ئێمە لە یوتیوب"), QStringLiteral("We are on YouTube"), QStringLiteral("نحن على يوتيوب")},
        /* 104 */ {QStringLiteral("ئێمە لە تیک تۆک"), QStringLiteral("We are on TikTok"), QStringLiteral("نحن على تيك توك")},
        /* 105 */ {QStringLiteral("پشتگیری و ڕاوبۆچوون"), QStringLiteral("Support and feedback"), QStringLiteral("الدعم والملاحظات")},
        /* 106 */ {QStringLiteral("بەرواری کۆچی"), QStringLiteral("Hijri date"), QStringLiteral("التاريخ الهجري")},
        /* 107 */ {QStringLiteral("دەربارە"), QStringLiteral("About"), QStringLiteral("حول")},
        /* 108 */ {QStringLiteral("ڕێکخستن"), QStringLiteral("Setting"), QStringLiteral("الإعدادات")},
        /* 109 */ {QStringLiteral("ماڵەوە"), QStringLiteral("Home"), QStringLiteral("الصفحة الرئيسية")},
        /* 110 */ {QStringLiteral("بە سەرکەوتووی دابەزی"), QStringLiteral("Downloaded successfully"), QStringLiteral("تم التنزيل بنجاح")},
        /* 111 */ {QStringLiteral("خوێندنەوەی ئۆنلاین"), QStringLiteral("Read online"), QStringLiteral("القراءة عبر الإنترنت")},
        /* 112 */ {QStringLiteral("لینکەکە کۆپی کرا"), QStringLiteral("The link was copied"), QStringLiteral("تم نسخ الرابط")},
        /* 113 */ {QStringLiteral("ئینتەرنێت بەردەست نیە"), QStringLiteral("Internet is not available"), QStringLiteral("الإنترنت غير متوفر")},
        /* 114 */ {QStringLiteral("کتێبی نوێ زیادکرا بۆ بەشی"), QStringLiteral("New book added to the section"), QStringLiteral("تمت إضافة كتاب جديد إلى قسم")},
        /* 115 */ {QStringLiteral("ئەم پۆستە نەدۆزرایەوە"), QStringLiteral("This post not found!"), QStringLiteral("لم يتم العثور على هذا المنشور")},
        /* 116 */ {QStringLiteral("ئەم کتێبە نەدۆزرایەوە"), QStringLiteral("This book not found!"), QStringLiteral("تعذر العثور على هذا الكتاب")},
        /* 117 */ {QStringLiteral("پۆست"), QStringLiteral("Post"), QStringLiteral("منشور")},
        /* 118 */ {QStringLiteral("کۆپی کردنی نووسین"), QStringLiteral("Copy text"), QStringLiteral("نسخ النص")},
        /* 119 */ {QStringLiteral("کۆپی کرا"), QStringLiteral("Copied"), QStringLiteral("تم النسخ")},
        /* 120 */ {QStringLiteral("فلتەرکردن"), QStringLiteral("Filter"), QStringLiteral("تصفية")},
        /* 121 */ {QStringLiteral("نۆتیفیکەیشن"), QStringLiteral("Notification"), QStringLiteral("الإشعارات")},
        /* 122 */ {QStringLiteral("نۆتیفیکەیشنی کتێب"), QStringLiteral("Book Notification"), QStringLiteral("إشعارات الكتب")},
        /* 123 */ {QStringLiteral("نۆتیفیکەیشنی پۆست"), QStringLiteral("Post Notification"), QStringLiteral("إشعارات المنشورات")},
        /* 124 */ {QStringLiteral("وێنەی ناو گەلەری"), QStringLiteral("Upload from Gallery"), QStringLiteral("الرفع من المعرض")},
        /* 125 */ {QStringLiteral("سڕینەوە"), QStringLiteral("Delete"), QStringLiteral("حذف")},
        /* 126 */ {QStringLiteral("وەشانی نوێ بەردەستە"), QStringLiteral("A new version is available!"), QStringLiteral("يتوفر إصدار جديد!")},
        /* 127 */ {QStringLiteral("بەرنامەکە نوێکراوەتەوە"), QStringLiteral("This app updated!"), QStringLiteral("تم تحديث التطبيق!")},
        /* 128 */ {QStringLiteral(""), QStringLiteral(""), QStringLiteral("")},

        // Texts the program adds beyond the original table, by feature (keep each block apart).
        // books:

        // my books:
        {QStringLiteral("فایلەکە کۆپی کرا و لە فۆڵدەرەکەیدا پیشان درا"), QStringLiteral("The file was copied and shown in its folder"), QStringLiteral("تم نسخ الملف وعرضه في مجلده")},

        // book page and downloads:
        {QStringLiteral("هەڵوەشاندنەوە"), QStringLiteral("Cancel"), QStringLiteral("إلغاء")},

        // authors:

        // posts:

        // support:

        // settings:

        // reader:

    };
    // clang-format on
    return rows;
}
