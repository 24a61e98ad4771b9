/*
 * Checks the material list and its materials: lookup, groups, drawing, the physics of composites,
 * and the conversion of layer sections to and from variant arrays. Tests that need materials build
 * their own list, so nothing carries over between them. The two helpers hand each material to the
 * list and return a reference for later calls; composites point at their layer materials, so those
 * are added first. Expected physics values are worked out by hand beside the checks.
 */
#include "refdata/material.h"

#include "core/toolbox/error.h"

#include <gtest/gtest.h>

using namespace calv;

namespace {

// Puts the same name in every slot of Names, so a test can change one slot to tell the slots
// apart. A group name the list does not know is appended by GroupId.
TMaterial &AddPlain(TMaterialList &list, const std::string &id, const std::string &name,
                    long double lambda, long double fixed = 0, const std::string &group = "_Misc") {
    auto m = std::make_unique<TMaterial>(&list);
    m->uqId = id;
    for (auto &n : m->Names)
        n = name;
    m->Conductivity = lambda;
    m->FixedThickness = fixed;
    m->idGroup = list.GroupId(group);
    return list.Add(std::move(m));
}

// The composite joins the list before it gets its layers. The result of AddLayer is not checked
// here, so a refused layer would only show in the caller's expectations.
TMaterial &AddComposite(TMaterialList &list, const std::string &id,
                        std::vector<std::pair<TMaterial *, long double>> layers) {
    auto m = std::make_unique<TMaterial>(&list);
    m->uqId = id;
    m->idGroup = list.CompositeGroupId();
    TMaterial &c = list.Add(std::move(m));
    for (auto &[mat, d] : layers)
        c.AddLayer(mat, d);
    return c;
}

} // namespace

TEST(MaterialGroups, FixedIndexesAndAppendedGroups) {
    TMaterialList list;
    ASSERT_EQ(list.Groups().size(), 19u);
    EXPECT_EQ(list.GroupIndex("_air"), 0);
    EXPECT_EQ(list.GroupIndex("_min_ins"), 6);
    EXPECT_EQ(list.CompositeGroupId(), 11);
    EXPECT_EQ(list.MyWallsGroupId(), 12);
    EXPECT_EQ(list.GroupIndex("_Stone"), 18);
    // GroupIndex only looks up, while GroupId appends what it cannot find. This check must
    // therefore come before the next one, which creates the group at 19; the upper-case spelling
    // then finds the same entry.
    EXPECT_EQ(list.GroupIndex("_unknown"), -1);
    EXPECT_EQ(list.GroupId("_unknown"), 19);
    EXPECT_EQ(list.GroupId("_UNKNOWN"), 19);
    EXPECT_EQ(list.Groups().size(), 20u);
    EXPECT_EQ(list.GroupName(19), "_unknown");
    EXPECT_EQ(list.GroupName(20), "");
    EXPECT_EQ(list.GroupName(-1), "");
}

