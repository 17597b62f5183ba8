#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <utility>

// The base of every list the pages show (books, authors, posts, tickets, chat, my books):
// roles for the delegates, `loading` and `count` for the page. A page of items is appended
// with beginInsertRows (never a reset, so the scroll position survives); a counter changed in
// place is announced with dataChanged on its row. A list never asks for its next page: the
// page that shows it does, through its view-model (PagedViewModel), as its scrolling area tells
// it where the reader is; so a list knows nothing of the pages that show it and may outlive them
// or be shown by several at once.
class EntityListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_NAMED_ELEMENT(EntityListModel)
    QML_UNCREATABLE("made by the pages' view-models")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    bool loading() const { return m_loading; }
    void setLoading(bool loading);
    int count() const { return rowCount(); }

    // Every role of `row` by its name (for QML code outside a delegate); empty when out of range.
    Q_INVOKABLE QVariantMap get(int row) const;

Q_SIGNALS:
    void loadingChanged();
    void countChanged();

private:
    bool m_loading = false;
};

// A list of `Item`s (usually std::shared_ptr<SomeEntity>, shared with whoever loaded them)
// whose roles are read by getter functions. Roles start at Qt::UserRole + 1, in table order.
template <typename Item> class EntityList : public EntityListModel
{
public:
    using Getter = std::function<QVariant(const Item &)>;
    struct Role {
        QByteArray name;
        Getter get;
    };

    explicit EntityList(QList<Role> roles, QObject *parent = nullptr)
        : EntityListModel(parent), m_roles(std::move(roles))
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const int column = role - Qt::UserRole - 1;
        if (!index.isValid() || index.row() >= m_items.size() || column < 0 || column >= m_roles.size())
            return {};
        return m_roles[column].get(m_items[index.row()]);
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (int i = 0; i < m_roles.size(); ++i)
            names.insert(Qt::UserRole + 1 + i, m_roles[i].name);
        return names;
    }

    const QList<Item> &items() const { return m_items; }
    const Item &at(int row) const { return m_items.at(row); }
    bool isEmpty() const { return m_items.isEmpty(); }

    // Adds a page at the end.
    void append(const QList<Item> &page)
    {
        if (page.isEmpty())
            return;
        beginInsertRows({}, int(m_items.size()), int(m_items.size() + page.size() - 1));
        m_items.append(page);
        endInsertRows();
        Q_EMIT countChanged();
    }

    // Adds items at the start (older messages above, a new ticket on top).
    void prepend(const QList<Item> &items)
    {
        if (items.isEmpty())
            return;
        beginInsertRows({}, 0, int(items.size() - 1));
        m_items = items + m_items;
        endInsertRows();
        Q_EMIT countChanged();
    }

    // Adds items at `row` (0 to count), before the item that was there.
    void insert(int row, const QList<Item> &items)
    {
        if (items.isEmpty() || row < 0 || row > m_items.size())
            return;
        beginInsertRows({}, row, int(row + items.size() - 1));
        m_items = m_items.mid(0, row) + items + m_items.mid(row);
        endInsertRows();
        Q_EMIT countChanged();
    }

    // Puts a whole new list in place (a new filter, a new search, a reload).
    void replace(const QList<Item> &items)
    {
        const bool countMoves = items.size() != m_items.size();
        beginResetModel();
        m_items = items;
        endResetModel();
        if (countMoves)
            Q_EMIT countChanged();
    }

    void clear() { replace({}); }

    // Puts a whole new list in place row by row: the rows both lists have are changed in place
    // (a view keeps their delegates and only rebinds them), the rest is removed or added at the
    // end. Far cheaper for a view than a reset when the shown rows are many.
    void refill(const QList<Item> &items)
    {
        const qsizetype kept = std::min(items.size(), m_items.size());
        removeRows(int(kept), int(m_items.size() - kept));
        setItems(0, items.mid(0, kept));
        insertAt(int(kept), items.mid(kept));
    }

    // Adds items before `row` (a list read anew keeps the rows it shares with the shown one).
    void insertAt(int row, const QList<Item> &items)
    {
        if (items.isEmpty() || row < 0 || row > m_items.size())
            return;
        beginInsertRows({}, row, int(row + items.size() - 1));
        m_items = m_items.mid(0, row) + items + m_items.mid(row);
        endInsertRows();
        Q_EMIT countChanged();
    }

    // Removes `count` rows from `row` on.
    void removeRows(int row, int count)
    {
        if (count <= 0 || row < 0 || row + count > m_items.size())
            return;
        beginRemoveRows({}, row, row + count - 1);
        m_items.remove(row, count);
        endRemoveRows();
        Q_EMIT countChanged();
    }

    // Puts `items` in place of the rows from `row` on (the same entries, read anew) and tells the
    // views, which keep their delegates, of the rows whose item is another one: a row that holds
    // the same item as before is left alone (a change made in place is told by refreshRow).
    void setItems(int row, const QList<Item> &items)
    {
        if (items.isEmpty() || row < 0 || row + items.size() > m_items.size())
            return;
        qsizetype changedFrom = -1;
        for (qsizetype i = 0; i <= items.size(); ++i) {
            const bool changed = i < items.size() && !(m_items[row + i] == items[i]);
            if (changed) {
                m_items[row + i] = items[i];
                if (changedFrom < 0)
                    changedFrom = i;
            } else if (changedFrom >= 0) {
                Q_EMIT dataChanged(this->index(int(row + changedFrom)), this->index(int(row + i - 1)));
                changedFrom = -1;
            }
        }
    }

    void removeAt(int row)
    {
        if (row < 0 || row >= m_items.size())
            return;
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
        Q_EMIT countChanged();
    }

    // Tells the views that `row` changed in place (a counter, a read mark).
    void refreshRow(int row)
    {
        if (row < 0 || row >= m_items.size())
            return;
        const QModelIndex index = this->index(row);
        Q_EMIT dataChanged(index, index);
    }

    // refreshRow for every row whose item matches.
    template <typename Pred> void refreshWhere(Pred matches)
    {
        for (int row = 0; row < m_items.size(); ++row) {
            if (matches(m_items[row]))
                refreshRow(row);
        }
    }

private:
    QList<Role> m_roles;
    QList<Item> m_items;
};
