#pragma once

#include "features/posts/post_records.h"

#include <QCoroTask>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class PostNotifier;

// The state of one post card: which picture is shown, the menu, the shortened or full text,
// the reaction with its busy flag, and the actions of the card (copy, share, save the picture).
// The counts are the post's own, changed in place by the feed's state holder.
class PostCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The PostEntity to show (a shared post, as the feed's "post" role gives it).
    Q_PROPERTY(QVariant post READ post WRITE setPost NOTIFY postChanged)
    Q_PROPERTY(int postId READ postId NOTIFY postChanged)
    Q_PROPERTY(QString content READ content NOTIFY postChanged)
    Q_PROPERTY(int views READ views NOTIFY countsChanged)
    Q_PROPERTY(int react READ react NOTIFY countsChanged)
    Q_PROPERTY(bool hasImages READ hasImages NOTIFY postChanged)
    Q_PROPERTY(int imageCount READ imageCount NOTIFY postChanged)
    Q_PROPERTY(QStringList imageLinks READ imageLinks NOTIFY postChanged)
    Q_PROPERTY(bool showArrows READ showArrows NOTIFY postChanged)
    Q_PROPERTY(int imageIndex READ imageIndex NOTIFY imageIndexChanged)
    Q_PROPERTY(QString currentImage READ currentImage NOTIFY imageIndexChanged)
    Q_PROPERTY(int spaceBelow READ spaceBelow NOTIFY postChanged)
    Q_PROPERTY(QString postLink READ postLink NOTIFY postChanged)
    Q_PROPERTY(bool reacted READ reacted NOTIFY reactedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool menuOpen READ menuOpen NOTIFY menuOpenChanged)
    Q_PROPERTY(int menuSize READ menuSize NOTIFY menuOpenChanged)
    Q_PROPERTY(bool collapsed READ collapsed NOTIFY textChanged)
    // What the text block draws, for its width, font and theme.
    Q_PROPERTY(qreal textWidth READ textWidth WRITE setTextWidth NOTIFY textInputsChanged)
    Q_PROPERTY(QFont textFont READ textFont WRITE setTextFont NOTIFY textInputsChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY textInputsChanged)
    Q_PROPERTY(QString richText READ richText NOTIFY textChanged)
    // Whether the text is longer than the shortened form (so "More" / "Collapse" apply).
    Q_PROPERTY(bool cuttable READ cuttable NOTIFY textChanged)
public:
    static constexpr int collapsedLines = 5;

    explicit PostCardModel(QObject *parent = nullptr);
    // For tests: a card that reacts through the given state holder.
    explicit PostCardModel(PostNotifier *notifier, QObject *parent = nullptr);

    QVariant post() const { return QVariant::fromValue(m_post); }
    void setPost(const QVariant &post);
    void setPostEntity(PostPtr post);
    const PostPtr &postEntity() const { return m_post; }

    int postId() const { return m_post ? m_post->id : 0; }
    QString content() const { return m_post ? m_post->content : QString(); }
    int views() const { return m_post ? m_post->views : 0; }
    int react() const { return m_post ? m_post->react : 0; }
    int imageCount() const { return m_post ? int(m_post->images.size()) : 0; }
    bool hasImages() const { return imageCount() > 0; }
    QStringList imageLinks() const;
    bool showArrows() const { return imageCount() >= 2; }
    int imageIndex() const { return m_imageIndex; }
    QString currentImage() const;
    // The space under the card: 70 with pictures, 10 without.
    int spaceBelow() const { return hasImages() ? 70 : 10; }
    // The post's address on the library's web site: <site>/posts/<id>.
    QString postLink() const;
    bool reacted() const { return m_reacted; }
    bool busy() const { return m_busy; }
    bool menuOpen() const { return m_menuOpen; }
    int menuSize() const { return m_menuOpen ? 140 : 45; }
    bool collapsed() const { return m_collapsed; }

    qreal textWidth() const { return m_textWidth; }
    void setTextWidth(qreal width);
    QFont textFont() const { return m_textFont; }
    void setTextFont(const QFont &font);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    QString richText() const { return m_richText; }
    bool cuttable() const { return m_cuttable; }

    // The next picture (after the last, the first) and the previous one (before the first, the last).
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void toggleMenu();
    // A double tap on the picture: reacts, unless busy or already reacted.
    Q_INVOKABLE void doubleTap();
    // The heart: withdraws the reaction when reacted, else reacts; nothing while busy.
    Q_INVOKABLE void heartTapped();
    Q_INVOKABLE void toggleCollapsed();
    // A link of the text: "more" and "collapse" switch the text, web addresses open in the browser.
    Q_INVOKABLE void linkActivated(const QString &link);
    // Clipboard actions; each says so through message().
    Q_INVOKABLE void copyText();
    Q_INVOKABLE void copyLink();
    Q_INVOKABLE void share();
    // Saves the current picture into the Pictures folder; says "please wait", then whether it
    // worked. A second press while one is saved does nothing.
    Q_INVOKABLE void downloadImage();

    // The text of a post as drawn: web links marked, shortened to `lines` lines at `width` with
    // "… More" when it is longer (`cut` says whether it was), or whole with "Collapse" after it.
    struct Text {
        QString html;
        bool cuttable = false;
    };
    static Text layoutText(const QString &content, bool collapsed, qreal width, const QFont &font, bool dark,
                           int lines = collapsedLines);

Q_SIGNALS:
    void postChanged();
    void countsChanged();
    void imageIndexChanged();
    void reactedChanged();
    void busyChanged();
    void menuOpenChanged();
    void textChanged();
    void textInputsChanged();
    // A text for the snack bar, in the current language.
    void message(const QString &text);

private:
    QCoro::Task<> runReaction(bool add);
    QCoro::Task<> runDownload(QString link);
    void setBusy(bool busy);
    void setReacted(bool reacted);
    void setImageIndex(int index);
    void relayoutText();
    void onPostChanged(int postId);

    QPointer<PostNotifier> m_notifier;
    PostPtr m_post;
    int m_imageIndex = 0;
    bool m_reacted = false;
    bool m_busy = false;
    bool m_menuOpen = false;
    bool m_collapsed = true;
    bool m_downloading = false;
    qreal m_textWidth = 0;
    QFont m_textFont;
    bool m_dark = false;
    QString m_richText;
    bool m_cuttable = false;
};
