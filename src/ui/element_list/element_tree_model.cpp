/*
 * Mirrors a tree of elements as a Qt item model, with a node tree owned from m_root and the
 * m_nodes map leading from an element to its node. Element-based calls look the node up in the
 * map; view calls take it from the index's internal pointer. Structural changes run between Qt's
 * begin and end calls and must keep tree and map in step. Names are read from the element on
 * demand, while the check status is cached in the node, so a changed status shows only after one
 * of the update calls.
 */
#include "ui/element_list/element_tree_model.h"

#include "core/element.h"
#include "core/services.h"
#include "ui/element_list/element_images.h"

#include <algorithm>

namespace calv::ui {

// A node owns its children through unique_ptr, so its address stays the same when the vector
// shifts or a sibling moves. The map and the indexes handed to Qt rely on that. Element and Parent
// are plain pointers that own nothing, and Parent is null only for the root.
struct TElementTreeModel::Node {
    TElement *Element = nullptr;
    Node *Parent = nullptr;
    std::vector<std::unique_ptr<Node>> Children;
    int Status = CheckReady;
};

namespace {

QString NameOf(const TElement &element) {
    return QString::fromStdString(element.Name());
}

// The tree's sibling order: kind, then name ignoring letter case.
bool ShownBefore(const TElement &a, const TElement &b) {
    if (a.ElementType() != b.ElementType())
        return a.ElementType() < b.ElementType();
    return NameOf(a).compare(NameOf(b), Qt::CaseInsensitive) < 0;
}

} // namespace

TElementTreeModel::TElementTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

// Defined here because destroying the unique_ptr members needs the complete Node, which the header
// only declares.
TElementTreeModel::~TElementTreeModel() = default;

void TElementTreeModel::SetRoot(TElement *root) {
    beginResetModel();
    // The map must be emptied before the build: MakeSubtree skips children already registered, so
    // leftover entries would drop them from the new tree.
    m_nodes.clear();
    m_root = root ? MakeSubtree(nullptr, *root) : nullptr;
    endResetModel();
}

TElement *TElementTreeModel::Root() const {
    return m_root ? m_root->Element : nullptr;
}

int TElementTreeModel::StatusOf(TElement &element) const {
    // Without services the check runs with norm index 0.
    return element.CheckTree(HasServices() ? Services().NormIndex() : 0, nullptr);
}

std::unique_ptr<TElementTreeModel::Node> TElementTreeModel::MakeSubtree(Node *parent,
                                                                        TElement &element) {
    auto node = std::make_unique<Node>();
    node->Element = &element;
    node->Parent = parent;
    node->Status = StatusOf(element);
    // Registered before the descent, so that the map already knows this element while its children
    // are built.
    m_nodes[&element] = node.get();
    for (const auto &child : element.Children()) {
        // An element that already has a node keeps it where it is; a second node would overwrite
        // the map entry of the first.
        if (m_nodes.count(child.get()))
            continue;
        auto childNode = MakeSubtree(node.get(), *child);
        const int row = SortedRow(*node, *child, nullptr);
        node->Children.insert(node->Children.begin() + row, std::move(childNode));
    }
    return node;
}

// Counts the siblings that don't sort after the element, which is the insertion row as long as the
// siblings are in order. Equal ones count too, so a newcomer lands behind them: with kind 1
// "alpha", kind 1 "Beta" and kind 2 "alpha" shown, a kind 1 "beta" gets row 2.
int TElementTreeModel::SortedRow(const Node &parent, const TElement &element,
                                 const Node *self) const {
    int row = 0;
    for (const auto &sibling : parent.Children)
        if (sibling.get() != self && !ShownBefore(element, *sibling->Element))
            ++row;
    return row;
}

TElementTreeModel::Node *TElementTreeModel::NodeOf(const TElement &element) const {
    const auto it = m_nodes.find(&element);
    return it == m_nodes.end() ? nullptr : it->second;
}

TElementTreeModel::Node *TElementTreeModel::NodeAt(const QModelIndex &index) const {
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : nullptr;
}

// Found by a linear search among the siblings, since rows shift with each insert, removal or move
// and aren't stored. The root is row 0.
int TElementTreeModel::RowOf(const Node &node) const {
    if (!node.Parent)
        return 0;
    const auto &siblings = node.Parent->Children;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [&node](const auto &n) { return n.get() == &node; });
    return static_cast<int>(it - siblings.begin());
}

