/*
 * Shows models in a three-level tree of root, kinds and models, and serves as both a drag source
 * and a drop target. Custom data roles on column 0 tell the levels apart and link a node to its
 * class or model, and the lookups walk the items and read those roles back. Reset has to come
 * first, then the kind nodes, then the models, since each level hangs below the one before. An
 * accepted drop leaves the items untouched and only emits a signal.
 */
#include "ui/element_list/repository_tree.h"

#include "core/element.h"
#include "core/model_list.h"
#include "ui/element_list/drag_object.h"
#include "ui/element_list/element_images.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

namespace calv::ui {

namespace {

// The root gets only a level, so ClassOf on it reads an unset value, which toInt turns into 0.
constexpr int LevelRole = Qt::UserRole + 1;
constexpr int ModelRole = Qt::UserRole + 2;
constexpr int ClassRole = Qt::UserRole + 3;

// The money green of the repository's background.
const QColor RepositoryBackground(192, 220, 192);

} // namespace

TRepositoryTree::TRepositoryTree(QWidget *parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setDragEnabled(true);
    setAcceptDrops(true);
    // The drop position plays no part: an accepted element is taken wherever it lands.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setExpandsOnDoubleClick(false);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette p = palette();
    p.setColor(QPalette::Base, RepositoryBackground);
    setPalette(p);
}

QTreeWidgetItem *TRepositoryTree::Reset(const QString &rootText) {
    // Deletes every item, so item pointers kept from before are dangling; the models themselves
    // are not deleted.
    clear();
    auto *root = new QTreeWidgetItem(this, QStringList{rootText});
    root->setData(0, LevelRole, static_cast<int>(TNodeLevel::Root));
    root->setIcon(0, ElementImage(0));
    root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return root;
}

QTreeWidgetItem *TRepositoryTree::RootItem() const {
    return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
}

QTreeWidgetItem *TRepositoryTree::AddKindNode(TElementClass elementClass, const QString &text) {
    QTreeWidgetItem *root = RootItem();
    if (!root)
        return nullptr;
    auto *item = new QTreeWidgetItem(root, QStringList{text});
    item->setData(0, LevelRole, static_cast<int>(TNodeLevel::Kind));
    item->setData(0, ClassRole, static_cast<int>(elementClass));
    item->setIcon(0, KindIcon(elementClass));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTreeWidgetItem *TRepositoryTree::AddModelNode(TElement &model) {
    // Adding a model twice gives back its first node, with the node's text left as it was.
    if (QTreeWidgetItem *existing = ModelNode(model))
        return existing;
    QTreeWidgetItem *kind = KindNode(model.ElementClass());
    if (!kind)
        return nullptr;
    auto *item = new QTreeWidgetItem(kind, QStringList{QString::fromStdString(model.Name())});
    item->setData(0, LevelRole, static_cast<int>(TNodeLevel::Model));
    // A plain pointer without ownership: the node must be removed before the model is destroyed,
    // or ModelOf returns a dangling pointer.
    item->setData(0, ModelRole, QVariant::fromValue(static_cast<void *>(&model)));
    item->setData(0, ClassRole, static_cast<int>(model.ElementClass()));
    item->setIcon(0, kind->icon(0));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
                   Qt::ItemIsDragEnabled);
    return item;
}

void TRepositoryTree::RemoveModelNode(const TElement &model) {
    // Deleting an item also detaches it from its parent, and a model without a node yields
    // nullptr, which delete ignores. The model must still be alive, as the search asks for its
    // class.
    delete ModelNode(model);
}

TRepositoryTree::TNodeLevel TRepositoryTree::LevelOf(const QTreeWidgetItem &item) {
    return static_cast<TNodeLevel>(item.data(0, LevelRole).toInt());
}

TElement *TRepositoryTree::ModelOf(const QTreeWidgetItem *item) {
    // Takes null so that currentItem() can be passed straight in.
    if (!item || LevelOf(*item) != TNodeLevel::Model)
        return nullptr;
    return static_cast<TElement *>(item->data(0, ModelRole).value<void *>());
}

TElementClass TRepositoryTree::ClassOf(const QTreeWidgetItem &item) {
    return static_cast<TElementClass>(item.data(0, ClassRole).toInt());
}

QTreeWidgetItem *TRepositoryTree::KindNode(TElementClass elementClass) const {
    QTreeWidgetItem *root = RootItem();
    for (int i = 0; root && i < root->childCount(); ++i)
        if (ClassOf(*root->child(i)) == elementClass)
            return root->child(i);
    return nullptr;
}

// Searches only below the kind of the model's present class, comparing addresses rather than
// names.
QTreeWidgetItem *TRepositoryTree::ModelNode(const TElement &model) const {
    QTreeWidgetItem *kind = KindNode(model.ElementClass());
    for (int i = 0; kind && i < kind->childCount(); ++i)
        if (ModelOf(kind->child(i)) == &model)
            return kind->child(i);
    return nullptr;
}

std::vector<TElement *> TRepositoryTree::Models() const {
    std::vector<TElement *> models;
    QTreeWidgetItem *root = RootItem();
    for (int i = 0; root && i < root->childCount(); ++i)
        for (int j = 0; j < root->child(i)->childCount(); ++j)
            models.push_back(ModelOf(root->child(i)->child(j)));
    return models;
}

TZQDragObject *TRepositoryTree::CurrentDragObject() const {
    TElement *model = ModelOf(currentItem());
    return model ? TZQDragObject::CreateForElement(*model, TDragMode::Model) : nullptr;
}

// Replaces the item view's own drag, so its removal of moved rows never runs; the offered actions
// are ignored.
void TRepositoryTree::startDrag(Qt::DropActions) {
    if (TZQDragObject *object = CurrentDragObject())
        TZQDragObject::Exec(this, object);
}

TElement *TRepositoryTree::DroppableElement(const QMimeData *mime) {
    const TZQDragObject *object = TZQDragObject::FromMime(mime);
    // Only copy mode passes, so a node dragged out of this tree, which travels in model mode, is
    // refused when dropped back on it.
    if (!object || object->Mode() != TDragMode::Copy ||
        !TModelList::AcceptsClass(object->ElementClass()))
        return nullptr;
    return object->Element();
}

void TRepositoryTree::dragEnterEvent(QDragEnterEvent *event) {
    if (DroppableElement(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Repeats the test of dragEnterEvent instead of calling the base class, which would judge by the
// item under the cursor.
void TRepositoryTree::dragMoveEvent(QDragMoveEvent *event) {
    if (DroppableElement(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TRepositoryTree::dropEvent(QDropEvent *event) {
    TElement *element = DroppableElement(event->mimeData());
    if (!element) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The tree adds no node here; one appears only when AddModelNode is called.
    emit ElementDropped(element);
}

} // namespace calv::ui
