/*
 * Turns one post into what a card shows, namely marked-up text with an optional collapse switch,
 * the current picture, and the reaction state, and carries out the card's actions. Changes of
 * post, width, font, theme, language or collapsed state lead to relayoutText(), which rebuilds the
 * text through layoutText() and signals only when the result differs. Taps on links come back
 * through linkActivated(), which tells the text's own switch links from web addresses. Reactions
 * and picture downloads run as coroutines that outlast the tap, so each is guarded by a flag and
 * checks after waiting that the card still exists.
 */
#include "features/posts/post_card_model.h"

#include "core/network/app_config.h"
#include "core/network/web_address.h"
#include "core/services/language.h"
#include "core/services/picture_saver.h"
#include "core/services/platform_share.h"
#include "core/services/themes.h"
#include "core/services/tool_core.h"
#include "features/posts/post_notifier.h"
#include "features/posts/post_providers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextBoundaryFinder>
#include <QTextLayout>

Q_DECLARE_LOGGING_CATEGORY(lcPostSources)

namespace {
// These two are link targets inside the generated text, not addresses. layoutText() writes them
// and linkActivated() compares against them, so both must use the same constants.
const QString kMoreLink = QStringLiteral("tovrel-more");
const QString kCollapseLink = QStringLiteral("tovrel-collapse");

QString escaped(const QString &text)
{
    // Escaping has to come first: done after the replacement, it would turn the inserted <br> into
    // visible text.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// The number of lines `text` takes at `width`, counting no further than `limit` + 1.
int linesOf(const QString &text, qreal width, const QFont &font, int limit)
{
    QString flowing = text;
    // QTextLayout lays out a single paragraph and does not break at a newline character, so each
    // one becomes a line separator to be counted as the line break that <br> will draw.
    flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flowing, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    // With a limit of 3 the loop stops after a fourth line, which is enough to know that the text
    // is too long without laying out the rest of it.
    while (lines <= limit) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// The mark of the direction the paragraph starting at `start` takes from its first strong
// letter; none when it has no strong letter.
QString paragraphMark(const QString &content, qsizetype start)
{
    // Digits, spaces and punctuation have no strong direction and are passed over. The search ends
    // at the newline, so a paragraph never takes its direction from the next one.
    for (qsizetype i = start; i < content.size() && content.at(i) != QLatin1Char('\n'); ++i) {
        switch (content.at(i).direction()) {
        case QChar::DirL:
            return QString(QChar(0x200E));
        case QChar::DirR:
        case QChar::DirAL:
            return QString(QChar(0x200F));
        default:
            break;
        }
    }
    return {};
}

// The text is laid out as one paragraph in the page's direction; a mark of its own direction at
// each end of every paragraph keeps the paragraph's stops and slashes in their places (an
// English sentence's full stop at its end in a Kurdish page). A link reads left to right.
class ParagraphMarks
{
public:
    // Only a reference to the content is kept, so the string must outlive this object. Pieces must
    // be passed in text order, because the closing mark is that of the paragraph opened last.
    explicit ParagraphMarks(const QString &content) : m_content(content) {}

    // `shown`, which starts at `at` in the content, with the marks it needs.
    QString plain(const QString &shown, qsizetype at)
    {
        QString out;
        out.reserve(shown.size() + 4);
        // For "Hi.\nسڵاو" this gives a left-to-right mark, "Hi.", the same mark again, the
        // newline, then a right-to-left mark and the second word. The last paragraph has no
        // newline to trigger its closing mark, so the caller adds close() at the end.
        for (qsizetype i = 0; i < shown.size(); ++i) {
            out += opening(at + i);
            if (shown.at(i) == QLatin1Char('\n'))
                out += m_mark;
            out += shown.at(i);
        }
        return out;
    }
    QString link(const QString &shown, qsizetype at) { return opening(at) + QChar(0x200E) + shown + QChar(0x200E); }
    // The mark that closes the paragraph the text ends in.
    QString close() const { return m_mark; }

private:
    // The mark that opens a paragraph starting at `p`, which becomes the one to close it.
    QString opening(qsizetype p)
    {
        // Positions count in the whole content, not in the piece shown, so a piece that begins in
        // the middle of a paragraph gets no second opening mark.
        if (p != 0 && m_content.at(p - 1) != QLatin1Char('\n'))
            return {};
        m_mark = paragraphMark(m_content, p);
        return m_mark;
    }

    const QString &m_content;
    QString m_mark;
};

// `content` up to `end` as marked-up text: web links as links; a link cut by `end` is plain.
QString markedUp(const QString &content, qsizetype end, const QString &plainColour)
{
    QString html;
    ParagraphMarks marks(content);
    qsizetype at = 0;
    // Links are looked for in the full content, even when only its start is shown, so a cut
    // address is still recognised as part of a link. A link at 10 with 20 characters stays a link
    // when `end` is 30; with 29 its first 19 characters are plain text.
    for (const QVariant &value : ToolCore::linkRuns(content)) {
        if (at >= end)
            break;
        const QVariantMap run = value.toMap();
        const QString text = run.value(QStringLiteral("text")).toString();
        const bool whole = at + text.size() <= end;
        const QString shown = whole ? text : text.left(end - at);
        if (run.value(QStringLiteral("link")).toBool() && whole)
            html += QStringLiteral("<a href=\"%1\">%2</a>").arg(text.toHtmlEscaped(), escaped(marks.link(shown, at)));
        else
            html += QStringLiteral("<font color=\"%1\">%2</font>").arg(plainColour, escaped(marks.plain(shown, at)));
        at += text.size();
    }
    html += marks.close();
    return html;
}

// The last place at or before `at` where a shortened text may end: after a space when the
// last line has one, else at a letter boundary.
qsizetype cutPlace(const QString &content, qsizetype at, qsizetype lineStart)
{
    // In "hello world" with `at` 8 and `lineStart` 0 the search goes back to 6, just after the
    // space, so the half word "wo" is dropped.
    for (qsizetype i = at; i > lineStart; --i) {
        if (content.at(i - 1).isSpace())
            return i;
    }
    // Without a space the cut may fall inside a word, but not between a letter and its combining
    // marks or inside a surrogate pair.
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, content);
    letters.setPosition(at);
    if (!letters.isAtBoundary())
        letters.toPreviousBoundary();
    return std::max<qsizetype>(0, letters.position());
}
} // namespace

PostCardModel::PostCardModel(QObject *parent) : PostCardModel(postNotifierProvider(), parent)
{
}

PostCardModel::PostCardModel(PostNotifier *notifier, QObject *parent) : QObject(parent), m_notifier(notifier)
{
    if (m_notifier)
        connect(m_notifier, &PostNotifier::postChanged, this, &PostCardModel::onPostChanged);
    // The words of the collapse switch are translated, and their length affects where the text is
    // cut, so a new language needs a new layout.
    connect(languageProvider(), &LanguageController::changed, this, &PostCardModel::relayoutText);
}

void PostCardModel::setPost(const QVariant &post)
{
    // A variant holding no PostPtr yields a default-constructed one.
    setPostEntity(post.value<PostPtr>());
}

void PostCardModel::setPostEntity(PostPtr post)
{
    if (post == m_post)
        return;
    // Every field is brought up to date before the first signal, so a handler that reads several
    // properties does not see the old post's picture index or menu state beside the new post.
    m_post = std::move(post);
    m_imageIndex = 0;
    m_menuOpen = false;
    m_collapsed = true;
    // The card reads the installation's reactions once, when it gets its post.
    m_reacted = m_post && m_notifier && m_notifier->hasReacted(m_post->id);
    if (m_notifier)
        m_notifier->track(m_post);
    Q_EMIT postChanged();
    Q_EMIT countsChanged();
    Q_EMIT imageIndexChanged();
    Q_EMIT menuOpenChanged();
    Q_EMIT reactedChanged();
    relayoutText();
}

QStringList PostCardModel::imageLinks() const
{
    QStringList links;
    if (m_post) {
        for (const PostImageEntity &image : m_post->images)
            links << image.link;
    }
    return links;
}

QString PostCardModel::currentImage() const
{
    if (!m_post || m_imageIndex < 0 || m_imageIndex >= m_post->images.size())
        return {};
    return m_post->images.at(m_imageIndex).link;
}

QString PostCardModel::postLink() const
{
    if (!m_post)
        return {};
    return WebAddress::siteLink(AppConfig::siteUrl(), {QStringLiteral("posts"), QString::number(m_post->id)});
}

void PostCardModel::setTextWidth(qreal width)
{
    if (qFuzzyCompare(width, m_textWidth))
        return;
    m_textWidth = width;
    Q_EMIT textInputsChanged();
    relayoutText();
}

void PostCardModel::setTextFont(const QFont &font)
{
    if (font == m_textFont)
        return;
    m_textFont = font;
    Q_EMIT textInputsChanged();
    relayoutText();
}

void PostCardModel::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT textInputsChanged();
    relayoutText();
}

