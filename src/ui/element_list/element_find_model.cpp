/*
 * Flattens the project tree into a list of entries by listening to the tree model, so nothing here
 * changes the project. The elements and their texts lie in two parallel vectors that share row
 * numbers; whatever adds, removes or rebuilds entries has to change both alike. Entries stand in
 * order of arrival, not in tree order, once rows have been inserted.
 */
#include "ui/element_list/element_find_model.h"

#include "core/element.h"
#include "ui/element_list/element_tree_model.h"

#include <algorithm>

namespace calv::ui {

// The first fill comes after the connections, and later changes arrive through the signals.
TElementFindModel::TElementFindModel(TElementTreeModel &tree, QObject *parent)
    : QAbstractListModel(parent), m_tree(tree) {
    connect(&tree, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parentIndex, int first, int last) {
                for (int row = first; row <= last; ++row)
                    AddSubtree(m_tree.index(row, 0, parentIndex));
            });
    // The rows are taken before the tree drops them: afterwards their indexes would no longer lead
    // to the elements.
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
                // An empty role list means in Qt that anything may have changed; a change that
                // names other roles only, such as a picture, leaves the texts alone.
                if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole))
                    return;
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    ElementChanged(m_tree.ElementAt(topLeft.siblingAtRow(row)));
            });
    connect(&tree, &QAbstractItemModel::modelReset, this, [this] { Rebuild(); });
    Rebuild();
}

QString TElementFindModel::EntryText(TElement &element) {
    return QString::fromStdString(element.Name() + " : " + element.DisplayName());
}

void TElementFindModel::ElementChanged(const TElement *element) {
    const int entry = RowOf(element);
    if (entry < 0)
        return;
    m_texts[static_cast<std::size_t>(entry)] =
        EntryText(*m_elements[static_cast<std::size_t>(entry)]);
    emit dataChanged(index(entry), index(entry), {Qt::DisplayRole});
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
    // An element that already has an entry is left out, so reporting a subtree twice makes no
    // duplicates.
    std::erase_if(list, [this](TElement *e) { return RowOf(e) >= 0; });
    if (list.empty())
        return;
    // New entries go to the end: with 5 entries and a list of 3, rows 5 to 7 are announced.
    const int first = static_cast<int>(m_elements.size());
    beginInsertRows({}, first, first + static_cast<int>(list.size()) - 1);
    m_elements.insert(m_elements.end(), list.begin(), list.end());
    for (TElement *element : list)
        m_texts.push_back(EntryText(*element));
    endInsertRows();
}

void TElementFindModel::Remove(const std::vector<TElement *> &elements) {
    // One row at a time, because the elements of a subtree need not be neighbours here: a child
    // added later stands at the end, far from its parent.
    for (TElement *element : elements) {
        const int row = RowOf(element);
        if (row < 0)
            continue;
        beginRemoveRows({}, row, row);
        m_elements.erase(m_elements.begin() + row);
        m_texts.erase(m_texts.begin() + row);
        endRemoveRows();
    }
}

void TElementFindModel::Rebuild() {
    beginResetModel();
    m_elements = m_tree.Elements();
    WorkOutTexts();
    endResetModel();
}

void TElementFindModel::WorkOutTexts() {
    m_texts.clear();
    m_texts.reserve(m_elements.size());
    for (TElement *element : m_elements)
        m_texts.push_back(EntryText(*element));
}

void TElementFindModel::RefreshTexts() {
    WorkOutTexts();
    if (!m_elements.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
}

// Linear search by address; the pointer passed in is compared, not followed. Gives -1 for an
// element without an entry, null included.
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
    const auto row = static_cast<std::size_t>(index.row());
    TElement *element = m_elements[row];
    switch (role) {
    case Qt::DisplayRole:
        return m_texts[row];
    case ElementRole:
        // Passed as a plain void pointer, so a reader must take it out as void * and cast it back
        // to TElement *.
        return QVariant::fromValue(static_cast<void *>(element));
    default:
        return {};
    }
}

} // namespace calv::ui