QModelIndex TElementTreeModel::IndexOfNode(const Node &node) const {
    return createIndex(RowOf(node), 0, const_cast<Node *>(&node));
}

// Works in three cases: a node already under this parent only gets its missing descendants, a node
// under another parent is removed and built anew here, and an unknown element is inserted.
QModelIndex TElementTreeModel::AddSubtree(TElement &parent, TElement &element) {
    Node *parentNode = NodeOf(parent);
    if (!parentNode)
        return {};
    if (Node *existing = NodeOf(element)) {
        if (existing->Parent == parentNode) {
            AddMissingChildren(*existing);
            return IndexOfNode(*existing);
        }
        // Shown elsewhere: the tree has moved it.
        RemoveElement(element);
    }
    // Computed after a possible removal above, because that can shift the rows.
    const int row = SortedRow(*parentNode, element, nullptr);
    beginInsertRows(IndexOfNode(*parentNode), row, row);
    parentNode->Children.insert(parentNode->Children.begin() + row,
                                MakeSubtree(parentNode, element));
    endInsertRows();
    return IndexOfNode(*NodeOf(element));
}

// Mutually recursive with AddSubtree: children in place are searched deeper, while those without a
// node, or with one under another parent, go to AddSubtree, which inserts or moves them.
void TElementTreeModel::AddMissingChildren(Node &node) {
    for (const auto &child : node.Element->Children()) {
        if (Node *childNode = NodeOf(*child); childNode && childNode->Parent == &node)
            AddMissingChildren(*childNode);
        else
            AddSubtree(*node.Element, *child);
    }
}

// Clears the map entries of a whole subtree, using the element pointers only as keys. It has to
// run before the nodes are destroyed, as it walks them.
void TElementTreeModel::Forget(const Node &node) {
    for (const auto &child : node.Children)
        Forget(*child);
    m_nodes.erase(node.Element);
}

void TElementTreeModel::RemoveElement(TElement &element) {
    Node *node = NodeOf(element);
    if (!node)
        return;
    // The root has no parent row to remove it from, so the model is reset to empty.
    if (!node->Parent) {
        SetRoot(nullptr);
        return;
    }
    Node &parent = *node->Parent;
    const int row = RowOf(*node);
    beginRemoveRows(IndexOfNode(parent), row, row);
    Forget(*node);
    parent.Children.erase(parent.Children.begin() + row);
    endRemoveRows();
}

void TElementTreeModel::UpdateElement(TElement &element) {
    Node *node = NodeOf(element);
    if (!node)
        return;
    if (Node *parent = node->Parent) {
        const int from = RowOf(*node);
        // The node itself is left out of the count, so this is its row once it has been taken out.
        // With A, B, C shown and A renamed to Z, from is 0 and to is 2, and Qt is told 3.
        const int to = SortedRow(*parent, element, node);
        if (to != from) {
            const QModelIndex parentIndex = IndexOfNode(*parent);
            // Qt counts the destination before the row leaves.
            beginMoveRows(parentIndex, from, from, parentIndex, to > from ? to + 1 : to);
            // Taken out first and inserted second, because the target row counts the siblings
            // without this node.
            auto moved = std::move(parent->Children[static_cast<std::size_t>(from)]);
            parent->Children.erase(parent->Children.begin() + from);
            parent->Children.insert(parent->Children.begin() + to, std::move(moved));
            endMoveRows();
        }
    }
    const QModelIndex index = IndexOfNode(*node);
    // Sent even when the node didn't move, since the model holds no copy of the name to compare
    // with.
    emit dataChanged(index, index, {Qt::DisplayRole});
    UpdateStates(element);
}

