#pragma once
// The entries of the element list window's find box: one per node of the project tree, its text
// the element's name, " : " and the translated kind name. It follows the tree model's signals
// (rows inserted, about to be removed, changed, reset), so it holds exactly the tree's nodes.
#include <QAbstractListModel>
#include <vector>

namespace calv {
class TElement;
}

namespace calv::ui {

class TElementTreeModel;

class TElementFindModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ElementRole = Qt::UserRole + 1 };

    explicit TElementFindModel(TElementTreeModel &tree, QObject *parent = nullptr);

    // Every entry's text again (after a change of language).
    void RefreshTexts();
    // The element of each entry, in entry order (not sorted).
    const std::vector<TElement *> &Elements() const { return m_elements; }
    // The entry's text for an element.
    static QString EntryText(TElement &element);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void AddSubtree(const QModelIndex &treeIndex);
    void CollectSubtree(const QModelIndex &treeIndex, std::vector<TElement *> &list) const;
    void Remove(const std::vector<TElement *> &elements);
    void Rebuild();
    int RowOf(const TElement *element) const;

    TElementTreeModel &m_tree;
    std::vector<TElement *> m_elements;
};

} // namespace calv::ui
