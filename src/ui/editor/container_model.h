#pragma once
// The children page's list as a Qt model: every active child of the container, then every
// element that refers to it (shown with the kind's alternate picture). Only children can be
// renamed and dragged; a drop makes a child as the drop rules say.
#include "core/element.h"
#include "ui/editor/container_logic.h"

#include <QAbstractListModel>

#include <functional>
#include <vector>

namespace calv::ui {

class TChildrenModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TChildrenModel(QObject *parent = nullptr);

    // Empties the list and fills it with the container's children and referrers.
    void SetContainer(TElement *container);
    TElement *Container() const { return m_container; }
    // The kind order of the sort by kind.
    void SetButtonKinds(std::vector<TElementType> kinds);
    void SetSortByType(bool byType);
    bool SortByType() const { return m_sortByType; }

    // Removes the items whose element no longer belongs in the list, adds those missing and
    // keeps the order; the item count.
    int Sync();
    void Resort();

    TElement *ElementAt(int row) const;
    int RowOf(const TElement *element) const;
    bool IsReferrerRow(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // Elements a form lists beside the container's children and referrers (a heated zone's
    // selected systems); asked on every fill and every sync.
    std::function<std::vector<TElement *>(const TElement &container)> AlsoListed;

    // The header of the details view and the items' tip, set by the page's translation.
    QString ColumnTitle;
    QString ItemTip;

signals:
    // After an item was added, deleted or restored by a user action on the list.
    void listChanged();

private:
    void SortItems();
    // What belongs in the list now.
    std::vector<TElement *> Members() const;

    TElement *m_container = nullptr;
    std::vector<TElementType> m_buttonKinds;
    bool m_sortByType = true;
    std::vector<TElement *> m_items;
};

} // namespace calv::ui