void TElementTreeModel::RefreshStatus(Node &node) {
    const int status = StatusOf(*node.Element);
    // An unchanged status emits nothing, which keeps UpdateAllStates from repainting the whole
    // tree.
    if (status == node.Status)
        return;
    node.Status = status;
    const QModelIndex index = IndexOfNode(node);
    // The decoration goes along because its picture is composed from the status.
    emit dataChanged(index, index, {Qt::DecorationRole, CheckStatusRole});
}

void TElementTreeModel::UpdateStates(TElement &element) {
    for (Node *node = NodeOf(element); node; node = node->Parent)
        RefreshStatus(*node);
}

void TElementTreeModel::UpdateAllStates() {
    // The map's order is arbitrary, which is fine here: each node's status is asked for on its
    // own, and the refresh doesn't touch the map.
    for (const auto &[element, node] : m_nodes)
        RefreshStatus(*node);
}

void TElementTreeModel::RefreshTexts() {
    for (const auto &[element, node] : m_nodes) {
        const QModelIndex index = IndexOfNode(*node);
        emit dataChanged(index, index, {Qt::DisplayRole});
    }
}

QModelIndex TElementTreeModel::IndexOf(const TElement &element) const {
    const Node *node = NodeOf(element);
    return node ? IndexOfNode(*node) : QModelIndex();
}

TElement *TElementTreeModel::ElementAt(const QModelIndex &index) const {
    const Node *node = NodeAt(index);
    return node ? node->Element : nullptr;
}

bool TElementTreeModel::Contains(const TElement &element) const {
    return NodeOf(element) != nullptr;
}

std::vector<TElement *> TElementTreeModel::Elements() const {
    std::vector<TElement *> list;
    // The lambda receives itself as an argument, because a lambda held in an auto variable can't
    // name itself in its own body.
    const auto walk = [&list](const Node &node, const auto &self) -> void {
        list.push_back(node.Element);
        for (const auto &child : node.Children)
            self(*child, self);
    };
    if (m_root)
        walk(*m_root, walk);
    return list;
}

QModelIndex TElementTreeModel::index(int row, int column, const QModelIndex &parent) const {
    if (column != 0 || row < 0)
        return {};
    // An invalid parent stands for the invisible top level, whose one possible row is the root
    // element.
    if (!parent.isValid())
        return m_root && row == 0 ? createIndex(0, 0, m_root.get()) : QModelIndex();
    const Node *node = NodeAt(parent);
    if (!node || row >= static_cast<int>(node->Children.size()))
        return {};
    return createIndex(row, 0, node->Children[static_cast<std::size_t>(row)].get());
}

QModelIndex TElementTreeModel::parent(const QModelIndex &child) const {
    const Node *node = NodeAt(child);
    if (!node || !node->Parent)
        return {};
    return IndexOfNode(*node->Parent);
}

int TElementTreeModel::rowCount(const QModelIndex &parent) const {
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return m_root ? 1 : 0;
    const Node *node = NodeAt(parent);
    return node ? static_cast<int>(node->Children.size()) : 0;
}

int TElementTreeModel::columnCount(const QModelIndex &) const {
    return 1;
}

QVariant TElementTreeModel::data(const QModelIndex &index, int role) const {
    const Node *node = NodeAt(index);
    if (!node)
        return {};
    const TElement &element = *node->Element;
    switch (role) {
    case Qt::DisplayRole:
        return NameOf(element);
    case Qt::DecorationRole:
        // Uses the cached status, so painting doesn't run CheckTree.
        return StateAndKindPixmap(node->Status, ImageIndexOfClass(element.ElementClass(), false));
    case CheckStatusRole:
        return node->Status;
    case KindRole:
        return static_cast<int>(element.ElementType());
    default:
        return {};
    }
}

Qt::ItemFlags TElementTreeModel::flags(const QModelIndex &index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace calv::ui
