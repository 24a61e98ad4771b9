// The model repository of the element list window: its kinds follow the norm family, an element
// dropped on it becomes a model it is linked to, models are renamed, listed with their derived
// elements and deleted.
#include "element_list_fixture.h"

#include "core/model_list.h"
#include "ui/element_list/drag_object.h"
#include "ui/element_list/element_tree_model.h"
#include "ui/element_list/repository_tree.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <memory>
#include <set>

namespace calv::ui::test {
namespace {

class RepositoryTest : public ElementListFixture {
protected:
    void SetUp() override {
        window = &OpenHouse();
        window->show();
        window->Pages().setCurrentIndex(1);
    }

    TRepositoryTree &Repository() const { return window->Repository(); }

    // The classes of the kind nodes, in the tree's order.
    std::vector<TElementClass> KindNodes() const {
        std::vector<TElementClass> kinds;
        QTreeWidgetItem *root = Repository().RootItem();
        for (int i = 0; root && i < root->childCount(); ++i)
            kinds.push_back(TRepositoryTree::ClassOf(*root->child(i)));
        return kinds;
    }

    bool Drop(std::unique_ptr<TZQDragObject> object) { return Drop(object.get()); }
    bool Drop(QMimeData *mime) { return DropOnRepository(*window, mime); }

    TElement &DropAsModel(TElement &element) {
        const int before = dm->Models().Count();
        EXPECT_TRUE(Drop(std::unique_ptr<TZQDragObject>(
            TZQDragObject::CreateForElement(element, TDragMode::Copy))));
        EXPECT_EQ(dm->Models().Count(), before + 1);
        return dm->Models().GetEntry(dm->Models().Count() - 1)->Model();
    }

    // The captions of the context menu's derived-element items.
    std::vector<std::string> DerivedItems(TElement &model) {
        std::vector<std::string> items;
        QMenu *menu = window->PrepareLibraryMenu(Repository().ModelNode(model));
        if (!menu)
            return items;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                break;
            items.push_back(action->text().toStdString());
        }
        return items;
    }

    TfmObjectInspector *window = nullptr;
};

// The kinds the repository offers under a family, in kind order.
std::vector<TElementClass> ModelKindsOf(int family) {
    std::vector<TElementClass> kinds;
    for (int k = 0; k < ElementTypeCount; ++k)
        if (TModelList::AcceptsKind(static_cast<TElementType>(k)) &&
            KindAvailable(static_cast<TElementType>(k), family))
            kinds.push_back(static_cast<TElementType>(k));
    return kinds;
}

TEST_F(RepositoryTest, KindsFollowTheNormFamily) {
    ASSERT_EQ(dm->NormFamily(), 0);
    EXPECT_EQ(KindNodes(), ModelKindsOf(0));
    // Italian: family 2; then UK SBEM, whose systems replace the unheated zones.
    for (int norm : {5, 6}) {
        dm->SetNorm(norm);
        EXPECT_EQ(window->NormFamily(), NormFamilyOf(norm));
        EXPECT_EQ(KindNodes(), ModelKindsOf(NormFamilyOf(norm))) << norm;
    }
    const std::vector<TElementClass> sbem = KindNodes();
    EXPECT_NE(std::find(sbem.begin(), sbem.end(), eltElemSysHVAC), sbem.end());
    EXPECT_EQ(std::find(sbem.begin(), sbem.end(), eltElemZoneRoof), sbem.end());
    EXPECT_NE(KindNodes(), ModelKindsOf(0));
}

TEST_F(RepositoryTest, NormChangeWithinTheFamilyKeepsTheRepositoryAndRefreshesTheStates) {
    QTreeWidgetItem *root = Repository().RootItem();
    root->child(0)->setExpanded(false);
    dm->SetNorm(1); // same family as 0
    EXPECT_EQ(Repository().RootItem(), root) << "not rebuilt";
    TElement &building = *dm->Building();
    EXPECT_EQ(
        window->TreeModel().IndexOf(building).data(TElementTreeModel::CheckStatusRole).toInt(),
        building.CheckTree(dm->NormIndex(), nullptr));
}

TEST_F(RepositoryTest, DroppedElementBecomesALinkedModelShownAndSelected) {
    TElement *wall = First(eltElemItemWindow)->Parent();
    TElement &model = DropAsModel(*wall);
    EXPECT_EQ(model.ElementClass(), eltElemEnvWalls);
    EXPECT_EQ(model.Name(), wall->Name());
    EXPECT_EQ(Repository().ModelNode(model)->text(0).toStdString(), wall->Name());
    EXPECT_EQ(wall->Model(), &model);
    ASSERT_NE(Repository().ModelNode(model), nullptr);
    EXPECT_EQ(Repository().ModelNode(model)->parent(), Repository().KindNode(eltElemEnvWalls));
    EXPECT_EQ(window->SelectedModel(), &model);
    EXPECT_EQ(dm->SelectedModel(), &model);
    EXPECT_TRUE(window->findChild<QPushButton *>(QStringLiteral("bb__SaveModel"))->isEnabled());

    // The same wall again gives a second model named apart.
    TElement &other = DropAsModel(*wall);
    EXPECT_NE(other.Name(), model.Name());
    EXPECT_EQ(Repository().ModelNode(other)->text(0).toStdString(), other.Name());
    EXPECT_EQ(wall->Model(), &other);
    EXPECT_EQ(Repository().Models().size(), 2u);

    // The model dragged out onto a container creates an element linked to it; the tree shows
    // it. Root and kind nodes are not dragged.
    Repository().setCurrentItem(Repository().KindNode(eltElemEnvWalls));
    EXPECT_EQ(Repository().CurrentDragObject(), nullptr);
    Repository().setCurrentItem(Repository().ModelNode(model));
    std::unique_ptr<TZQDragObject> out(Repository().CurrentDragObject());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->Mode(), TDragMode::Model);
    ASSERT_EQ(out->Element(), &model);
    TElement &linked = TElement::CreateFromModel(*wall->Parent(), *out->Element());
    EXPECT_EQ(linked.Model(), &model);
    EXPECT_TRUE(window->TreeModel().Contains(linked));
}

