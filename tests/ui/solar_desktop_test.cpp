// The solar and UK energy systems in the desktop program: listed under the building with their
// pictures, offered under their standards' families, edited in the generic property grid until
// they have forms of their own; a second solar storage is refused.
#include "editor_fixture.h"
#include "element_list_fixture.h"

#include "ui/editor/container_logic.h"
#include "ui/editor/property_grid_form.h"
#include "ui/element_list/element_tree_model.h"

#include <QTableWidget>

namespace calv::test {
namespace {

using SolarEditor = EditorTest;

// Each kind with the example holding it and the element's name there.
struct TSystemCase {
    TElementType Kind;
    const char *Example;
    const char *Name;
    std::vector<int> Families; // where the building offers the kind
};

const TSystemCase SystemCases[] = {
    {eltElemSolarCaptor, "solar_house.bld", "Capteurs sud", {0, 1, 2, 3}},
    {eltElemSolarStock, "solar_house.bld", "Stock solaire", {0, 1, 2}},
    {eltElemSysHotWater, "uk_office.bld", "Water heater", {3}},
    {eltElemSysHotWater, "uk_office.bld", "Kitchens DHW", {3}},
    {eltElemSysPhotoV, "uk_office.bld", "Roof PV", {3}},
    {eltElemSysCHP, "uk_office.bld", "CHP unit", {3}},
    {eltElemSysWind, "uk_office.bld", "Wind turbine", {3}},
    {eltElemSolarCaptor, "uk_office.bld", "Roof collector", {0, 1, 2, 3}},
};

TEST_F(SolarEditor, EverySystemKindOpensItsGridWithEveryInput) {
    // The grid is what a kind without a window of its own opens: the systems' windows are taken
    // out so that the grid keeps its test.
    for (const char *form : {"TfmSysHotWater", "TfmItemSolarStock", "TfmItemSolarCaptor",
                             "TfmSysCHP", "TfmSysPhotoV", "TfmSysWind"})
        ui.Context.FormClasses.Register(form, nullptr);
    for (const TSystemCase &c : SystemCases) {
        SCOPED_TRACE(c.Name);
        Open(ExamplesFolder() + "/" + c.Example);
        TElement *e = TElement::FindByName(Building(), c.Name, false);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->ElementType(), c.Kind);
        e->OpenEditor();
        auto *grid = dynamic_cast<ui::TfmPropertyGrid *>(Form(*e));
        ASSERT_NE(grid, nullptr);
        // Its name, then every stored input.
        EXPECT_EQ(grid->Grid()->rowCount(), e->PropertyCount() + 1);
        for (int family = 0; family < FamilyCount; ++family) {
            const bool offered =
                std::find(c.Families.begin(), c.Families.end(), family) != c.Families.end();
            EXPECT_EQ(ui::KindButtonState(Building(), c.Kind, family).Visible, offered) << family;
        }
        dm->CloseAllEditors();
        ui.ProcessMessages();
    }
}

TEST_F(SolarEditor, SecondStorageIsRefused) {
    Open(ExamplesFolder() + "/solar_house.bld");
    const ui::TKindButtonState state = ui::KindButtonState(Building(), eltElemSolarStock, 0);
    EXPECT_TRUE(state.Visible);
    EXPECT_FALSE(state.Enabled);
    EXPECT_FALSE(Building().CanAddChild(eltElemSolarStock));
    EXPECT_TRUE(ui::KindButtonState(Building(), eltElemSolarCaptor, 0).Enabled);
}

} // namespace
} // namespace calv::test

namespace calv::ui::test {
namespace {

using SolarList = ElementListFixture;

TEST_F(SolarList, SystemsAreListedWithAPictureUnderTheBuilding) {
    for (const auto &[example, names] :
         {std::pair{"/solar_house.bld", std::vector<const char *>{"Stock solaire", "Capteurs sud",
                                                                  "Capteurs sud-ouest"}},
          std::pair{"/uk_office.bld",
                    std::vector<const char *>{"Water heater", "Kitchens DHW", "Roof collector",
                                              "Roof PV", "CHP unit", "Wind turbine"}}}) {
        ASSERT_TRUE(dm->OpenProject(calv::test::ExamplesFolder() + example, OpenShowList));
        auto *window = dynamic_cast<TfmObjectInspector *>(dm->ElementListWindow());
        ASSERT_NE(window, nullptr);
        for (const char *name : names) {
            const TElement *e = TElement::FindByName(*dm->Building(), name, false);
            ASSERT_NE(e, nullptr) << name;
            EXPECT_EQ(e->Parent(), dm->Building()) << name;
            const QModelIndex node = window->TreeModel().IndexOf(*e);
            ASSERT_TRUE(node.isValid()) << name;
            EXPECT_EQ(window->TreeModel().data(node, Qt::DisplayRole).toString(),
                      QString::fromStdString(name));
            EXPECT_FALSE(
                window->TreeModel().data(node, Qt::DecorationRole).value<QPixmap>().isNull())
                << name;
        }
    }
}

} // namespace
} // namespace calv::ui::test
