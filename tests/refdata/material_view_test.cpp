/*
 * Checks how a material list becomes table rows, how those rows are filtered, and how edits and
 * composite layers go back into the list. The fixture fills a list with six library materials, a
 * wall and a composite, then fills a table from it and sorts that by name. The viewing tests hand
 * both to FillLayerMaterials and read the rows and filter choices it returns. The posting tests go
 * the other way: an edit is checked, posted to list and table together, and read back. One test
 * uses the shipped library and a temporary user folder instead of the fixture.
 */
#include "refdata/material_view.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace calv {
namespace {

using test::ShippedDataFolder;
using test::TempFolder;

// One library material of the fixture. The thickness `fixed` is in metres, with 0 for a material
// that has none; `code2` is the number behind the Date column.
struct Spec {
    const char *id;
    const char *name;
    const char *group;
    const char *reference;
    long double lambda, muMin, fixed;
    std::int32_t code2;
};

// References in order of first appearance in the table (sorted by name there): "" (the own
// library, first met on "Béton"), "SIA", "Fabricant".
const Spec Specs[] = {
    {"{B}", "Béton", "_Concrete", "", 2.0L, 80, 0, 2024},
    {"{L}", "Laine A", "_Min_Ins", "SIA", 0.036L, 1, 0, 1111111},
    {"{M}", "Laine B", "_Min_Ins", " Fabricant ", 0.032L, 1, 0, 85},
    {"{N}", "Liège", "_Nat_Ins", "SIA", 0.045L, 5, 0, 12000},
    {"{P}", "Pare-vapeur", "_Vapour_B", "", 0.33L, 50000, 0.0002L, 998},
    {"{S}", "Sapin", "_Wood", "SIA", 0.12L, 20, 0, 999},
};

// GoogleTest builds a new fixture for each test, so a test may change materials, post new ones or
// refill the table without disturbing the others.
class MaterialView : public ::testing::Test {
protected:
    MaterialView() {
        // The library goes in first because the wall below finds its layers in the list by
        // identifier.
        for (const auto &s : Specs) {
            auto m = std::make_unique<TMaterial>(&list);
            m->uqId = s.id;
            // The same name in every language keeps the expected texts independent of the language
            // in use.
            for (auto &n : m->Names)
                n = s.name;
            m->idGroup = list.GroupId(s.group);
            m->Reference = s.reference;
            m->Conductivity = s.lambda;
            m->Mu_Min = s.muMin;
            // The maximum differs from the minimum so that a filter reading the wrong one shows:
            // Sapin has 20 and 40, and must fail "greater than 20".
            m->Mu_Max = s.muMin * 2;
            m->FixedThickness = s.fixed;
            m->Code2 = s.code2;
            list.Add(std::move(m));
        }
        // A wall of 0.2 m concrete and 0.1 m insulation, and a composite of the wall.
        auto wall = std::make_unique<TMaterial>(&list);
        wall->uqId = "{W}";
        for (auto &n : wall->Names)
            n = "Mon mur";
        wall->idGroup = list.MyWallsGroupId();
        wall->AddLayer(list.Find("{B}"), 0.2L);
        wall->AddLayer(list.Find("{L}"), 0.1L);
        // The unique_ptr is empty once moved, so the composite has to point at the wall through
        // the reference Add returns.
        TMaterial &w = list.Add(std::move(wall));
        auto composite = std::make_unique<TMaterial>(&list);
        composite->uqId = "{C}";
        for (auto &n : composite->Names)
            n = "Composite";
        composite->idGroup = list.CompositeGroupId();
        // The layer is given no thickness of its own; the composite still shows as 30.00 cm, the
        // 0.2 m + 0.1 m of the wall.
        composite->AddLayer(&w, 0);
        list.Add(std::move(composite));
        list.FillTable(table);
        // Reference ids are handed out in row order and several tests address rows by number, so
        // both depend on this sort.
        table.Sort("name", true);
    }

    // Returns the names in row order; an empty predicate accepts every row.
    std::vector<std::string> Names(const TLayerMaterialData &data,
                                   const RowPredicate &accept = {}) const {
        std::vector<std::string> names;
        for (std::size_t row = 0; row < data.Table.RowCount(); ++row)
            if (!accept || accept(data.Table, row))
                names.push_back(data.Table.AsString(row, "Name"));
        return names;
    }

    static std::vector<std::string> Texts(const std::vector<TFilterChoice> &choices) {
        std::vector<std::string> texts;
        for (const auto &c : choices)
            texts.push_back(c.Text);
        return texts;
    }