TEST(MaterialGroups, DefaultColourAndHatchByGroupName) {
    struct Case {
        const char *group;
        int color, fill;
    };
    // A group without defaults gives 0 for both values, but 0 alone does not mark one: _Vapour_B
    // has colour 0 with hatch -2, and _MyWalls has hatch 0 with colour 1.
    const Case cases[] = {{"_Min_Ins", 14, -4},   {"_ORG_INS", 16, -6}, {"_MyWalls", 1, 0},
                          {"_Composite", 2, 0},   {"_Concrete", 2, 5},  {"_Vapour_B", 0, -2},
                          {"_Trans_Ins", 14, -5}, {"_unknown", 0, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(GroupDefaultColor(c.group), c.color) << c.group;
        EXPECT_EQ(GroupDefaultFillStyle(c.group), c.fill) << c.group;
    }
}

TEST(MaterialDrawing, PaletteAndHatchTables) {
    EXPECT_EQ(PaletteColor(0), 0x808080u);
    EXPECT_EQ(PaletteColor(12), 0xA0A0FFu);
    EXPECT_EQ(PaletteColor(15), 0xFFFFFFu);
    EXPECT_EQ(PaletteColor(16), 0xD0D0D0u); // beyond the palette: neutral grey
    // index i gives |i| + 1
    EXPECT_EQ(HatchBrushStyle(0), bsClear);
    EXPECT_EQ(HatchBrushStyle(-1), bsHorizontal);
    EXPECT_EQ(HatchBrushStyle(4), bsBDiagonal);
    EXPECT_EQ(HatchBrushStyle(-6), bsDiagCross);
    // |7| + 1 = 8 lies past bsDiagCross, the last style, and falls back to clear.
    EXPECT_EQ(HatchBrushStyle(7), bsClear);
}

TEST(MaterialList, FindByTrimmedIdentifierThenByName) {
    TMaterialList list;
    TMaterial &a = AddPlain(list, "{AAA}", "Béton", 2.0);
    TMaterial &b = AddPlain(list, "{BBB}", "Brique", 0.8);
    // Only slot 1 changes; the others keep "Brique", so the material is found under both names.
    b.Names[1] = "Backstein";
    EXPECT_EQ(list.Find("  {aaa} "), &a);
    EXPECT_EQ(list.Find("backstein"), &b);
    EXPECT_EQ(list.Find(" Brique\t"), &b);
    EXPECT_EQ(list.Find("{CCC}"), nullptr);
    // An empty name would equal the trimmed search text, so a blank search has to be turned away
    // before names are compared.
    a.Names[3].clear();
    EXPECT_EQ(list.Find("  "), nullptr); // not the material without an Italian name
    a.OldNumber = "1650";
    EXPECT_EQ(list.FindByOldNumber(" 1650 "), &a);
    // The whole number must match, not just its beginning.
    EXPECT_EQ(list.FindByOldNumber("165"), nullptr);
    // AddPlain filled every slot and only slot 3 was cleared, so index 4 is past the end; like -1
    // it gives an empty text.
    EXPECT_EQ(a.GetName(4), "");
    EXPECT_EQ(a.GetName(-1), "");
}

TEST(MaterialList, DeletingAMaterialRemovesItFromComposites) {
    TMaterialList list;
    TMaterial &a = AddPlain(list, "A", "a", 1.0);
    TMaterial &b = AddPlain(list, "B", "b", 1.0);
    TMaterial &c = AddComposite(list, "C", {{&a, 0.1}, {&b, 0.2}});
    // Layers hold plain pointers, so the deletion must also drop the layers that use the material,
    // or the composite would point at a destroyed object. The reference a must not be used after
    // this line.
    list.Delete(list.IndexOf(&a));
    ASSERT_EQ(c.Layers.size(), 1u);
    EXPECT_EQ(c.Layers[0].Material, &b);
    EXPECT_EQ(list.Find("A"), nullptr);
    EXPECT_EQ(list.Find("C"), &c);
}

TEST(MaterialIdentifiers, OldCodesAboveTheLimitGetAGuid) {
    TMaterialList list;
    // These materials are never added to the list; ApplyIdentifier is static and works on the
    // object it is given.
    TMaterial user(&list), library(&list), modern(&list), bad(&list);
    TMaterialList::ApplyIdentifier(user, "1650");
    EXPECT_EQ(user.OldNumber, "1650");
    EXPECT_FALSE(user.Locked);
    // 36 characters of GUID text plus two braces. The old code stays in OldNumber, the field that
    // FindByOldNumber searches.
    ASSERT_EQ(user.uqId.size(), 38u);
    EXPECT_EQ(user.uqId.front(), '{');
    EXPECT_EQ(user.uqId.back(), '}');
    TMaterialList::ApplyIdentifier(library, "1200");
    EXPECT_EQ(library.uqId, "1200");
    EXPECT_EQ(library.OldNumber, "1200");
    EXPECT_TRUE(library.Locked);
    TMaterialList::ApplyIdentifier(library, "1550"); // the limit itself stays a library code
    EXPECT_EQ(library.uqId, "1550");
    TMaterialList::ApplyIdentifier(modern, "{ABCDEF}");
    EXPECT_EQ(modern.uqId, "{ABCDEF}");
    EXPECT_EQ(modern.OldNumber, "");
    // Neither a number nor a braced identifier.
    EXPECT_THROW(TMaterialList::ApplyIdentifier(bad, "12a"), Error);
}

TEST(MaterialPhysics, CompositeEquivalentsAreThicknessWeightedHarmonicMeans) {
    TMaterialList list;
    TMaterial &concrete = AddPlain(list, "C", "concrete", 2.0);
    concrete.Mu_Min = 80;
    concrete.Mu_Max = 130;
    concrete.Emissivity = 0.93L;
    TMaterial &ins = AddPlain(list, "I", "insulation", 0.04);
    ins.Mu_Min = 1;
    ins.Mu_Max = 1;
    TMaterial &wall = AddComposite(list, "W", {{&concrete, 0.2}, {&ins, 0.1}});
    // lambda = 0.3 / (0.2/2 + 0.1/0.04) = 0.3 / 2.6 = 0.1153846...
    EXPECT_NEAR(static_cast<double>(wall.GetConductivity()), 0.3 / 2.6, 1e-15);
    // mu_min = 0.3 / (0.2/80 + 0.1/1) = 0.3 / 0.1025 = 2.926829...
    EXPECT_NEAR(static_cast<double>(wall.GetMuMin()), 0.3 / 0.1025, 1e-12);
    // mu_max = 0.3 / (0.2/130 + 0.1) = 2.954545...
    EXPECT_NEAR(static_cast<double>(wall.GetMuMax()), 0.3 / (0.2 / 130 + 0.1), 1e-12);
    EXPECT_NEAR(static_cast<double>(wall.GetThickness()), 0.3, 1e-15);
    // The value is passed on without arithmetic, so an exact comparison holds, provided both sides
    // use the long double literal.
    EXPECT_EQ(wall.GetEmissivity(), 0.93L); // stored value of the first layer's material
    EXPECT_TRUE(wall.IsComposite());
    EXPECT_FALSE(concrete.IsComposite());

    // A composite layer counts with the composite's own thickness.
    TMaterial &outer = AddComposite(list, "O", {{&wall, 5.0}, {&concrete, 0.1}});
    // 0.3 from the wall's own layers plus 0.1 of concrete; the 5.0 passed for the wall has no
    // effect.
    EXPECT_NEAR(static_cast<double>(outer.GetThickness()), 0.4, 1e-15);
}

TEST(MaterialPhysics, FixedThicknessOnlyForPlainMaterials) {
    TMaterialList list;
    TMaterial &board = AddPlain(list, "B", "board", 0.25L, 0.0125L);
    EXPECT_EQ(board.GetThickness(), 0.0125L);
    // AddLayer keeps the 0.02 it is given although the board has a fixed thickness of 0.0125;
    // ArraysToSections, in contrast, lets the fixed value win.
    TMaterial &c = AddComposite(list, "C", {{&board, 0.02L}});
    c.FixedThickness = 9;
    EXPECT_EQ(c.GetThickness(), 0.02L);
}

TEST(MaterialDrawing, ColourOfPlainAndComposite) {
    TMaterialList list;
    TMaterial &brick = AddPlain(list, "B", "brick", 0.8, 0, "_Masonry");
    brick.BackQBColor = 12;
    brick.FillCStyle = 4;
    EXPECT_EQ(brick.GetColor(), 0xA0A0FFu);
    EXPECT_EQ(brick.GetBrushStyle(), bsBDiagonal);
    TMaterial &limit = AddPlain(list, "L", "limit", 0.35L);
    // 0.35 / (0.35 / 0.35) = 0.35 exactly: still drawn as insulation (entry 7, hatch -6)
    TMaterial &atLimit = AddComposite(list, "C1", {{&limit, 0.35L}});
    // Compared exactly because a result just above 0.35 would fall on the other side of the limit
    // and change colour and hatch.
    EXPECT_EQ(atLimit.GetConductivity(), 0.35L);
    EXPECT_EQ(atLimit.GetColor(), 0xD0D0D0u);
    EXPECT_EQ(atLimit.GetBrushStyle(), bsDiagCross);
    // 0.2 / (0.2 / 0.8) = 0.8, above the limit of 0.35.
    TMaterial &heavy = AddComposite(list, "C2", {{&brick, 0.2}});
    EXPECT_EQ(heavy.GetColor(), 0xA0A0FFu);        // entry 12
    EXPECT_EQ(heavy.GetBrushStyle(), bsBDiagonal); // index 4
}

TEST(MaterialPhysics, ACompositeCannotContainItself) {
    TMaterialList list;
    TMaterial &a = AddPlain(list, "A", "a", 1.0);
    TMaterial &inner = AddComposite(list, "I", {{&a, 0.1}});
    TMaterial &outer = AddComposite(list, "O", {{&inner, 0.1}});
    // The loop here is indirect, as outer already contains inner. A composite's thickness and
    // conductivity are derived from its layers, so a cycle would leave them without an end.
    EXPECT_FALSE(inner.AddLayer(&outer, 0.1));
    EXPECT_FALSE(outer.AddLayer(&outer, 0.1));
    EXPECT_FALSE(outer.AddLayer(nullptr, 0.1));
    // Sharing is allowed: a is also a layer of inner, which makes no cycle.
    EXPECT_TRUE(outer.AddLayer(&a, 0.1));
    EXPECT_EQ(inner.Layers.size(), 1u);
}

TEST(MaterialSections, SectionsToArraysSkipsLayersWithoutMaterial) {
    TMaterialList list;
    TMaterial &a = AddPlain(list, "A", "a", 1);
    TMaterial &b = AddPlain(list, "B", "b", 1);
    TMatSections sections = {{{&a, 0.1L}, {&b, 0.2L}, {nullptr, 0.3L}, {&a, 0.4L}, {&b, 0.5L}}};
    Variant ids, ths;
    SectionsToArrays(sections, ids, ths);
    ASSERT_TRUE(ids.IsArray());
    // The layer without material is left out of both arrays, which keeps them aligned: index 2 is
    // now the fourth layer, "A" with 0.4.
    ASSERT_EQ(ids.Items().size(), 4u);
    EXPECT_EQ(ids.Items()[2].Text(), "A");
    EXPECT_EQ(ths.Items()[2].Real(), 0.4L);
    EXPECT_EQ(ConstructionKeyText(ids, ths), "A,B,A,B;0.1:0.2:0.4:0.5");

    TMatSections empty = {{{nullptr, 0.1}}};
    // With no layer left, both variants become null rather than empty arrays, and the values of
    // the previous call are gone.
    SectionsToArrays(empty, ids, ths);
    EXPECT_TRUE(ids.IsNull());
    EXPECT_TRUE(ths.IsNull());
    EXPECT_EQ(ConstructionKeyText(ids, ths), "");

    TMatSections copy;
    CopySections(sections, copy);
    EXPECT_EQ(copy.size(), 1u);
    // Unlike the arrays, the copy keeps the layer without material.
    EXPECT_EQ(copy[0].size(), 5u);
    ClearSections(copy);
    EXPECT_TRUE(copy.empty());
}

TEST(MaterialSections, ArraysToSectionsUsesCommonRangeAndFixedThickness) {
    TMaterialList list;
    AddPlain(list, "A", "a", 1);
    AddPlain(list, "FOIL", "foil", 0.3L, 0.002L);
    const Variant ids(Variant::Array{Variant("A"), Variant("FOIL"), Variant("A")});
    const Variant ths(Variant::Array{Variant(0.1L), Variant(0.05L)});
    TMatSections sections;
    list.ArraysToSections(ids, ths, sections);
    ASSERT_EQ(sections.size(), 1u);
    // Three identifiers but two thicknesses: only the two complete pairs become layers.
    ASSERT_EQ(sections[0].size(), 2u);
    EXPECT_EQ(sections[0][0].Thickness, 0.1L);
    EXPECT_EQ(sections[0][1].Thickness, 0.002L); // fixed thickness wins over 0.05

    const Variant withUnknown(Variant::Array{Variant("X"), Variant("A")});
    list.ArraysToSections(withUnknown, ths, sections);
    ASSERT_EQ(sections[0].size(), 1u);
    // The unknown "X" is dropped together with its thickness 0.1, so "A" keeps the 0.05 of its own
    // position.
    EXPECT_EQ(sections[0][0].Thickness, 0.05L);

    list.ArraysToSections(Variant(), ths, sections);
    EXPECT_TRUE(sections.empty());
}

TEST(MaterialList, SortOrdersByIdentifierIgnoringCase) {
    TMaterialList list;
    AddPlain(list, "b", "x", 1);
    AddPlain(list, "A", "y", 1);
    AddPlain(list, "C", "z", 1);
    // Ordering by character code would give A, C, b, since capitals come before small letters.
    // Find must still return the right entry once the positions have changed.
    list.Sort();
    EXPECT_EQ(list.Item(0).uqId, "A");
    EXPECT_EQ(list.Item(1).uqId, "b");
    EXPECT_EQ(list.Item(2).uqId, "C");
    EXPECT_EQ(list.Find("B"), &list.Item(1));
}