void PostCardModel::next()
{
    // The index wraps round: with three pictures it runs 0, 1, 2, 0, and previous() goes from 0 to
    // 2. With one picture it stays 0 and setImageIndex() emits nothing.
    const int count = imageCount();
    if (count > 0)
        setImageIndex(m_imageIndex + 1 >= count ? 0 : m_imageIndex + 1);
}

void PostCardModel::previous()
{
    const int count = imageCount();
    if (count > 0)
        setImageIndex(m_imageIndex <= 0 ? count - 1 : m_imageIndex - 1);
}

void PostCardModel::toggleMenu()
{
    m_menuOpen = !m_menuOpen;
    Q_EMIT menuOpenChanged();
}

void PostCardModel::doubleTap()
{
    // A double tap only ever adds a reaction; taking one back is left to heartTapped().
    if (m_busy || m_reacted || !m_post)
        return;
    runReaction(true);
}

void PostCardModel::heartTapped()
{
    if (m_busy || !m_post)
        return;
    runReaction(!m_reacted);
}

void PostCardModel::toggleCollapsed()
{
    // Text that fits has no switch, so the state stays as it is.
    if (!m_cuttable)
        return;
    m_collapsed = !m_collapsed;
    relayoutText();
}

void PostCardModel::linkActivated(const QString &link)
{
    if (link == kMoreLink || link == kCollapseLink) {
        toggleCollapsed();
        return;
    }
    if (!openWebAddress(WebAddress::fromService(link)))
        qCDebug(lcPostSources) << "not opened:" << link;
}

