/*
 * Checks the editing of a construction, held as sections of layers, and what is derived from it:
 * the layers that enter the calculation, the layer under a drawn position, the sign of
 * condensation and the result sheet. The layers point into one material list owned by the fixture,
 * which must outlive them. A layer is addressed by section and index, and the commands that move,
 * add or delete one answer the position to select next, since the indexes shift.
 */
#include "refdata/construction_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calv {
namespace {

// The four materials are chosen for their first letters, which the helpers below use as a short
// notation, and for their groups, which decide how a layer is treated.
class ConstructionEdit : public ::testing::Test {
protected:
    ConstructionEdit() {
        Add("concrete", "_Concrete", 2.0L, 80, 130, 0);
        Add("insul", "_Min_Ins", 0.04L, 1, 3, 0);
        Add("air", "_air", 0.025L, 1, 1, 0);
        Add("barrier", "_Vapour_B", 0.2L, 50000, 50000, 0.001L);
        // 0.1 m concrete and 0.1 m insulation as one composite.
        auto c = std::make_unique<TMaterial>(&list);
        c->uqId = "composite";
        c->Names.assign(4, "composite");
        c->idGroup = list.CompositeGroupId();
        // The composite looks up its parts in the list, so they have to be added before it.
        c->AddLayer(M("concrete"), 0.1L);
        c->AddLayer(M("insul"), 0.1L);
        list.Add(std::move(c));
    }

    void Add(const char *id, const char *group, long double lambda, long double muMin,
             long double muMax, long double fixed) {
        auto m = std::make_unique<TMaterial>(&list);
        m->uqId = id;
        m->Names.assign(4, id);
        m->idGroup = list.GroupId(group);
        m->Conductivity = lambda;
        m->Mu_Min = muMin;
        m->Mu_Max = muMax;
        m->Emissivity = 0.9L;
        // Zero leaves the thickness to the layer. Any other value, such as the barrier's 0.001 m,
        // takes the place of what the layer says.
        m->FixedThickness = fixed;
        list.Add(std::move(m));
    }

    TMaterial *M(const char *id) const { return list.Find(id); }

    // A section from the first letters of the materials, 0.1 m each.
    TMatSection Section(std::string_view letters) const {
        // The composite also begins with c and is therefore left out of the search, so c stands
        // for concrete alone. An unknown letter adds no layer.
        TMatSection section;
        for (const char l : letters)
            for (const char *id : {"concrete", "insul", "air", "barrier"})
                if (id[0] == l)
                    section.push_back({M(id), 0.1L});
        return section;
    }

    // Each section ends with a bar, so an empty one still shows: "ci||" is a section of two layers
    // followed by an empty one. A layer without material appears as a dash.
    static std::string Order(const TMatSections &sections) {
        std::string order;
        for (const auto &section : sections) {
            for (const auto &layer : section)
                order += layer.Material ? layer.Material->uqId.substr(0, 1) : "-";
            order += "|";
        }
        return order;
    }

    TMaterialList list;
};

TEST_F(ConstructionEdit, MovesStayInTheSectionAndWrapAround) {
    const struct {
        const char *before;
        std::size_t from;
        bool outwards;
        const char *after;
        std::size_t to;
    } cases[] = {
        {"cia", 0, false, "iac", 2}, // the first moved inwards becomes the last
        {"cia", 2, true, "aci", 0},  // the last moved outwards becomes the first
        {"ciab", 0, true, "icab", 1}, {"ciab", 1, false, "icab", 0},
        {"ciab", 1, true, "caib", 2}, {"c", 0, true, "c", 0},
    };
    for (const auto &c : cases) {
        // The second section is there to show that a move at the edge wraps within its own section
        // and does not cross into the next.
        TMatSections sections = {Section(c.before), Section("b")};
        // Outwards means towards the higher index. At the ends the other layers shift by one and
        // keep their order: "cia" becomes "iac", where a swap of first and last would give "aic".
        const TLayerPos to = MoveLayer(sections, {0, c.from}, c.outwards);
        EXPECT_EQ(Order(sections), std::string(c.after) + "|b|") << c.before << " " << c.from;
        EXPECT_EQ(to, (TLayerPos{0, c.to})) << c.before << " " << c.from;
    }
}

TEST_F(ConstructionEdit, LayerCommandsKeepASelection) {
    TMatSections sections;
    // There is no section yet, so the first one is created for the layer.
    EXPECT_EQ(AppendLayer(sections, {M("concrete"), 0.2L}), (TLayerPos{0, 0}));
    EXPECT_EQ(AppendLayer(sections, {M("insul"), 0.1L}), (TLayerPos{0, 1}));
    sections.push_back({{M("air"), 0.02L}});
    // Appended to the first section, before the second.
    EXPECT_EQ(AppendLayer(sections, {M("barrier"), 0}), (TLayerPos{0, 2}));
    EXPECT_EQ(Order(sections), "cib|a|");
    EXPECT_EQ(InsertLayer(sections, {0, 1}, {M("air"), 0.03L}), (TLayerPos{0, 1}));
    EXPECT_EQ(Order(sections), "caib|a|");
    EXPECT_EQ(ListedLayers(sections).size(), 5u);

    // Next sibling, else the previous one, else none.
    EXPECT_EQ(DeleteLayer(sections, {0, 1}), std::optional<TLayerPos>(TLayerPos{0, 1}));
    // The layer deleted was the last of its section, so the selection falls back to index 1.
    EXPECT_EQ(DeleteLayer(sections, {0, 2}), std::optional<TLayerPos>(TLayerPos{0, 1}));
    EXPECT_EQ(Order(sections), "ci|a|");
    // The section loses its only layer but stays in the list, so the positions in other sections
    // remain valid.
    EXPECT_EQ(DeleteLayer(sections, {1, 0}), std::nullopt);
    EXPECT_EQ(DeleteLayer(sections, {5, 0}), std::nullopt) << "no such layer: nothing happens";
    EXPECT_EQ(Order(sections), "ci||");
    EXPECT_EQ(ListedLayers(sections), (std::vector<TLayerPos>{{0, 0}, {0, 1}}));
}

TEST_F(ConstructionEdit, ListedLayersIncludeWhatTheCalculationLeavesOut) {
    // Air first and last, a layer without thickness, the barrier's own 0.001 m.
    const TMatSections sections = {{{M("air"), 0.02L},
                                    {M("concrete"), 0.2L},
                                    {M("insul"), 0},
                                    {M("barrier"), 0.5L},
                                    {M("air"), 0.03L}}};
    EXPECT_EQ(ListedLayers(sections).size(), 5u);
    // Leaves out the air at both ends and the layer without thickness. The positions kept are
    // those of the full list, 1 and 3, so a result can be traced back to the layer shown.
    const auto kept = CalculatedLayers(sections);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].Pos, (TLayerPos{0, 1}));
    EXPECT_EQ(kept[1].Pos, (TLayerPos{0, 3}));
    EXPECT_EQ(kept[1].Thickness, 0.001L);
    EXPECT_EQ(TMaterialsDef::CreateFromSections(sections).Count(), 2);
}

