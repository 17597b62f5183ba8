#pragma once

#include "core/models/paged_view_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class EntityListModel;
Q_MOC_INCLUDE("core/models/entity_list_model.h")
class PostNotifier;
class ValueProvider;

// The posts tab: which sub-page is shown, what the feed shows (placeholders, the posts or the
// no-posts text), the feed's width, and paging as the reader nears the end of the feed.
class PostsPageModel : public PagedViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    Q_PROPERTY(EntityListModel *posts READ posts CONSTANT)
    // Set while a further page is fetched: the feed shows a placeholder card after its last post.
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(int selectedPage READ selectedPage WRITE setSelectedPage NOTIFY selectedPageChanged)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(qreal feedWidth READ feedWidth NOTIFY windowWidthChanged)
public:
    enum class View { Placeholder, Feed, NoPosts };
    Q_ENUM(View)

    explicit PostsPageModel(QObject *parent = nullptr);
    // For tests: a page over the given state holder and sub-page switch.
    PostsPageModel(PostNotifier *notifier, ValueProvider *selectedPage, QObject *parent = nullptr);
    ~PostsPageModel() override;

    View view() const;
    EntityListModel *posts() const;
    bool loadingMore() const;
    int selectedPage() const;
    void setSelectedPage(int page);
    qreal windowWidth() const { return m_width; }
    void setWindowWidth(qreal width);
    qreal feedWidth() const { return feedWidthFor(m_width); }

    // The feed's width for a window `width` wide: the window's up to 500, then 500 below 800,
    // then half the window.
    static qreal feedWidthFor(qreal width);

Q_SIGNALS:
    void viewChanged();
    void loadingMoreChanged();
    void selectedPageChanged();
    void windowWidthChanged();

protected:
    PagedList *paging() const override;
    // Only once the feed is shown.
    bool mayAsk() const override;
    // A page the reader scrolled for that brought posts moves the feed on by pagingDistance
    // (nudge()); the view itself asking (a list too short to scroll) does not.
    void loadNextPage(bool nudgeAfter) override;

private:
    QCoro::Task<> loadMore(bool nudgeAfter);

    QPointer<PostNotifier> m_notifier;
    QPointer<ValueProvider> m_selectedPage;
    qreal m_width = 0;
};
