// The children page of a container editor, driven as a user would.
#include "container_fixture.h"

#include "core/model_list.h"
#include "ui/editor/container_drag.h"
#include "ui/editor/container_page.h"
#include "ui/editor/trash_window.h"

#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace calv::test {
namespace {

using namespace calv::ui;

// The page is filled but never shown, so the tests work on its model, its buttons and the element
// tree. It shows "Housing" with three rows: two children and the referring floor.
class ContainerPage : public ContainerFixture {
protected:
    ContainerPage() {
        page.SetModels(&dm->Models());
        page.DefineToolbars(ToolbarsOfElement(*housing));
        page.SetElement(housing);
        page.resize(420, 320);
    }
    // The names in row order, so a comparison checks the sorting as well as the content.
    std::vector<std::string> ListedNames() const {
        std::vector<std::string> names;
        for (int row = 0; row < page.Model().rowCount(); ++row)
            names.push_back(page.Model().ElementAt(row)->Name());
        return names;
    }
    // Uses isHidden() because isVisible() is false for each child of a page that is not on screen,
    // whereas isHidden() tells whether the button itself was hidden.
    std::vector<bool> Visible() const {
        std::vector<bool> shown;
        for (const auto &b : page.KindButtons())
            shown.push_back(!b.first->isHidden());
        return shown;
    }