void PostCardModel::copyText()
{
    QGuiApplication::clipboard()->setText(content());
    if (m_menuOpen)
        toggleMenu();
    Q_EMIT message(languageProvider()->t(QStringLiteral("کۆپی کرا")));
}

void PostCardModel::copyLink()
{
    QGuiApplication::clipboard()->setText(postLink());
    Q_EMIT message(languageProvider()->t(QStringLiteral("لینکەکە کۆپی کرا")));
}

void PostCardModel::share()
{
    const QString link = postLink();
    if (link.isEmpty())
        return;
    // Only the clipboard outcome gets a message, since there the user would otherwise see nothing
    // happen.
    if (PlatformShare::shareText(link, languageProvider()->t(QStringLiteral("پۆست")), QGuiApplication::focusWindow()) ==
        PlatformShare::Outcome::Clipboard)
        Q_EMIT message(languageProvider()->t(QStringLiteral("لینکەکە کۆپی کرا")));
}

void PostCardModel::downloadImage()
{
    const QString link = currentImage();
    if (m_downloading || link.isEmpty())
        return;
    if (m_menuOpen)
        toggleMenu();
    runDownload(link);
}

QCoro::Task<> PostCardModel::runDownload(QString link)
{
    // Set before the first wait, so downloadImage() turns away a second tap while the picture is
    // being saved.
    m_downloading = true;
    Q_EMIT message(languageProvider()->t(QStringLiteral("چاوەڕوانبە")));
    const QPointer<PostCardModel> alive(this);
    const QUrl address = WebAddress::fromService(link);
    const PictureSaver::Saved saved = co_await pictureSaverProvider()->save(address);
    // The card can be destroyed during the wait; no member may be touched before this check.
    if (!alive)
        co_return;
    m_downloading = false;
    qCDebug(lcPostSources) << "saving" << link << saved.outcome << saved.path;
    Q_EMIT message(
        languageProvider()->t(saved.ok() ? QStringLiteral("بە سەرکەوتووی دابەزی") : QStringLiteral("کێشەیەک ڕوویدا")));
}

