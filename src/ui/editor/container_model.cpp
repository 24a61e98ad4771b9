/*
 * Presents the children and referrers of one container to a Qt view, and carries the view's edits
 * and drops back to the element tree. m_items is a sorted list of plain pointers that does not own
 * the elements, so Sync has to run after the container changes elsewhere. Sync removes and appends
 * rows, then Resort orders them while the view's selection follows its elements. AlsoListed may
 * add elements that the container itself does not name.
 */
#include "ui/editor/container_model.h"

#include "core/services.h"
#include "ui/editor/container_drag.h"
#include "ui/element_list/element_images.h"

#include <QMimeData>

#include <algorithm>

namespace calv::ui {

TChildrenModel::TChildrenModel(QObject *parent) : QAbstractListModel(parent) {}

void TChildrenModel::SetContainer(TElement *container) {
    beginResetModel();
    m_container = container;
    // Without a container Members is empty, so passing null clears the list.
    m_items = Members();
    SortItems();
    endResetModel();
}

void TChildrenModel::SetButtonKinds(std::vector<TElementType> kinds) {
    m_buttonKinds = std::move(kinds);
    Resort();
}

void TChildrenModel::SetSortByType(bool byType) {
    m_sortByType = byType;
    Resort();
}

int TChildrenModel::Sync() {
    // What belongs is read from the container alone: an item's element may have gone already.
    const std::vector<TElement *> listed = Members();
    // Runs from the last row up, so that erasing one does not shift the rows still to be checked.
    for (int row = static_cast<int>(m_items.size()) - 1; row >= 0; --row)
        if (std::find(listed.begin(), listed.end(), m_items[static_cast<std::size_t>(row)]) ==
            listed.end()) {
            beginRemoveRows({}, row, row);
            m_items.erase(m_items.begin() + row);
            endRemoveRows();
        }
    for (TElement *e : listed)
        if (RowOf(e) < 0) {
            // New rows go to the end, where the announced row number is certain; sorting comes
            // later.
            const int row = static_cast<int>(m_items.size());
            beginInsertRows({}, row, row);
            m_items.push_back(e);
            endInsertRows();
        }
    // Sorting reads the elements' names and types, so it must wait until the rows of vanished
    // elements are gone.
    Resort();
    return rowCount();
}

std::vector<TElement *> TChildrenModel::Members() const {
    if (!m_container)
        return {};
    std::vector<TElement *> list = ListedElements(*m_container);
    if (AlsoListed)
        for (TElement *e : AlsoListed(*m_container))
            if (e && std::find(list.begin(), list.end(), e) == list.end())
                list.push_back(e);
    return list;
}

void TChildrenModel::SortItems() {
    if (!m_container)
        return;
    std::stable_sort(m_items.begin(), m_items.end(), [&](const TElement *a, const TElement *b) {
        return ListsBefore(m_buttonKinds, m_sortByType, *a, *b);
    });
}

void TChildrenModel::Resort() {
    emit layoutAboutToBeChanged();
    // Views keep their selection in persistent indexes, which know only row numbers. The elements
    // behind them are noted before sorting and looked up again afterwards: if one moves from row 0
    // to row 2, its index follows to row 2.
    const QModelIndexList before = persistentIndexList();
    std::vector<TElement *> held;
    for (const QModelIndex &i : before)
        held.push_back(ElementAt(i.row()));
    SortItems();
    QModelIndexList after;
    for (TElement *e : held)
        after.push_back(index(RowOf(e)));
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

TElement *TChildrenModel::ElementAt(int row) const {
    return row >= 0 && row < rowCount() ? m_items[static_cast<std::size_t>(row)] : nullptr;
}

int TChildrenModel::RowOf(const TElement *element) const {
    const auto it = std::find(m_items.begin(), m_items.end(), element);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool TChildrenModel::IsReferrerRow(int row) const {
    const TElement *e = ElementAt(row);
    // Elements from AlsoListed that are not children count as referrers too, and so cannot be
    // renamed or dragged.
    return e && m_container && !IsChildOf(*m_container, *e);
}

int TChildrenModel::rowCount(const QModelIndex &parent) const {
    // The list is flat, so a valid parent has no rows beneath it.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant TChildrenModel::data(const QModelIndex &index, int role) const {
    const TElement *e = ElementAt(index.row());
    if (!e)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromStdString(e->Name());
    case Qt::DecorationRole:
        return KindIcon(e->ElementClass(), IsReferrerRow(index.row()));
    case Qt::ToolTipRole:
        return ItemTip;
    default:
        return {};
    }
}

QVariant TChildrenModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ColumnTitle;
    return {};
}

Qt::ItemFlags TChildrenModel::flags(const QModelIndex &index) const {
    // The invalid index stands for the list itself. Rows lack the drop flag, so a drop goes to the
    // container and not onto an item.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!IsReferrerRow(index.row()))
        f |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    return f;
}

bool TChildrenModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    TElement *e = ElementAt(index.row());
    if (role != Qt::EditRole || !e || !m_container || IsReferrerRow(index.row()))
        return false;
    // The name given may differ from the text typed; the view gets the real one by asking data()
    // again.
    RenameFromList(*m_container, *e, value.toString().toStdString());
    // Emitted before sorting, because afterwards this row may hold another element.
    emit dataChanged(index, index);
    Resort();
    return true;
}

QStringList TChildrenModel::mimeTypes() const {
    return {TZQDragObject::MimeType()};
}

QMimeData *TChildrenModel::mimeData(const QModelIndexList &indexes) const {
    // One drag carries one element: the first selected row that is a child.
    for (const QModelIndex &i : indexes)
        if (TElement *e = ElementAt(i.row()); e && !IsReferrerRow(i.row()))
            return TZQDragObject::CreateForElement(*e, TDragMode::Copy);
    return nullptr;
}

bool TChildrenModel::canDropMimeData(const QMimeData *data, Qt::DropAction /*action*/, int /*row*/,
                                     int /*column*/, const QModelIndex & /*parent*/) const {
    const auto payload = PayloadOf(data);
    // An element over its own container's list can pass this test, yet the drop then creates
    // nothing and dropMimeData answers false.
    return m_container && payload && AcceptsDrag(*m_container, *payload);
}

bool TChildrenModel::dropMimeData(const QMimeData *data, Qt::DropAction /*action*/, int /*row*/,
                                  int /*column*/, const QModelIndex & /*parent*/) {
    const auto payload = PayloadOf(data);
    if (!m_container || !payload)
        return false;
    if (!ApplyDrop(*m_container, *payload))
        return false;
    // Comes before the signal, so that listeners already find the new row.
    Sync();
    emit listChanged();
    return true;
}

} // namespace calv::ui