    TfrContainerPage page;
};

TEST_F(ContainerPage, ZoneShowsItsKindButtonsForTheFamily) {
    ASSERT_EQ(page.KindButtons().size(), 3u);
    EXPECT_EQ(Visible(), (std::vector<bool>{true, true, true}));
    for (const auto &[button, kind] : page.KindButtons())
        EXPECT_TRUE(button->isEnabled()) << int(kind);
    EXPECT_EQ(page.KindButtons()[1].first->toolTip(), QStringLiteral("Façade"));

    // An envelope's page under UK SBEM hides the transparent-insulation wall and the window
    // air collector as soon as the editor re-evaluates.
    TfrContainerPage envelope;
    envelope.DefineToolbars(ToolbarsOfElement(*wall));
    envelope.SetElement(wall);
    std::vector<bool> before;
    for (const auto &b : envelope.KindButtons())
        before.push_back(!b.first->isHidden());
    // All eight kinds of an envelope are offered before the norm changes, so the difference below
    // comes from SetNorm and UpdateDependent.
    EXPECT_EQ(before, std::vector<bool>(8, true));
    dm->SetNorm(6);
    envelope.UpdateDependent();
    std::vector<bool> after;
    for (const auto &b : envelope.KindButtons())
        after.push_back(!b.first->isHidden());
    // The buttons at 3 and 4 are hidden but stay in KindButtons, so the size is still eight and
    // the later indexes do not shift.
    EXPECT_EQ(after, (std::vector<bool>{true, true, true, false, false, true, true, true}));
}

TEST_F(ContainerPage, KindButtonMakesADefaultChild) {
    // The indexes follow the zone's toolbar: 0 is the roof, 1 the walls, 2 the floor.
    page.KindButtons()[2].first->click(); // floor
    ASSERT_EQ(housing->ChildCount(), 3);
    EXPECT_EQ(housing->GetChild(2)->ElementType(), eltElemEnvFloor);
    // The kind name made unique over the building ("Plancher" is free).
    EXPECT_EQ(housing->GetChild(2)->Name(), "Plancher");
    // Two children, the new floor and the referrer "Dalle": the click has already reloaded the
    // list.
    EXPECT_EQ(page.Model().rowCount(), 4);
}

TEST_F(ContainerPage, ModelPopupListsTheKindsModels) {
    EXPECT_TRUE(page.FillModelMenu(eltElemEnvWalls)->actions().isEmpty());
    TElement &model = dm->Models().NewModel(eltElemEnvWalls, "Mur type").Model();
    dm->Models().NewModel(eltElemEnvRoof, "Toit type");
    // The menu is filled anew from the library at each call: empty above, it now holds the wall's
    // model and leaves out the roof's.
    QMenu *menu = page.FillModelMenu(eltElemEnvWalls);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Mur type"));
    // Choosing the entry creates the child at once, linked to the library's own model rather than
    // to a copy of it.
    menu->actions()[0]->trigger();
    ASSERT_EQ(housing->ChildCount(), 3);
    EXPECT_EQ(housing->GetChild(2)->Model(), &model);
    EXPECT_EQ(housing->GetChild(2)->Name(), "Façade"); // the kind name, as for a default child
}

TEST_F(ContainerPage, ListShowsChildrenThenReferrerSortedByKind) {
    // Roof, walls, floor: the order of the zone's kind buttons.
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Toit", "Mur", "Dalle"}));
    // Row 2 is "Dalle", whose parent is the offices zone. Here it can be neither renamed nor
    // dragged, unlike the wall in row 1.
    EXPECT_TRUE(page.Model().IsReferrerRow(2));
    EXPECT_FALSE(page.Model().flags(page.Model().index(2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(page.Model().flags(page.Model().index(2)) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(page.Model().flags(page.Model().index(1)) & Qt::ItemIsEditable);
    // Without the kinds the order is by name alone, and the referrer gets no place of its own:
    // "Dalle" moves from last to first.
    page.SetSortByType(false);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Dalle", "Mur", "Toit"}));
}

TEST_F(ContainerPage, RenamingInPlace) {
    // Row numbers are looked up before each edit, as names take part in the sorting and a rename
    // can move a row.
    const QModelIndex roofRow = page.Model().index(page.Model().RowOf(roof));
    EXPECT_TRUE(page.Model().setData(roofRow, QStringLiteral("Mur Est"), Qt::EditRole));
    // Names are unique over the whole building: "Mur Est" is a wall of the other zone, so the roof
    // gets ".1".
    EXPECT_EQ(roof->Name(), "Mur Est.1");
    EXPECT_TRUE(page.Model().setData(page.Model().index(page.Model().RowOf(roof)), QString(),
                                     Qt::EditRole));
    // An empty text is accepted and gives the kind's name, here free and so without a suffix.
    EXPECT_EQ(roof->Name(), "Plafond");
    const QModelIndex floorRow = page.Model().index(page.Model().RowOf(floor));
    EXPECT_FALSE(page.Model().setData(floorRow, QStringLiteral("X"), Qt::EditRole));
    EXPECT_EQ(floor->Name(), "Dalle");
}

TEST_F(ContainerPage, ReferrerCannotBeDeletedFromTheList) {
    page.Select(*floor);
    EXPECT_EQ(page.SelectedElement(), floor);
    EXPECT_FALSE(page.DeleteButton()->isEnabled());
    // Called directly because a disabled button ignores clicks: the method has to refuse the
    // referrer by itself.
    page.DeleteSelected();
    EXPECT_FALSE(floor->IsInTrash());
    EXPECT_EQ(page.Model().rowCount(), 3);

    page.Select(*wall);
    EXPECT_TRUE(page.DeleteButton()->isEnabled());
    EXPECT_FALSE(page.UndeleteButton()->isEnabled());
    // The click moves the wall to the trash, drops its row, and turns the undelete button on and
    // the delete button off.
    page.DeleteButton()->click();
    EXPECT_TRUE(wall->IsInTrash());
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Toit", "Dalle"}));
    EXPECT_TRUE(page.UndeleteButton()->isEnabled());
    EXPECT_FALSE(page.DeleteButton()->isEnabled());
}

TEST_F(ContainerPage, DropOfAWallWithWindowsOnAnotherZoneCopiesIt) {
    TfrContainerPage officesPage;
    officesPage.DefineToolbars(ToolbarsOfElement(*offices));
    officesPage.SetElement(offices);
    // What the housing list hands to a drag of its wall.
    std::unique_ptr<QMimeData> drag(
        page.Model().mimeData({page.Model().index(page.Model().RowOf(wall))}));
    ASSERT_TRUE(drag);

    // Onto its own zone's list: nothing happens.
    EXPECT_TRUE(page.Model().canDropMimeData(drag.get(), Qt::CopyAction, -1, -1, {}));
    // A drop on the element's own zone is accepted while dragging, yet dropping returns false and
    // adds no child.
    EXPECT_FALSE(page.Model().dropMimeData(drag.get(), Qt::CopyAction, -1, -1, {}));
    EXPECT_EQ(housing->ChildCount(), 2);

    // Onto the other zone: a copy with both windows, listed at once.
    EXPECT_TRUE(officesPage.Model().dropMimeData(drag.get(), Qt::CopyAction, -1, -1, {}));
    // The offices had "Mur Est" and "Dalle"; the copy is the third child.
    ASSERT_EQ(offices->ChildCount(), 3);
    const TElement &copy = *offices->GetChild(2);
    EXPECT_EQ(copy.Name(), "Mur.1");
    ASSERT_EQ(copy.ChildCount(), 2);
    // "Fenêtre" and "Fenêtre.1" are in use by the source wall's windows, so the copied ones go on
    // with ".2" and ".3".
    EXPECT_EQ(copy.GetChild(0)->Name(), "Fenêtre.2");
    EXPECT_EQ(copy.GetChild(1)->Name(), "Fenêtre.3");
    // The page that took the drop lists the copy without a call to LoadControls.
    EXPECT_GE(officesPage.Model().RowOf(&copy), 0);
    EXPECT_EQ(wall->ChildCount(), 2);

    // A list whose container takes no wall refuses the drag.
    TfrContainerPage wallPage;
    // No toolbars are defined here: the refusal comes from the container's kind, as a wall cannot
    // hold a wall.
    wallPage.SetElement(eastWall);
    EXPECT_FALSE(wallPage.Model().canDropMimeData(drag.get(), Qt::CopyAction, -1, -1, {}));
}

TEST_F(ContainerPage, TrashWindowRunsFromTheUndeleteButton) {
    roof->MoveToTrash();
    wall->MoveToTrash();
    // The elements were trashed behind the page's back, so it has to reload before its undelete
    // button can be on.
    page.LoadControls();
    ASSERT_TRUE(page.UndeleteButton()->isEnabled());
    // Takes the place of the window's run: everything is restored and the window destroyed before
    // the click goes on.
    page.RunTrashWindow = [](TElement &container) {
        TfmTrash trash(container);
        trash.RestoreAll();
    };
    // Once the hook returns, the page brings its list and buttons up to date; the test makes no
    // reload of its own.
    page.UndeleteButton()->click();
    EXPECT_FALSE(page.UndeleteButton()->isEnabled());
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Toit", "Mur", "Dalle"}));
}

} // namespace
} // namespace calv::test
