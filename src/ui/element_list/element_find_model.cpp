#include "ui/element_list/element_find_model.h"

#include "core/element.h"
#include "ui/element_list/element_tree_model.h"

#include <algorithm>

namespace calv::ui {

TElementFindModel::TElementFindModel(TElementTreeModel &tree, QObject *parent)
    : QAbstractListModel(parent), m_tree(tree) {
    connect(&tree, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parentIndex, int first, int last) {
                for (int row = first; row <= last; ++row)
                    AddSubtree(m_tree.index(row, 0, parentIndex));
            });
    connect(&tree, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parentIndex, int first, int last) {
                std::vector<TElement *> going;
                for (int row = first; row <= last; ++row)
                    CollectSubtree(m_tree.index(row, 0, parentIndex), going);
                Remove(going);
            });
    connect(&tree, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                   const QList<int> &roles) {
                if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole))
                    return;
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                    const int entry = RowOf(m_tree.ElementAt(topLeft.siblingAtRow(row)));
                    if (entry >= 0)
                        emit dataChanged(index(entry), index(entry), {Qt::DisplayRole});
                }
            });
    connect(&tree, &QAbstractItemModel::modelReset, this, [this] { Rebuild(); });
    Rebuild();
}

QString TElementFindModel::EntryText(TElement &element) {
    return QString::fromStdString(element.Name() + " : " + element.DisplayName());
}

void TElementFindModel::CollectSubtree(const QModelIndex &treeIndex,
                                       std::vector<TElement *> &list) const {
    if (TElement *element = m_tree.ElementAt(treeIndex))
        list.push_back(element);
    for (int row = 0; row < m_tree.rowCount(treeIndex); ++row)
        CollectSubtree(m_tree.index(row, 0, treeIndex), list);
}

void TElementFindModel::AddSubtree(const QModelIndex &treeIndex) {
    std::vector<TElement *> list;
    CollectSubtree(treeIndex, list);
    std::erase_if(list, [this](TElement *e) { return RowOf(e) >= 0; });
    if (list.empty())
        return;
    const int first = static_cast<int>(m_elements.size());
    beginInsertRows({}, first, first + static_cast<int>(list.size()) - 1);
    m_elements.insert(m_elements.end(), list.begin(), list.end());
    endInsertRows();
}

void TElementFindModel::Remove(const std::vector<TElement *> &elements) {
    for (TElement *element : elements) {
        const int row = RowOf(element);
        if (row < 0)
            continue;
        beginRemoveRows({}, row, row);
        m_elements.erase(m_elements.begin() + row);
        endRemoveRows();
    }
}

void TElementFindModel::Rebuild() {
    beginResetModel();
    m_elements = m_tree.Elements();
    endResetModel();
}

void TElementFindModel::RefreshTexts() {
    if (!m_elements.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
}

int TElementFindModel::RowOf(const TElement *element) const {
    const auto it = std::find(m_elements.begin(), m_elements.end(), element);
    return it == m_elements.end() ? -1 : static_cast<int>(it - m_elements.begin());
}

int TElementFindModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_elements.size());
}

QVariant TElementFindModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    TElement *element = m_elements[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return EntryText(*element);
    case ElementRole:
        return QVariant::fromValue(static_cast<void *>(element));
    default:
        return {};
    }
}

} // namespace calv::ui
