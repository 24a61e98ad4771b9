#pragma once
// The project tree as an item model: one node per active element of the building's tree, each
// showing the element's name, its check status and its kind picture. Siblings are sorted by
// kind, then by name ignoring letter case. The model follows the tree step by step through the
// operations below (the element list window calls them from the change mediator); it never
// rebuilds itself after SetRoot. Every operation is idempotent, so an element announced twice
// (a copy announced with its parent and again on its own) still has exactly one node.
#include <QAbstractItemModel>
#include <memory>
#include <unordered_map>
#include <vector>

namespace calv {
class TElement;
}

namespace calv::ui {

class TElementTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        CheckStatusRole = Qt::UserRole + 1, // int, the CheckTree status
        KindRole,                           // int, the element's kind
    };

    explicit TElementTreeModel(QObject *parent = nullptr);
    ~TElementTreeModel() override;

    // Shows the root's tree; nullptr: nothing. The one full reset of the model.
    void SetRoot(TElement *root);
    TElement *Root() const;

    // The element's node with every active descendant, below the parent's node; what is
    // already shown stays as it is. Nothing when the parent has no node. The element's index.
    QModelIndex AddSubtree(TElement &parent, TElement &element);
    // The name again (the node moves to its sorted place), then UpdateStates.
    void UpdateElement(TElement &element);
    // The node and its subtree; nothing when the element has no node.
    void RemoveElement(TElement &element);
    // The check status of the element's node and of every ancestor's node.
    void UpdateStates(TElement &element);
    void UpdateAllStates();
    // Every node's text again (the kind names in another language; the names stay).
    void RefreshTexts();

    QModelIndex IndexOf(const TElement &element) const;
    TElement *ElementAt(const QModelIndex &index) const;
    bool Contains(const TElement &element) const;
    int NodeCount() const { return static_cast<int>(m_nodes.size()); }
    // Every shown element, depth first in the shown order.
    std::vector<TElement *> Elements() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Node;
    Node *NodeOf(const TElement &element) const;
    Node *NodeAt(const QModelIndex &index) const;
    QModelIndex IndexOfNode(const Node &node) const;
    int RowOf(const Node &node) const;
    // The row a node of the element takes among the parent's children, itself left out.
    int SortedRow(const Node &parent, const TElement &element, const Node *self) const;
    std::unique_ptr<Node> MakeSubtree(Node *parent, TElement &element);
    void AddMissingChildren(Node &node);
    void Forget(const Node &node);
    int StatusOf(TElement &element) const;
    void RefreshStatus(Node &node);

    std::unique_ptr<Node> m_root;
    std::unordered_map<const TElement *, Node *> m_nodes;
};

} // namespace calv::ui
