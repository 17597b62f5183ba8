/*
 * Signals loading changes and reads a row by role name through the subclass's rowCount, roleNames
 * and data.
 */
#include "core/models/entity_list_model.h"

void EntityListModel::setLoading(bool loading)
{
    // Setting the same value again emits nothing.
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
    // The map is a snapshot: later dataChanged signals do not update it.
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        values.insert(QString::fromUtf8(it.value()), data(index, it.key()));
    return values;
}
