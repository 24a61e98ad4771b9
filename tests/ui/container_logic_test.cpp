// The decisions of a container's children page, without widgets.
#include "container_fixture.h"

#include "core/model_list.h"
#include "ui/editor/container_drag.h"
#include "ui/editor/container_logic.h"

#include <QMimeData>

#include <memory>

namespace calv::test {
namespace {

using namespace calv::ui;

using ContainerLogic = ContainerFixture;

std::vector<std::string> Names(const TElement &e) {
    std::vector<std::string> names;
    for (const auto &c : e.Children())
        names.push_back(c->Name());
    return names;
}

TEST_F(ContainerLogic, KindButtonsFollowTheNormFamily) {
    struct Case {
        TElementType kind;
        TElement *container;
        int family;
        bool visible;
        bool enabled;
    };
    const Case cases[] = {
        {eltElemEnvWalls, housing, 0, true, true},  {eltElemEnvWalls, housing, 3, true, true},
        {eltElemZoneRoof, building, 0, true, true}, {eltElemItemIsolatedWall, wall, 0, true, true},
        {eltElemItemWinColl, roof, 0, true, false}, // roofs take no window collector
    };
    for (const Case &c : cases) {
        const TKindButtonState state = KindButtonState(*c.container, c.kind, c.family);
        EXPECT_EQ(state.Visible, c.visible) << int(c.kind) << " family " << c.family;
        EXPECT_EQ(state.Enabled, c.enabled) << int(c.kind) << " family " << c.family;
    }
    // Under UK SBEM the unheated zones and the glazed kinds of walls do not exist.
    dm->SetNorm(6);
    EXPECT_FALSE(KindButtonState(*building, eltElemZoneRoof, 3).Visible);
    EXPECT_FALSE(KindButtonState(*building, eltElemZoneRoof, 3).Enabled);
    EXPECT_FALSE(KindButtonState(*wall, eltElemItemIsolatedWall, 3).Visible);
    EXPECT_TRUE(KindButtonState(*building, eltElemSysHVAC, 3).Visible);
}

TEST_F(ContainerLogic, ToolbarsOfEachContainerForm) {
    EXPECT_EQ(ButtonKinds(ToolbarsOfElement(*housing)),
              (std::vector<TElementType>{eltElemEnvRoof, eltElemEnvWalls, eltElemEnvFloor}));
    EXPECT_EQ(ToolbarsOfElement(*building).size(), 2u);
    EXPECT_EQ(ButtonKinds(ToolbarsOfElement(*wall)).size(), 8u);
    EXPECT_TRUE(ToolbarsOfElement(*wall->GetChild(0)).empty());
}

TEST_F(ContainerLogic, RenameGivesSuffixKindNameAndKeepsOwnName) {
    TElement &window = *wall->GetChild(0); // "Fenêtre"
    // The name of an element elsewhere in the building: ".1" raised above the ones in use.
    EXPECT_EQ(RenameFromList(*housing, *roof, "Bureaux"), "Bureaux.1");
    EXPECT_EQ(roof->Name(), "Bureaux.1");
    // An element's own name does not count against it.
    EXPECT_EQ(RenameFromList(*wall, window, "Fenêtre"), "Fenêtre");
    // Empty: the translated kind name, unique ("Façade" is free; a second takes ".1").
    EXPECT_EQ(RenameFromList(*housing, *wall, ""), "Façade");
    EXPECT_EQ(RenameFromList(*offices, *eastWall, ""), "Façade.1");
    // A name only in the trash is taken too.
    roof->MoveToTrash();
    EXPECT_EQ(RenameResult(*eastWall, "Bureaux.1"), "Bureaux.2");
    // A referrer keeps its name in a list that is not its parent's.
    EXPECT_EQ(RenameFromList(*housing, *floor, "Autre"), "Dalle");
}

TEST_F(ContainerLogic, ReferrerIsListedButCannotBeDeleted) {
    const std::vector<TElement *> listed = ListedElements(*housing);
    EXPECT_EQ(listed, (std::vector<TElement *>{wall, roof, floor}));
    EXPECT_TRUE(BelongsInList(*housing, *floor));
    EXPECT_FALSE(CanDeleteFromList(*housing, *floor));
    EXPECT_FALSE(DeleteFromList(*housing, *floor));
    EXPECT_EQ(floor->Parent(), offices);
    EXPECT_FALSE(floor->IsInTrash());
    // In its own zone's list it is a child.
    EXPECT_TRUE(DeleteFromList(*offices, *floor));
    EXPECT_TRUE(floor->IsInTrash());
    EXPECT_FALSE(BelongsInList(*housing, *floor));
}

TEST_F(ContainerLogic, DraggingAWallCopiesItsSubtreeOrNothingOntoItsOwnZone) {
    const TDragPayload drag{TDragMode::Copy, eltElemEnvWalls, wall};
    EXPECT_EQ(DropActionFor(*housing, drag), TDropAction::Nothing);
    EXPECT_EQ(ApplyDrop(*housing, drag), nullptr);
    EXPECT_EQ(housing->ChildCount(), 2);

    EXPECT_EQ(DropActionFor(*offices, drag), TDropAction::Duplicate);
    TElement *copy = ApplyDrop(*offices, drag);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), offices);
    EXPECT_EQ(copy->Name(), "Mur.1");
    EXPECT_EQ(Names(*copy), (std::vector<std::string>{"Fenêtre.2", "Fenêtre.3"}));
    EXPECT_EQ(copy->GetChild(0)->ElementType(), eltElemItemWindow);
    // The source keeps its windows.
    EXPECT_EQ(Names(*wall), (std::vector<std::string>{"Fenêtre", "Fenêtre.1"}));
}