    TMaterialList list;
    TMemTable table;
};

// Tries both edges of the range taken as a year: 999 and 9999 stand for themselves, while 998 and
// 10000 fall back on 1998, as does a negative code. 1111111 is a case apart and gives 2003.
TEST(MaterialDate, FollowsTheCodeOfTheData) {
    const struct {
        std::int32_t code2;
        int date;
    } cases[] = {{1111111, 2003}, {85, 1998},   {998, 1998},   {999, 999},
                 {2024, 2024},    {9999, 9999}, {10000, 1998}, {-5, 1998}};
    for (const auto &c : cases)
        EXPECT_EQ(MaterialDate(c.code2), c.date) << c.code2;
}

TEST_F(MaterialView, HiddenGroupsFollowTheSearchFlags) {
    const struct {
        int flags;
        bool walls, composites;
    } cases[] = {{0, true, true},
                 {HideMyWalls, false, true},
                 {HideComposites, true, false},
                 {HideMyWalls | HideComposites, false, false}};
    for (const auto &c : cases) {
        // The flags must act on the rows and on the group choices alike, otherwise a user could
        // pick a group that has no rows.
        const TLayerMaterialData data = FillLayerMaterials(list, table, c.flags, "(none)");
        const auto names = Names(data);
        const auto groups = Texts(data.Groups);
        const auto has = [](const std::vector<std::string> &v, const char *text) {
            return std::find(v.begin(), v.end(), text) != v.end();
        };
        EXPECT_EQ(has(names, "Mon mur (30.00 cm)"), c.walls) << c.flags;
        EXPECT_EQ(has(names, "Composite (30.00 cm)"), c.composites) << c.flags;
        EXPECT_EQ(has(groups, "_MyWalls"), c.walls) << c.flags;
        EXPECT_EQ(has(groups, "_Composite"), c.composites) << c.flags;
        // The caller's "no filter" text comes first, ahead of the groups.
        EXPECT_EQ(groups.front(), "(none)");
    }
}

TEST_F(MaterialView, RowsCarryTheirSuffixReferenceDateAndGroup) {
    // With walls and composites hidden, the rows 0 to 5 are the Specs in their own order, which
    // the row numbers below rely on.
    const TLayerMaterialData data = FillLayerMaterials(list, table, 3, "(pas de filtre)");
    ASSERT_EQ(Names(data), (std::vector<std::string>{"Béton", "Laine A", "Laine B", "Liège",
                                                     "Pare-vapeur (0.02 cm)", "Sapin"}));
    const TMemTable &t = data.Table;
    // 0.0002 m shown in cm and kept as the fixed thickness.
    EXPECT_DOUBLE_EQ(t.AsFloat(4, "FixedThickness"), 0.0002);
    // A material without a fixed thickness has a null cell, not 0.
    EXPECT_TRUE(t.IsNull(0, "FixedThickness"));
    const struct {
        std::size_t row;
        const char *reference;
        int idReference, date;
    } rows[] = {{0, "Calvane", 1, 2024}, {1, "SIA", 2, 2003},     {2, "Fabricant", 3, 1998},
                {3, "SIA", 2, 1998},     {4, "Calvane", 1, 1998}, {5, "SIA", 2, 999}};
    // An empty reference shows as the own library's name, and " Fabricant " loses its blanks. Ids
    // count first appearances: Béton brings 1, Laine A 2, Laine B 3, and Liège finds SIA again as
    // 2.
    for (const auto &r : rows) {
        EXPECT_EQ(t.AsString(r.row, "Reference"), r.reference) << r.row;
        EXPECT_EQ(t.AsInteger(r.row, "idReference"), r.idReference) << r.row;
        EXPECT_EQ(t.AsInteger(r.row, "Date"), r.date) << r.row;
    }
    EXPECT_EQ(t.AsString(0, "groupname"), "_Concrete");
    // The row names its material by identifier, never by address.
    EXPECT_EQ(list.MaterialOfRow(t, 5), list.Find("{S}"));
    EXPECT_FALSE(t.HasField("ObjRef"));
    EXPECT_EQ(Texts(data.References),
              (std::vector<std::string>{"(pas de filtre)", "Calvane", "Fabricant", "SIA"}));
    // The choices are sorted by text but keep the ids of the rows: SIA is last in the list and
    // still has id 2.
    ASSERT_EQ(data.References[3].Id, 2);

    // A group outside the list's names.
    list.Find("{S}")->idGroup = 99;
    // The table was filled before the group changed, so it is filled again to carry the new group
    // into the rows.
    list.FillTable(table);
    const TLayerMaterialData odd = FillLayerMaterials(list, table, 3, "-");
    // No sort follows the refill, so the row is found by identifier instead of by number.
    const auto row = odd.Table.Locate("uqId", std::string("{S}"));
    ASSERT_TRUE(row);
    EXPECT_EQ(odd.Table.AsString(*row, "groupname"), "???");
}

// The filter's members are, in order, group, reference id, vapour factor and conductivity limit.
// Both limits are strict: 0.036 as the maximum drops Laine A, whose value is exactly 0.036, and
// leaves Laine B with 0.032.
TEST_F(MaterialView, FiltersKeepOnlyTheRowsOfEveryCondition) {
    const TLayerMaterialData data = FillLayerMaterials(list, table, 3, "-");
    const int insulation = list.GroupIndex("_Min_Ins");
    const struct {
        TLayerMaterialFilter filter;
        std::vector<std::string> shown;
    } cases[] = {
        // SIA's materials below 0.05: the wool and the cork, not the wood (0.12).
        {{std::nullopt, 2, 0, 0.05L}, {"Laine A", "Liège"}},
        {{std::nullopt, 3, 0, 0.05L}, {"Laine B"}},
        {{insulation, std::nullopt, 0, TLayerMaterialFilter::MaxConductivityNone},
         {"Laine A", "Laine B"}},
        // Strictly greater than the vapour factor.
        {{std::nullopt, std::nullopt, 20, TLayerMaterialFilter::MaxConductivityNone},
         {"Béton", "Pare-vapeur (0.02 cm)"}},
        {{std::nullopt, std::nullopt, 0, 0.036L}, {"Laine B"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Names(data, c.filter.Predicate()), c.shown);
    // A filter without conditions gives an empty predicate, which Names and its like must test
    // before calling.
    EXPECT_FALSE(TLayerMaterialFilter{}.Predicate());
}

// A wooden board that may be posted.
TMaterialEdit Board(const TMaterialList &list) {
    TMaterialEdit edit = NewMaterialEdit(list);
    edit.Names = {"Panneau", "Platte", "Board", "Pannello"};
    edit.Group = list.GroupIndex("_Wood");
    edit.Conductivity = 0.13L;
    edit.Mu_Min = 20;
    edit.Mu_Max = 50;
    return edit;
}

TEST_F(MaterialView, OkNeedsEveryNameAGroupAndTheThreeValues) {
    const TMaterialEdit complete = Board(list);
    EXPECT_TRUE(MaterialEditComplete(list, complete));
    // Each entry breaks one thing in a complete edit: a blank or missing name, no group or one out
    // of range, and values that are absent or 0.
    const std::function<void(TMaterialEdit &)> spoil[] = {
        [](TMaterialEdit &e) { e.Names[1] = " "; },
        [](TMaterialEdit &e) { e.Names.pop_back(); },
        [](TMaterialEdit &e) { e.Group.reset(); },
        [](TMaterialEdit &e) { e.Group = 500; },
        [](TMaterialEdit &e) { e.Conductivity.reset(); },
        [](TMaterialEdit &e) { e.Conductivity = 0; },
        [](TMaterialEdit &e) { e.Mu_Min = 0; },
        [](TMaterialEdit &e) { e.Mu_Max.reset(); },
    };
    for (std::size_t i = 0; i < std::size(spoil); ++i) {
        // A new copy per case, so that one fault cannot hide behind the one before.
        TMaterialEdit e = complete;
        spoil[i](e);
        EXPECT_FALSE(MaterialEditComplete(list, e)) << "case " << i;
    }
}

TEST_F(MaterialView, PostedMaterialTakesTheUserCodesAndItsGroupsLook) {
    TMaterialEdit edit = Board(list);
    edit.FixedThickness = 0.015L;
    const std::size_t rows = table.RowCount();
    // A null last argument posts a new material; passing an existing one, as further down, updates
    // it in place.
    TMaterial &m = PostMaterialEdit(list, table, edit, nullptr);
    EXPECT_EQ(list.Find(edit.uqId), &m);
    EXPECT_EQ(m.SrcType, SrcUser);
    EXPECT_FALSE(m.Locked);
    EXPECT_EQ(m.Code1, UserCode1);
    EXPECT_EQ(m.Code2, UserCode2);
    // "_Wood": palette 4, hatch 2.
    EXPECT_EQ(m.BackQBColor, 4);
    EXPECT_EQ(m.FillCStyle, 2);
    EXPECT_EQ(m.GetThickness(), 0.015L);
    ASSERT_EQ(table.RowCount(), rows + 1);
    const auto row = table.Locate("uqId", m.uqId);
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(table.AsFloat(*row, "FixedThickness"), 0.015);

    // Editing an existing material must keep its address and its row: the same reference comes
    // back and the row count stays at rows + 1.
    TMaterialEdit again = MaterialEditOf(m);
    again.Conductivity = 0.14L;
    EXPECT_EQ(&PostMaterialEdit(list, table, again, &m), &m);
    EXPECT_EQ(table.RowCount(), rows + 1);
    EXPECT_DOUBLE_EQ(table.AsFloat(*table.Locate("uqId", m.uqId), "Conductivity"), 0.14);
}

TEST(MaterialUserFile, FixedThicknessOfAPostedMaterialSurvivesARestart) {
    TempFolder tmp("material-restart");
    const std::string library = ShippedDataFolder() + "/MCT";
    const std::string user = (tmp / "MCT").string();
    std::string id;
    {
        // The first session lives in its own scope, so the second list can know the material only
        // from the saved file.
        TMaterialList list;
        TMemTable table, groups;
        TAString errors;
        ASSERT_TRUE(list.LoadAll(library, user, table, errors, groups)) << errors.front();
        TMaterialEdit edit = NewMaterialEdit(list);
        edit.Names = {"Feutre", "Filz", "Felt", "Feltro"};
        edit.Group = list.GroupIndex("_Misc");
        edit.Conductivity = 0.05L;
        edit.Mu_Min = 1;
        edit.Mu_Max = 2;
        edit.FixedThickness = 0.015L;
        // The identifier is already in the edit before posting and is the key for finding the
        // material after the reload.
        id = edit.uqId;
        PostMaterialEdit(list, table, edit, nullptr);
        ASSERT_TRUE(list.SaveUserFile(user, TMaterialList::TUserFile::Materials));
    }
    TMaterialList list;
    TMemTable table, groups;
    TAString errors;
    ASSERT_TRUE(list.LoadAll(library, user, table, errors, groups));
    const TMaterial *m = list.Find(id);
    ASSERT_NE(m, nullptr);
    // The file holds doubles.
    EXPECT_EQ(m->GetThickness(), static_cast<long double>(0.015));
    EXPECT_EQ(m->GetName(2), "Felt");
}

TEST_F(MaterialView, CompositeLayersGoToTheEditorAndComeBack) {
    TMemTable layers;
    // The layer table holds centimetres while the materials hold metres: 0.2 m of concrete becomes
    // 20.
    FillCompositeLayers(list.Find("{W}"), 0, layers);
    ASSERT_EQ(layers.RowCount(), 2u);
    EXPECT_DOUBLE_EQ(layers.AsFloat(0, "Thickness"), 20);
    EXPECT_EQ(layers.AsString(1, "matName"), "Laine A");
    EXPECT_FALSE(layers.AsBoolean(1, "isFixedThickness"));

    TMatSections sections = CompositeLayersToSections(list, layers);
    ASSERT_EQ(sections.size(), 1u);
    ASSERT_EQ(sections[0].size(), 2u);
    // Compared exactly with a long double: the way through centimetres and back must not leave a
    // rounding error.
    EXPECT_EQ(sections[0][1].Thickness, 0.1L);
    // The barrier takes its own 0.0002 m whatever was edited.
    sections[0].push_back({list.Find("{P}"), 0.05L});
    // The rows are replaced, not appended: three remain, not five.
    SectionsToCompositeLayers(list, sections, 0, layers);
    ASSERT_EQ(layers.RowCount(), 3u);
    EXPECT_DOUBLE_EQ(layers.AsFloat(2, "Thickness"), 0.02);
    EXPECT_TRUE(layers.AsBoolean(2, "isFixedThickness"));

    // Saved as a new wall, the layers keep those thicknesses.
    TMaterial *wall = nullptr;
    list.SaveComposite("Nouveau", "Moi", table, layers, wall, false);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->Layers.size(), 3u);
    // 0.2 + 0.1 + 0.0002 = 0.3002 m, so the 0.05 m asked for the barrier has left no trace.
    EXPECT_NEAR(static_cast<double>(wall->GetThickness()), 0.3002, 1e-12);
    // A null composite empties the table, so no layers of an earlier one stay behind.
    FillCompositeLayers(nullptr, 0, layers);
    EXPECT_EQ(layers.RowCount(), 0u);
}

} // namespace
} // namespace calv
