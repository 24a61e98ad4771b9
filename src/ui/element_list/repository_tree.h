#pragma once
// The model repository tree of the element list window: the root "Library", one node per kind
// that may be a model under the shown norm family, the library's models below their kind. A
// model node is dragged out as a model; an element dragged in from a container editor's list
// is offered to the window, which makes a model of it.
#include "core/kinds.h"

#include <QTreeWidget>

namespace calv {
class TElement;
}

namespace calv::ui {

class TZQDragObject;

class TRepositoryTree : public QTreeWidget {
    Q_OBJECT
public:
    enum class TNodeLevel { Root, Kind, Model };

    explicit TRepositoryTree(QWidget *parent = nullptr);

    // Clears the tree and adds the root with the given text.
    QTreeWidgetItem *Reset(const QString &rootText);
    QTreeWidgetItem *RootItem() const;
    QTreeWidgetItem *AddKindNode(TElementClass elementClass, const QString &text);
    // Under the kind node of the model's class; nullptr when there is none.
    QTreeWidgetItem *AddModelNode(TElement &model);
    void RemoveModelNode(const TElement &model);

    static TNodeLevel LevelOf(const QTreeWidgetItem &item);
    // The model of a model node, the class of a kind node.
    static TElement *ModelOf(const QTreeWidgetItem *item);
    static TElementClass ClassOf(const QTreeWidgetItem &item);
    QTreeWidgetItem *KindNode(TElementClass elementClass) const;
    QTreeWidgetItem *ModelNode(const TElement &model) const;
    // What dragging the current node carries: its model in model mode; nullptr for a root or
    // kind node. The caller owns it.
    TZQDragObject *CurrentDragObject() const;
    // Every model shown, in the tree's order.
    std::vector<TElement *> Models() const;

signals:
    // An element was dropped on the tree to become a model.
    void ElementDropped(calv::TElement *element);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    static TElement *DroppableElement(const QMimeData *mime);
};

} // namespace calv::ui