TEST_F(ContainerLogic, DropOfKindModelOrRefusedClass) {
    EXPECT_EQ(DropActionFor(*housing, {TDragMode::Kind, eltElemEnvFloor, nullptr}),
              TDropAction::CreateDefault);
    // A wall takes no zone, nor a building its own zones' walls.
    EXPECT_EQ(DropActionFor(*wall, {TDragMode::Kind, eltElemZoneHeated, nullptr}),
              TDropAction::Refuse);
    EXPECT_EQ(DropActionFor(*building, {TDragMode::Copy, eltElemEnvWalls, wall}),
              TDropAction::Refuse);
    // A copy or model drag whose element is gone is refused.
    EXPECT_EQ(DropActionFor(*offices, {TDragMode::Copy, eltElemEnvWalls, nullptr}),
              TDropAction::Refuse);

    TModelElement &entry = dm->Models().NewModel(eltElemEnvWalls, "Mur type");
    TElement *linked = ApplyDrop(*offices, {TDragMode::Model, eltElemEnvWalls, &entry.Model()});
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->Model(), &entry.Model());
    EXPECT_EQ(linked->Parent(), offices);
    // An element that is not a model gives no linked element.
    EXPECT_EQ(DropActionFor(*offices, {TDragMode::Model, eltElemEnvWalls, wall}),
              TDropAction::Refuse);
}

TEST_F(ContainerLogic, DragObjectGivesTheElementWhileItIsStillThere) {
    std::unique_ptr<QMimeData> drag(TZQDragObject::CreateForElement(*wall, TDragMode::Copy));
    auto payload = PayloadOf(drag.get());
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->Element, wall);
    EXPECT_EQ(payload->Mode, TDragMode::Copy);
    EXPECT_EQ(payload->Class, eltElemEnvWalls);
    // Gone from the active tree (trashed) by the time of the drop: nothing is dropped.
    wall->MoveToTrash();
    EXPECT_FALSE(PayloadOf(drag.get()));
    // Other data is refused, whatever format it announces.
    QMimeData other;
    other.setData(TZQDragObject::MimeType(), "1;12;x");
    EXPECT_FALSE(PayloadOf(&other));
    // A kind needs no element.
    std::unique_ptr<QMimeData> kind(TZQDragObject::CreateForKind(eltElemEnvRoof));
    ASSERT_TRUE(PayloadOf(kind.get()));
    EXPECT_EQ(PayloadOf(kind.get())->Mode, TDragMode::Kind);
}

TEST_F(ContainerLogic, SortByKindButtonThenNameIgnoringCase) {
    const std::vector<TElementType> kinds{eltElemEnvRoof, eltElemEnvWalls, eltElemEnvFloor};
    TElement &a = TElement::Create(eltElemEnvWalls, *housing, "avant");
    TElement &z = TElement::Create(eltElemEnvRoof, *housing, "Zénith");
    // By kind: the roof's button comes before the wall's.
    EXPECT_TRUE(ListsBefore(kinds, true, z, a));
    EXPECT_TRUE(ListsBefore(kinds, true, a, *wall)); // "avant" < "Mur" ignoring case
    // By name only.
    EXPECT_TRUE(ListsBefore(kinds, false, a, z));
    // A kind without a button comes first.
    TElement &w = *wall->GetChild(0);
    EXPECT_TRUE(ListsBefore(kinds, true, w, z));
}

TEST_F(ContainerLogic, ModelsOfKindInLibraryOrder) {
    EXPECT_TRUE(ModelsOfKind(&dm->Models(), eltElemEnvWalls).empty());
    TElement &m1 = dm->Models().NewModel(eltElemEnvWalls, "B").Model();
    dm->Models().NewModel(eltElemEnvRoof, "R");
    TElement &m2 = dm->Models().NewModel(eltElemEnvWalls, "A").Model();
    EXPECT_EQ(ModelsOfKind(&dm->Models(), eltElemEnvWalls), (std::vector<TElement *>{&m1, &m2}));
    EXPECT_TRUE(ModelsOfKind(nullptr, eltElemEnvWalls).empty());
}

} // namespace
} // namespace calv::test
