/*
 * Restacks the row-bearing children of a content item so that their sibling order matches their
 * row numbers, moving nothing when it already does.
 */
#include "features/my_books/my_book_card_order.h"

#include <QQuickItem>

#include <algorithm>

void MyBookCardOrder::arrange(QQuickItem *content)
{
    if (!content)
        return;
    struct Card {
        int row;
        QQuickItem *item;
    };
    QList<Card> cards;
    for (QQuickItem *child : content->childItems()) {
        bool isRow = false;
        const int row = child->property("index").toInt(&isRow);
        if (isRow && row >= 0)
            cards.append({row, child});
    }
    const auto byRow = [](const Card &a, const Card &b) { return a.row < b.row; };
    if (std::is_sorted(cards.cbegin(), cards.cend(), byRow))
        return;
    std::stable_sort(cards.begin(), cards.end(), byRow);
    // The lowest row stays put as the anchor: for rows 2, 0, 1, row 1 goes after 0, then 2 after
    // 1.
    for (qsizetype i = 1; i < cards.size(); ++i)
        cards[i].item->stackAfter(cards[i - 1].item);
}