QCoro::Task<> PostCardModel::runReaction(bool add)
{
    // The post is held locally because setPostEntity() may give the card another one during the
    // wait. The comparison at the end then keeps this result off the new post's heart.
    const PostPtr post = m_post;
    const QPointer<PostNotifier> notifier = m_notifier;
    if (!notifier)
        co_return;
    setBusy(true);
    const QPointer<PostCardModel> alive(this);
    bool done = false;
    // A failure is logged and leaves `done` false, so the heart keeps its state while the busy
    // flag is still cleared below.
    try {
        if (add)
            done = co_await notifier->addReact(post);
        else
            done = co_await notifier->removeReact(post);
    } catch (const std::exception &error) {
        qCDebug(lcPostSources) << "reaction to post" << post->id << "failed:" << error.what();
    }
    if (!alive)
        co_return;
    setBusy(false);
    if (done && post == m_post)
        setReacted(add);
}

void PostCardModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void PostCardModel::setReacted(bool reacted)
{
    if (reacted == m_reacted)
        return;
    m_reacted = reacted;
    Q_EMIT reactedChanged();
}

void PostCardModel::setImageIndex(int index)
{
    if (index == m_imageIndex)
        return;
    m_imageIndex = index;
    Q_EMIT imageIndexChanged();
}

void PostCardModel::onPostChanged(int postId)
{
    if (!m_post || m_post->id != postId)
        return;
    Q_EMIT countsChanged();
    // Another card of the same post may have reacted.
    if (m_notifier)
        setReacted(m_notifier->hasReacted(postId));
}

void PostCardModel::relayoutText()
{
    const Text text = layoutText(content(), m_collapsed, m_textWidth, m_textFont, m_dark);
    // Resizing often yields the same text; staying silent then spares the view a needless update.
    if (text.html == m_richText && text.cuttable == m_cuttable)
        return;
    m_richText = text.html;
    m_cuttable = text.cuttable;
    Q_EMIT textChanged();
}

PostCardModel::Text PostCardModel::layoutText(const QString &content, bool collapsed, qreal width, const QFont &font,
                                              bool dark, int lines)
{
    const QString plainColour = CustomTheme::black(dark).name();
    const QString switchColour = dark ? QStringLiteral("#FFCA28") : QStringLiteral("#B71C1C");
    const auto switchLink = [&](const QString &href, const QString &key) {
        return QStringLiteral("<a href=\"%1\"><font color=\"%2\">%3</font></a>")
            .arg(href, switchColour, languageProvider()->t(key).toHtmlEscaped());
    };

    // Before the card has a width nothing can be measured, so the whole text is returned without a
    // switch.
    if (width <= 0 || linesOf(content, width, font, lines) <= lines)
        return {markedUp(content, content.size(), plainColour), false};
    if (!collapsed) {
        return {markedUp(content, content.size(), plainColour) + QStringLiteral("<br>&nbsp;&nbsp;") +
                    switchLink(kCollapseLink, QStringLiteral("کەمکردنەوە")),
                true};
    }

    // The longest start of the text that fits in `lines` lines with "… More" after it.
    const QString tail = QStringLiteral("… ") + languageProvider()->t(QStringLiteral("زیاتر"));
    qsizetype low = 0;
    qsizetype high = content.size();
    // A binary search: `low` is the longest start found to fit, and starts beyond `high` are too
    // long. If 5 of 8 characters fit, it tries 4, 6 and 5. Rounding the middle up is needed for it
    // to end: with 4 and 5 left, rounding down would try 4 again and again.
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (linesOf(content.left(middle) + tail, width, font, lines) <= lines)
            low = middle;
        else
            high = middle - 1;
    }
    // When no newline precedes the cut, lastIndexOf() gives -1 and the line starts at 0. The
    // search for a space goes back at most 40 characters, so a long unbroken run does not cost the
    // text most of its last line.
    const qsizetype lineStart = content.lastIndexOf(QLatin1Char('\n'), std::max<qsizetype>(0, low - 1)) + 1;
    qsizetype end = cutPlace(content, low, std::max(lineStart, low - 40));
    // Trailing spaces and newlines go, so the ellipsis follows the last letter directly instead of
    // standing after a gap or on a line of its own.
    while (end > 0 && content.at(end - 1).isSpace())
        --end;
    return {markedUp(content, end, plainColour) + QStringLiteral("<font color=\"%1\">… </font>").arg(plainColour) +
                switchLink(kMoreLink, QStringLiteral("زیاتر")),
            true};
}