TEST(DrawnLayerAt, TakesXStrictlyInsideALayer) {
    // Four borders enclose three layers. A border belongs to neither neighbour, so x = 50 finds
    // nothing while 49 and 51 find layers 0 and 1.
    const std::vector<int> positions = {20, 50, 80, 100};
    const struct {
        int x, layer;
    } cases[] = {{19, -1}, {20, -1}, {21, 0}, {49, 0}, {50, -1},
                 {51, 1},  {79, 1},  {81, 2}, {99, 2}, {100, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(DrawnLayerAt(positions, c.x), c.layer) << c.x;
    EXPECT_EQ(DrawnLayerAt({}, 10), -1);
}

TEST(ResultRows, CondensationWhenVapourExceedsSaturationOrOutsideAirIsOverSaturated) {
    const auto row = [](long double vapour, long double saturation) {
        TLayerResultRow r;
        r.VapourPressure = vapour;
        r.SaturationPressure = saturation;
        return r;
    };
    const std::vector<TLayerResultRow> dry = {row(1169, 2337), row(1169, 2140), row(182, 270)};
    EXPECT_FALSE(ResultRowsShowCondensation(dry, 0.7L));
    EXPECT_FALSE(ResultRowsShowCondensation(dry, 1));
    // The rows are the same dry ones; the outside humidity above 1 is enough by itself.
    EXPECT_TRUE(ResultRowsShowCondensation(dry, 1.01L));
    std::vector<TLayerResultRow> wet = dry;
    // One row is enough: 2337 Pa of vapour against a saturation of 2140 Pa.
    wet[1] = row(2337, 2140);
    EXPECT_TRUE(ResultRowsShowCondensation(wet, 0.7L));
}

TEST_F(ConstructionEdit, SheetHoldsTheResultsTheMaterialBandAndASafeName) {
    // The thickness of 9 given for the composite must be ignored, as its layers already add up to
    // 0.1 + 0.1 = 0.2 m.
    const TMatSections wall = {{{M("concrete"), 0.2L}, {M("insul"), 0.1L}, {M("composite"), 9}}};
    TConstructionConditions c; // 20 °C and 50 % inside, -10 °C and 70 % outside, a wall
    const TConstructionSheet sheet = ConstructionSheet(wall, c, list, "Mur: nord/est?");
    // Each character that a file name cannot hold becomes one underscore; spaces stay.
    EXPECT_EQ(sheet.ReportName, "Mur_ nord_est_");
    // Interior, boundary layer, three layers, exterior.
    ASSERT_EQ(sheet.Results.size(), 6u);
    ASSERT_EQ(sheet.Layers.size(), 3u);
    EXPECT_EQ(sheet.Layers[0].Name, "concrete");
    EXPECT_EQ(sheet.Layers[0].Thickness, 0.2L);
    EXPECT_EQ(sheet.Layers[0].Conductivity, 2.0L);
    EXPECT_EQ(sheet.Layers[0].MeanMu, 105); // (80 + 130) / 2
    EXPECT_EQ(sheet.Layers[1].MeanMu, 2);   // (1 + 3) / 2
    // The composite: its own 0.2 m; λ = 0.2 / (0.1/2 + 0.1/0.04) = 0.0784314;
    // μmin = 0.2 / (0.1/80 + 0.1/1) = 1.975309, μmax = 0.2 / (0.1/130 + 0.1/3) = 5.864662.
    EXPECT_NEAR(static_cast<double>(sheet.Layers[2].Thickness), 0.2, 1e-12);
    EXPECT_NEAR(static_cast<double>(sheet.Layers[2].Conductivity), 0.0784314, 1e-6);
    EXPECT_NEAR(static_cast<double>(sheet.Layers[2].MeanMu), (1.975309 + 5.864662) / 2, 1e-5);
    EXPECT_FALSE(sheet.CondensationRisk);

    // Saturated room air: 1.0 · psat(20 °C) ≈ 2337 Pa lies above the saturation pressure at
    // the inner surface, Tsi = 20 − 30 · 0.13 / RT < 20 °C.
    c.HRInt = 1;
    EXPECT_TRUE(ConstructionSheet(wall, c, list, "").CondensationRisk);
    // Without layers there are no rows at all, not even those for the interior and exterior.
    EXPECT_TRUE(ConstructionSheet({}, c, list, "").Results.empty());
}

} // namespace
} // namespace calv
