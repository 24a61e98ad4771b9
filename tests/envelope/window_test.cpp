// The window element: its inputs, file keys, glazing link, copies, checks, codes and SBEM
// objects.
#include "window_fixture.h"

#include "core/overrides.h"
#include "core/sbem_fakes.h"

namespace calv::test {
namespace {

using W = TElemItemWindow;

// A window stores no position of its own: the getters below answer from the envelope it is placed
// in, and the azimuth also adds the building's rotation, 135 + 90 = 225. The class the surface
// answers is 3 in a wall and 2 in a floor.
TEST_F(WindowTest, ComponentAnswersWhereItsEnvelopeLies) {
    TElemEnvWalls &wall = AddWall(*zone);
    wall.Set(TElemEnveloppe::Orientation, 135.0L);
    wall.Set(TElemEnveloppe::Against_P, 2);
    wall.Set(TElemEnveloppe::Depth, 1.5L);
    building->ReadProperty("Rotation", "90");
    W &w = AddWindow(wall);
    EXPECT_EQ(w.Azimuth(), 225);
    EXPECT_EQ(w.Tilt(), 90);
    EXPECT_EQ(w.AdjacencyKind(), 2);
    EXPECT_EQ(w.GainsAdjacencyKind(), 2);
    EXPECT_EQ(w.FloorAdjacencyKind(), 0); // a wall, whatever lies behind
    EXPECT_EQ(w.EnvelopeDepth(), 1.5L);
    EXPECT_EQ(w.SurfaceClass(), 3);

    // In a floor the boundary kind does come through FloorAdjacencyKind, where the wall above
    // answered 0 although its Against_P was 2. The two kinds of parent must therefore stay
    // distinguishable from the window.
    TElemEnvFloor &floor = AddFloor(*zone);
    floor.Set(TElemEnveloppe::Against_P, 1);
    W &low = AddWindow(floor, "Lucarne");
    EXPECT_EQ(low.FloorAdjacencyKind(), 1);
    EXPECT_EQ(low.SurfaceClass(), 2);
    // Windows do not nest, so the element refuses its own type as a child.
    EXPECT_FALSE(low.CanAddChild(eltElemItemWindow));
}

// A model has no parent envelope, so each of these getters has to cope with a missing one and
// answer 0. Zero is not proof of a missing envelope, though: a flat roof also has tilt 0.
TEST_F(WindowTest, ComponentWithoutEnvelopeAnswersZero) {
    W &model = AddWindowModel("Modèle");
    EXPECT_EQ(model.Azimuth(), 0);
    EXPECT_EQ(model.Tilt(), 0);
    EXPECT_EQ(model.AdjacencyKind(), 0);
    EXPECT_EQ(model.FloorAdjacencyKind(), 0);
    EXPECT_EQ(model.GainsAdjacencyKind(), 0);
    EXPECT_EQ(model.EnvelopeDepth(), 0);
    EXPECT_EQ(model.SurfaceClass(), 0);
}

// Comparing the whole list pins three things at once: the order of the keys, their spelling and
// the default of each input. Keys are padded to 17 characters before the equals sign; a longer one
// such as Shd_OverhangLength, with 18, pushes the sign along and is not cut.
TEST_F(WindowTest, WritesItsKeysInTableOrderWithTheirDefaults) {
    W &w = AddWindow(AddWall(*zone));
    const std::vector<std::string> expected = {
        "Area_B           = 0",
        "RsiNull          = 0",
        "U_Value          = 0",
        "Shd_Hor_model    = 0",
        "Crtn_Fraction    = 0",
        "ElemHtg_RelPWr   = 4",
        "Frm_Fraction     = 0.3",
        "Frm_U_Value      = 1.9",
        "Heat_Max_Temp    = 45",
        "Heating_Elem     = 0",
        "Length           = 0",
        "NbObjects        = 1",
        "SBEMDisplayWindow= 0",
        "SBEMWindowRatio  = 1",
        "SBEMWindShadSys  = E08ED3E9-4422-4695-9A79-22F6C69B63F8",
        "Shading          = 3",
        "shd_DeltaH       = 0",
        "Shd_DeltaLFin    = 0",
        "Shd_DeltaRFin    = 0",
        "Shd_Factor       = 0.2",
        "Shd_Factor_Max   = 0",
        "Shd_Factor_Min   = 0",
        "Shd_Hor_e        = 10",
        "Shd_Hor_n        = 10",
        "Shd_Hor_s        = 10",
        "Shd_Hor_w        = 10",
        "Shd_horizonAngle = 25.5",
        "Shd_LFinLength   = 0.45",
        "Shd_OverhangLength= 0.45",
        "Shd_RFinLength   = 0.45",
        "Shd_WinHeight    = 1",
        "Shd_WinWidth     = 1.2",
        "Type_ThermalBriges= 4",
        "TypeIntercalaire = 0",
        "U_Value_ElemInt  = 0",
        "U_Value_Lin      = 0.07",
        "UNIPermSerr      = 1",
    };
    EXPECT_EQ(PropertyLines(w), expected);
    // The window adds 34 entries to the table of TElemItem, while 37 lines are expected above, so
    // at least three of them do not come from its own entries. Adding an input changes both this
    // count and the list.
    EXPECT_EQ(W::Table.Count() - TElemItem::Table.Count(), 34);
    // The mask has one bit per norm family, counted from 0: here bit 6, the same number that the
    // checks further down pass to CheckSelf for UK SBEM. UNIPermSerr carries bit 5.
    EXPECT_EQ(W::SBEMWindShadSys.Decl->NormMask, 0b1000000);
    EXPECT_EQ(W::UNIPermSerr.Decl->NormMask, 0b0100000);
}

// The old key is an alias for reading only. The value lands in Area_B and is written under that
// key, so an old file takes the new spelling the next time it is saved; dropping the alias would
// lose the area of such files.
TEST_F(WindowTest, OldAreaKeyIsReadAndWrittenBackAsArea_B) {
    W &w = AddWindow(AddWall(*zone));
    EXPECT_TRUE(w.ReadProperty("area", "12.5"));
    EXPECT_EQ(w.Get(W::Area_B), 12.5L);
    EXPECT_EQ(PropertyLines(w)[0], "Area_B           = 12.5");
}

TEST_F(WindowTest, UncertainInputsAgreeWithTheTableAndUseTheirOverrideKeys) {
    EXPECT_TRUE(CheckUncertainDeclarations(services.Registry).empty());
    W &w = AddWindow(AddWall(*zone));
    // Started before the reads, because reading an input is what enters its override key. The
    // three results are discarded on purpose.
    services.Overrides.Start(true);
    w.Get(W::U_Value);
    w.Get(W::Length);
    w.Get(W::RsiNull);
    // An empty name leaves only the element's own part of the key, eight characters. An uncertain
    // input is entered as its name, then 1, then this part, so the plain name without the 1 must
    // not be found. RsiNull is read too but is not an uncertain input and leaves no key.
    const std::string hex = w.OverrideKey("");
    ASSERT_EQ(hex.size(), 8u);
    EXPECT_TRUE(services.Overrides.Find("U_Value1" + hex));
    EXPECT_TRUE(services.Overrides.Find("Length1" + hex));
    EXPECT_FALSE(services.Overrides.Find("U_Value" + hex));
    EXPECT_FALSE(services.Overrides.Find("RsiNull" + hex));
}

// A dot in place of an identifier means that the glazing is looked up in the model at each
// request. It is also written back as a dot, so the link outlives saving, and a later change in
// the model reaches the window without touching it.
TEST_F(WindowTest, GlazingLinkFollowsTheModelThroughADot) {
    W &model = AddWindowModel("F1");
    model.SetGlazing(triple, false);
    W &w = static_cast<W &>(TElement::CreateFromModel(AddWall(*zone), model, "Fenêtre"));
    EXPECT_TRUE(w.ReadProperty("glz_type", "."));
    EXPECT_EQ(w.GetGlazing(), triple);
    EXPECT_EQ(w.GlazingModelName(), "F1");
    EXPECT_EQ(PropertyLines(w)[0], "glz_type         = .");
    model.SetGlazing(doubleGlazing, false);
    EXPECT_EQ(w.GetGlazing(), doubleGlazing);

    // Unlinked, the model's glazing becomes the window's own.
    w.UnlinkFromModel();
    // The link was cut after the model had changed to double glazing, so that is the value kept,
    // not the triple glazing the window began with. The file now names it by its identifier, as
    // there is no model left to follow.
    EXPECT_EQ(w.GetGlazing(), doubleGlazing);
    EXPECT_EQ(PropertyLines(w)[0], "glz_type         = " + doubleGlazing->uqId);
}

TEST_F(WindowTest, UnknownGlazingFallsBackByNameThenToTheDefaultAndIsReported) {
    W &w = AddWindow(AddWall(*zone));
    // Area and edge length are filled in only to keep the other checks quiet; a zero area or a
    // zero length beside the default ψ would add messages of their own.
    w.Set(W::Area_B, 2.0L);
    w.Set(W::Length, 4.0L);
    // The text is a name, not an identifier. Finding the glazing that way counts as a normal
    // match, so nothing is reported.
    w.ReadProperty("glz_type", "Triple");
    EXPECT_EQ(w.GetGlazing(), triple);
    TMessageList messages;
    EXPECT_FALSE(w.CheckSelf(0, &messages));

    // Neither an identifier nor a name matches, so the default glazing stands in. The unknown text
    // has to be remembered as well, since the message quotes it.
    w.ReadProperty("glz_type", "{AAAAAAAA-0000-0000-0000-000000000000}");
    EXPECT_EQ(w.GetGlazing(), fallback);
    EXPECT_TRUE(w.CheckSelf(0, &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Vitrage {AAAAAAAA-0000-0000-0000-000000000000} inconnu, remplacé par "
                           "le vitrage par défaut dans Fenêtre");
    // A glazing chosen again clears the report.
    w.SetGlazing(fallback, false, TSet::Modified);
    // The glazing in use is the same as before; what differs is that it was chosen and not
    // substituted. The report therefore depends on the remembered failure, not on a comparison
    // with the default.
    EXPECT_FALSE(w.CheckSelf(0, nullptr));
}

// Copying reads what the source answers, not what it stores. The source takes 3 and 1.5 from its
// model, and the copy must hold both as its own, because it has no link to that model.
TEST_F(WindowTest, CopiesTakeTheEffectiveValuesAndGlazing) {
    W &model = AddWindowModel("F1");
    model.SetGlazing(triple, false);
    model.Set(W::UNIPermSerr, 3);
    model.Set(W::Area_B, 1.5L);
    TElemEnvRoof &roof = AddRoof(*zone);
    W &w = static_cast<W &>(TElement::CreateFromModel(roof, model, "Velux"));
    // Made without the model, so it starts with the defaults, UNIPermSerr 1 and area 0. The values
    // found after CopyTo can only come from the source.
    W &copy = AddWindow(roof, "Copie");
    w.CopyTo(copy);
    EXPECT_EQ(copy.Get(W::UNIPermSerr), 3);
    EXPECT_EQ(copy.Get(W::Area_B), 1.5L);
    EXPECT_FALSE(copy.Prop(W::Area_B).Inherited);
    EXPECT_EQ(copy.GetGlazing(), triple);
    EXPECT_FALSE(copy.GlazingLink().FollowsModel());
    // A roof lies flat (tilt 0): the copy remembers it.
    EXPECT_EQ(copy.Get(W::Shd_Hor_model), 1);
    // The default of this input is 0, so the 1 was stored by the copy itself and is marked as its
    // own value.
    EXPECT_FALSE(copy.Prop(W::Shd_Hor_model).Inherited);
}

// Class 0 uses the frame fraction and the length entered. Classes 1 to 3 ignore both and take a
// fixed fraction and 2.5, 4 or 6 m of edge per m² of window: for class 2, 2 × 4 × 3 windows = 24
// m.
TEST_F(WindowTest, SpacerClassesFixFrameFractionAndEdgeLength) {
    W &w = AddWindow(AddWall(*zone));
    w.Set(W::Area_B, 2.0L);
    w.Set(W::NbObjects, 3);
    w.Set(W::Frm_Fraction, 0.2L);
    w.Set(W::Length, 5.0L);
    struct Case {
        int spacer;
        long double frame, edge;
    } cases[] = {{0, 0.2L, 15}, {1, 0.25L, 15}, {2, 0.30L, 24}, {3, 0.35L, 36}};
    for (const Case &c : cases) {
        w.Set(W::TypeIntercalaire, c.spacer);
        EXPECT_EQ(w.FrameFraction(), c.frame) << c.spacer;
        EXPECT_NEAR(w.EdgeLength(), c.edge, 1e-12) << c.spacer; // × 3 windows
    }
    // The area entered is that of one window, so the totals multiply it by the number of objects:
    // 2 × 3 = 6.
    EXPECT_EQ(w.TotalArea_B(), 6);
    EXPECT_EQ(w.TotalArea(), 6);
}

// CheckSelf returns true when something fails and adds one message per failure. It does not empty
// the list it is given, so the list is cleared between steps, and each broken input is repaired
// before the next one is tried.
TEST_F(WindowTest, ChecksReportEachFailingInput) {
    W &w = AddWindow(AddWall(*zone));
    w.SetGlazing(triple, false);
    w.Set(W::Area_B, 2.0L);
    TMessageList m;
    // Its own edge of length 0 with the default ψ 0.07: check 9.
    EXPECT_TRUE(w.CheckSelf(0, &m));
    EXPECT_EQ(m.size(), 1u);
    m.clear();
    w.Set(W::Length, 4.0L);
    EXPECT_FALSE(w.CheckSelf(0, &m));

    // One wrong input gives two messages, in the order of the checks: the count itself, then the
    // area, since 2 × 0 = 0.
    w.Set(W::NbObjects, 0); // checks 5 and 6: the total area is 0 as well
    EXPECT_TRUE(w.CheckSelf(0, &m));
    EXPECT_EQ(
        m, (TMessageList{"Il faut au moins 1 élément dans Fenêtre", "Surface <= 0 dans Fenêtre"}));
    w.Set(W::NbObjects, 1);

    m.clear();
    // With a spacer class the edge length follows from the area, so it cannot be missing; only the
    // coefficient can, and the entered length of 4 does not matter.
    w.Set(W::TypeIntercalaire, 2);
    w.Set(W::U_Value_Lin, 0.0L);
    EXPECT_TRUE(w.CheckSelf(0, &m)); // check 7, whatever "Length" holds
    EXPECT_EQ(m, TMessageList{"Pont thermique semi-rempli (manque la longueur ou le coefficient) "
                              "dans Fenêtre"});
    m.clear();
    // Back to an entered length: the two halves of the pair are tried in turn, first a length
    // without a coefficient, then a coefficient without a length. Either one alone is an error.
    w.Set(W::TypeIntercalaire, 0);
    w.Set(W::Length, 3.0L);
    EXPECT_TRUE(w.CheckSelf(0, &m)); // check 8
    EXPECT_EQ(m.size(), 1u);
    m.clear();
    w.Set(W::Length, 0.0L);
    w.Set(W::U_Value_Lin, 0.07L);
    EXPECT_TRUE(w.CheckSelf(0, &m)); // check 9
    EXPECT_EQ(m.size(), 1u);
    w.Set(W::Length, 3.0L);

    m.clear();
    w.Set(W::Frm_Fraction, 0.0L);
    EXPECT_TRUE(w.CheckSelf(0, &m)); // check 10
    EXPECT_EQ(m, TMessageList{"Fraction de cadre dans Fenêtre"});
    w.Set(W::Frm_Fraction, 0.3L);

    // The heating element's inputs by family: SIA 380/1 its flow temperature, EN 13790 both
    // or none of its two coefficients.
    w.Set(W::Heating_Elem, 1);
    // Both faults are present at the same time, a zero flow temperature and a pair with only one
    // coefficient filled in. That each call still reports a single message shows that the number
    // passed to CheckSelf selects which inputs count.
    w.Set(W::Heat_Max_Temp, 0.0L);
    w.Set(W::U_Value_ElemInt, 2.0L);
    w.Set(W::ElemHtg_RelPWr, 0.0L);
    m.clear();
    EXPECT_TRUE(w.CheckSelf(1, &m));
    EXPECT_EQ(m, TMessageList{"Température de départ maximale <= 0 dans Fenêtre"});
    m.clear();
    EXPECT_TRUE(w.CheckSelf(4, &m));
    EXPECT_EQ(m, TMessageList{"Gradient ou transmission de chaleur semi-rempli dans Fenêtre"});
    // The faulty heating inputs stay in place. Switching the element off is enough to take them
    // out of the checks that follow.
    w.Set(W::Heating_Elem, 0);

    // An unknown UK shading system matters under UK SBEM only.
    w.Set(W::SBEMWindShadSys, std::string("nothing"));
    EXPECT_FALSE(w.CheckSelf(0, nullptr));
    m.clear();
    EXPECT_TRUE(w.CheckSelf(6, &m));
    EXPECT_EQ(m, TMessageList{"Le système d'ombrage n'est pas choisit dans Fenêtre"});

    // Without a list the first failure ends the check.
    w.SetGlazing(nullptr, false);
    EXPECT_TRUE(w.CheckSelf(6, nullptr));
}

TEST_F(WindowTest, VariableShadingInAnUnheatedZoneIsQuestioned) {
    TElement &attic = TElement::Create(eltElemZoneNotHeated, *building, "Combles");
    // Glazing, area and edge length are all valid, so the shading question is the only message
    // possible. It depends on the zone that holds the envelope, not on the envelope itself.
    W &w = AddWindow(AddWall(attic));
    w.SetGlazing(triple, false);
    w.Set(W::Area_B, 1.0L);
    w.Set(W::Length, 4.0L);
    w.Set(W::Shd.Shading, ShadingVariable);
    TMessageList m;
    EXPECT_TRUE(w.CheckSelf(0, &m));
    EXPECT_EQ(m, TMessageList{"Ombrage dans Fenêtre ?"});
    w.Set(W::Shd.Shading, ShadingFixed);
    EXPECT_FALSE(w.CheckSelf(0, nullptr));
}

// The label is D plus a number: the boundary class of the envelope, 1 or 2, raised by 2 for a
// heating element or a floor. Class 2 with a heating element gives 2 + 2, so D4.
TEST_F(WindowTest, NormLabelFollowsTheEnvelopeAndTheHeatingElement) {
    TElemEnvWalls &outside = AddWall(*zone, "Mur ext");
    TElemEnvWalls &unheated = AddWall(*zone, "Mur cave");
    unheated.Set(TElemEnveloppe::Against_P, 2);
    TElemEnvFloor &floorOut = AddFloor(*zone, "Dalle ext");
    TElemEnvFloor &floorIn = AddFloor(*zone, "Dalle cave");
    floorIn.Set(TElemEnveloppe::Against_P, 2);
    // The boundary classes are asserted first, so that a wrong label below points to the window
    // and not to its envelope.
    ASSERT_EQ(outside.BoundaryClass(), 1);
    ASSERT_EQ(unheated.BoundaryClass(), 2);
    ASSERT_EQ(floorOut.BoundaryClass(), 1);
    ASSERT_EQ(floorIn.BoundaryClass(), 2);
    W &a = AddWindow(outside, "A");
    W &b = AddWindow(unheated, "B");
    EXPECT_EQ(a.NormLabel(), "D1");
    EXPECT_EQ(b.NormLabel(), "D2");
    // A floor window is coded as one with a heating element.
    EXPECT_EQ(AddWindow(floorOut, "C").NormLabel(), "D3");
    EXPECT_EQ(AddWindow(floorIn, "D").NormLabel(), "D4");
    a.Set(W::Heating_Elem, 1);
    b.Set(W::Heating_Elem, 1);
    EXPECT_EQ(a.NormLabel(), "D3");
    EXPECT_EQ(b.NormLabel(), "D4");
}

TEST_F(WindowTest, SBEMObjectsOfTheWindowAndItsGlassEdge) {
    W &w = AddWindow(AddWall(*zone));
    w.SetGlazing(triple, false);
    w.Set(W::Area_B, 2.0L);
    w.Set(W::NbObjects, 3);
    w.Set(W::TypeIntercalaire, 1); // 2.5 m per m²: L = 2 × 2.5 × 3 = 15
    w.Set(W::Shd.Shading, ShadingFixed);
    // The writer puts out the remaining share, 1 − 0.25 = 0.75. The frame fraction in the glass U
    // is 0.25 too, but that one comes from spacer class 1.
    w.Set(W::Shd.Factor, 0.25L);
    w.Set(W::SBEMDisplayWindow, 1);
    w.SetSBEMWindShadSysIndex(1);
    TRecordingSBEMWriter writer;
    bool go = true;
    // The number of windows must enter each object once. The window gives the area of one, 2, with
    // multiplier 3; its glass edge gives the length of all three, 15, with multiplier 1.
    w.WriteSBEMObject(zone, writer, go);
    EXPECT_TRUE(go);
    // Glass U: 1.9 × 0.25 + 0.7 × 0.75 = 1.0; g under SIA 380/1: 0.9 × Gp 0.5 = 0.45.
    const std::vector<std::string> expected = {
        "GLASS glass from Fenêtre U=1 g=0.45 TL=0.7",
        "BEGIN 15 Fenêtre",
        "  MULTIPLIER = 3",
        "  AREA = 2",
        "  DEV-PROJ-RATIO = 1",
        "  SHADING-SYSTEM = Ext. solar protection with automatic control",
        "  SHADING-FACTOR = 0.75",
        "  GLASS = \"glass from Fenêtre\"",
        "  DISP-WIND = YES",
        "END",
        "BEGIN 16 Fenêtre-TM",
        "  PSI = 0.07",
        "  L = 15",
        "  MULTIPLIER = 1",
        "END",
    };
    EXPECT_EQ(writer.Log, expected);

    // No bridge object without ψ; an unknown shading system writes the first one.
    w.Set(W::U_Value_Lin, 0.0L);
    w.Set(W::SBEMWindShadSys, std::string("?"));
    w.Set(W::SBEMDisplayWindow, 0);
    writer.Log.clear();
    w.WriteSBEMObject(zone, writer, go);
    // Of the 15 lines above, the five of the bridge object are gone, and so is DISP-WIND, which is
    // written only when the display input is set: 15 − 5 − 1 = 9.
    ASSERT_EQ(writer.Log.size(), 9u);
    EXPECT_EQ(writer.Log[5], "  SHADING-SYSTEM = Ext. solar protection. User moveable");
    EXPECT_EQ(writer.Log.back(), "END");
}

// The method answers the limit that is exceeded, or −1 when there is nothing to object to. With U
// 2.0 the glazing passes on 30 December against 2.4 and fails a day later against 1.9. The clock
// comes from the services, so the date can be set here.
TEST_F(WindowTest, ItalianLimitOfTheGlazingChangesOnTheLastDayOf2008) {
    station->Region = "E";
    W &w = AddWindow(AddWall(*zone));
    w.SetGlazing(triple, false);
    // Changed on the shared glazing itself. The window refers to the same object and sees the new
    // U without being given the glazing again.
    triple->U = 2.0L;
    // Zone E: 2.4 before, 1.9 from then on.
    services.Clock = [] { return TDateTime{2008, 12, 30}; };
    EXPECT_EQ(w.ItalianWindowULimit(), -1);
    triple->U = 2.5L;
    EXPECT_EQ(w.ItalianWindowULimit(), 2.4L);
    services.Clock = [] { return TDateTime{2008, 12, 31}; };
    triple->U = 2.0L;
    EXPECT_EQ(w.ItalianWindowULimit(), 1.9L);
    station->Region = "Alpes";
    // A region without a limit also answers −1, although U is still 2.0. A caller cannot tell this
    // case from a glazing that passes.
    EXPECT_EQ(w.ItalianWindowULimit(), -1);
}

TEST_F(WindowTest, CollectsItsEffectiveGlazing) {
    W &model = AddWindowModel("F1");
    model.SetGlazing(triple, false);
    W &w = static_cast<W &>(TElement::CreateFromModel(AddWall(*zone), model, "Fenêtre"));
    TGlazingRefs list;
    // The window has no glazing of its own, so the one inherited from the model must be listed, as
    // a pair of identifier and object.
    w.CollectGlazings(list, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].first, triple->uqId);
    EXPECT_EQ(list[0].second, triple);
}

} // namespace
} // namespace calv::test
