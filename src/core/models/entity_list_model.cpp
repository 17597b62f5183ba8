#include "core/models/entity_list_model.h"

void EntityListModel::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

QVariantMap EntityListModel::get(int row) const
{
    QVariantMap values;
    if (row < 0 || row >= rowCount())
        return values;
    const QModelIndex index = this->index(row);
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        values.insert(QString::fromUtf8(it.value()), data(index, it.key()));
    return values;
}

void EntityListModel::setPaging(QObject *owner, const PagedList *paging, std::function<void()> askNext)
{
    stopPaging(owner);
    if (owner && paging && askNext)
        m_pagers.append(Pager{owner, paging, std::move(askNext)});
}

void EntityListModel::stopPaging(const QObject *owner)
{
    m_pagers.removeIf([owner](const Pager &p) { return !p.owner || p.owner == owner; });
}

const EntityListModel::Pager *EntityListModel::pager() const
{
    for (auto it = m_pagers.crbegin(); it != m_pagers.crend(); ++it) {
        if (it->owner)
            return &*it;
    }
    return nullptr;
}

bool EntityListModel::canFetchMore(const QModelIndex &parent) const
{
    const Pager *p = pager();
    return !parent.isValid() && p && p->paging->canAsk();
}

void EntityListModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        pager()->askNext();
}
