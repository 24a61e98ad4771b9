#pragma once
// The entries of the element list window's find box: one per node of the project tree, its text
// the element's name, " : " and the translated kind name. It follows the tree model's signals
// (rows inserted, about to be removed, changed, reset), so it holds exactly the tree's nodes.
// Each entry's text is worked out when the entry comes or its element changes, and kept: the
// sorted find box compares entries many times per entry, and a kind name is a translation.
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
    void ElementChanged(const TElement *element);
    void CollectSubtree(const QModelIndex &treeIndex, std::vector<TElement *> &list) const;
    void Remove(const std::vector<TElement *> &elements);
    void Rebuild();
    void WorkOutTexts();
    int RowOf(const TElement *element) const;

    TElementTreeModel &m_tree;
    std::vector<TElement *> m_elements;
    std::vector<QString> m_texts; // EntryText of m_elements, row by row
};

} // namespace calv::ui