TEST_F(RepositoryTest, RefusesWhatCannotBecomeAModel) {
    // The building cannot be a model; a model is not made from a model; a kind has no values.
    EXPECT_FALSE(Drop(std::unique_ptr<TZQDragObject>(
        TZQDragObject::CreateForElement(*dm->Building(), TDragMode::Copy))));
    TElement &model = DropAsModel(*First(eltElemEnvWalls));
    EXPECT_FALSE(Drop(
        std::unique_ptr<TZQDragObject>(TZQDragObject::CreateForElement(model, TDragMode::Model))));
    EXPECT_FALSE(
        Drop(std::unique_ptr<TZQDragObject>(TZQDragObject::CreateForKind(eltElemEnvWalls))));
    // Foreign data with the right format.
    QMimeData foreign;
    foreign.setData(TZQDragObject::MimeType(), "1;12;x");
    EXPECT_FALSE(Drop(&foreign));
    EXPECT_EQ(dm->Models().Count(), 1);
}

TEST_F(RepositoryTest, ContextMenuListsEachDerivedElementLastFirst) {
    TElement *window1 = First(eltElemItemWindow);
    TElement &model = DropAsModel(*window1);
    TElement &second = TElement::CreateFromModel(*window1->Parent(), model, "Deuxième");
    TElement &third = TElement::CreateFromModel(*window1->Parent(), model, "Salon & cuisine");
    EXPECT_EQ(DerivedItems(model),
              (std::vector<std::string>{"-> Salon && cuisine", "-> " + second.Name(),
                                        "-> " + window1->Name()}));
    second.UnlinkFromModel();
    EXPECT_EQ(DerivedItems(model),
              (std::vector<std::string>{"-> Salon && cuisine", "-> " + window1->Name()}));
    // No menu on the root or a kind node.
    EXPECT_EQ(window->PrepareLibraryMenu(Repository().RootItem()), nullptr);
    EXPECT_EQ(window->PrepareLibraryMenu(Repository().KindNode(eltElemItemWindow)), nullptr);

    // Double clicks open a model's editor, nothing on the root or a kind node.
    ui.Log.clear();
    emit Repository().itemDoubleClicked(Repository().RootItem(), 0);
    emit Repository().itemDoubleClicked(Repository().KindNode(eltElemItemWindow), 0);
    EXPECT_TRUE(ui.Log.empty());
    emit Repository().itemDoubleClicked(Repository().ModelNode(model), 0);
    EXPECT_NE(model.EditorForm(), nullptr);

    // Choosing an item opens that element's editor.
    QMenu *menu = window->PrepareLibraryMenu(Repository().ModelNode(model));
    menu->actions().at(0)->trigger();
    EXPECT_NE(third.EditorForm(), nullptr);
}

TEST_F(RepositoryTest, DeletingAModelAsksThenUnlinksItsElements) {
    TElement *wall = First(eltElemEnvWalls);
    TElement &model = DropAsModel(*wall);
    QAction *erase = window->findChild<QAction *>(QStringLiteral("meLib__DeleteModel"));
    ASSERT_NE(erase, nullptr);
    window->PrepareLibraryMenu(Repository().ModelNode(model));
    ui.YesNoAnswer = false;
    erase->trigger();
    EXPECT_EQ(dm->Models().Count(), 1);
    ui.YesNoAnswer = true;
    erase->trigger();
    EXPECT_EQ(dm->Models().Count(), 0);
    EXPECT_EQ(wall->Model(), nullptr);
    EXPECT_TRUE(Repository().Models().empty());
    EXPECT_EQ(window->SelectedModel(), nullptr);
}

TEST_F(RepositoryTest, RenamingAModelInPlaceKeepsModelNamesApart) {
    TElement &first = DropAsModel(*First(eltElemEnvWalls));
    TElement &second = DropAsModel(*First(eltElemItemWindow)->Parent());
    Repository().ModelNode(second)->setText(0, QString::fromStdString(first.Name()));
    EXPECT_NE(second.Name(), first.Name());
    EXPECT_EQ(second.Name().rfind(first.Name(), 0), 0u) << second.Name();
    EXPECT_EQ(Repository().ModelNode(second)->text(0).toStdString(), second.Name());
    const std::string kept = second.Name();
    Repository().ModelNode(second)->setText(0, QString());
    EXPECT_EQ(second.Name(), kept);
    EXPECT_EQ(Repository().ModelNode(second)->text(0).toStdString(), kept);
    // Only model nodes are renamed in place.
    EXPECT_FALSE(Repository().KindNode(eltElemEnvWalls)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(Repository().RootItem()->flags() & Qt::ItemIsEditable);
}

TEST_F(RepositoryTest, ReloadedLibraryIsShownAgain) {
    TElement &model = DropAsModel(*First(eltElemEnvWalls));
    const std::string file = (tmp.Path() / "wall.mdl").string();
    dm->Models().SaveModelFile(file, model);
    ui.ModelFileAnswer = file;
    window->findChild<QPushButton *>(QStringLiteral("bb__OpenModel"))->click();
    EXPECT_EQ(dm->Models().Count(), 2);
    EXPECT_EQ(Repository().Models().size(), 2u);
}

} // namespace
} // namespace calv::ui::test
