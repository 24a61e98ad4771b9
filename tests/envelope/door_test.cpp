// The door: coefficient, losses, gains behind a sunspace, labels, the UK SBEM object and its
// import keys, checks, worked by hand.
#include "component_fixture.h"
#include "core/sbem_fakes.h"
#include "envelope/heat_formulas.h"

namespace calv::test {
namespace {

using D = TElemItemDoor;

// Each test gets fresh doors in the 50 m² south wall of the heated zone, with 20 K across it in
// January as the base class sets it.
class Door : public ComponentTest {
protected:
    // Three doors of 2 m², U 2, each with a bridge of 1 m at 0.1 W/(mK).
    Door() : d(Add<D>(eltElemItemDoor, wall, "Porte")) {
        d.Set(D::Area_B, 2.0L);
        d.Set(D::NbObjects, 3);
        d.Set(D::U_Value, 2.0L);
        d.Set(D::Length, 1.0L);
        d.Set(D::U_Value_Lin, 0.1L);
    }
    D &d;
};

TEST_F(Door, ThreeDoorsWithTheirBridges) {
    // H = 2 × 6 + 1 × 0.1 × 3 = 12.3 W/K; mean U = 12.3 / 6 = 2.05.
    EXPECT_NEAR(d.TransmissionCoefficient(), 12.3, 1e-12);
    EXPECT_NEAR(d.MeanU(), 2.05, 1e-12);
    EXPECT_NEAR(d.GlobalUValue(), 2.05, 1e-12);
    // 0.0864 × 12.3 × 31 × 20 = 658.8864 MJ, filed as a wall's.
    EXPECT_NEAR(d.HeatLoss(1, zone), 658.8864, 1e-9);
    EXPECT_NEAR(d.WallLoss(1, zone), 658.8864, 1e-9);
    EXPECT_EQ(d.FloorLoss(1, zone), 0);
    EXPECT_NEAR(wall.NetArea(), 44, 1e-12); // every door
    // The summary gives the area of one door, 2, with the count beside it, while its U of 2.05
    // already includes the bridges.
    EXPECT_EQ(d.HtmlSummary(), "<b>U : </b>2.05 [W/m²K]<br><b>Surface : </b>2 [m²]<br><b>NB : "
                               "</b>3 [-]");
}

// A what-if U replaces the entered one while the variation is active; 0 stands for no replacement,
// so the door answers with its own 2 again.
TEST_F(Door, WhatIfUAndLayersWithoutLayers) {
    Building().Variation.Active = 1;
    Building().Variation.VarWallsU = 0.3L;
    EXPECT_EQ(d.UValue(), 0.3L);
    Building().Variation.VarWallsU = 0;
    EXPECT_EQ(d.UValue(), 2);
    Building().Variation.Active = 0;

    d.Set(D::U_Element_calculated, 1); // no layer: U 0, the bridges alone remain
    d.ResetCache();
    EXPECT_EQ(d.UValue(), 0);
    // With U at 0 the area term vanishes: 0 × 6 + 1 × 0.1 × 3 = 0.3 W/K.
    EXPECT_NEAR(d.TransmissionCoefficient(), 0.3, 1e-12);
    TMessageList messages;
    EXPECT_TRUE(d.CheckSelf(0, &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Coefficient U calculé"), std::string::npos);
}

TEST_F(Door, GainsBehindASunspaceOnly) {
    // The formula with the Part's case: I 100, α 0.7, g 0.6, A 2, U' 2, b 0.8:
    // 100 × 0.7 × 0.6 × 2 × (0.2 + 0.2 × 0.8) = 30.24 MJ.
    EXPECT_NEAR(SunspaceWallGains(2, 0, 0, 0, 0.6L, 2, 0.8L, 0.7L, 100), 30.24, 1e-12);

    SouthIrradiation(100);
    d.Set(D::B_Radiatif, 1);
    EXPECT_EQ(d.HeatGains(1), 0); // outside air
    // A sunspace with one window of g 0.6, no shading, frame or curtain.
    TElement &serre = TElement::Create(eltElemZoneSerre, *building, "Serre");
    TElemEnvWalls &glassWall = AddWall(serre, "Vitrage serre");
    glassWall.Set(TElemEnveloppe::Area_B, 10.0L);
    TElemItemWindow &glass = AddWindow(glassWall);
    TGlazing *g06 = AddGlazing("{33333333-2222-3333-4444-555555555555}", "g 0.6", 1, 0.6L, 0, 1);
    glass.SetGlazing(g06, false);
    glass.Set(TElemItemWindow::Area_B, 5.0L);
    // No frame and a fixed shading of 0 leave the window's g at the glazing's 0.6, which the wall
    // then reports for the sunspace.
    glass.Set(TElemItemWindow::Frm_Fraction, 0.0L);
    glass.Set(TElemItemWindow::Shd.Shading, ShadingFixed);
    glass.Set(TElemItemWindow::Shd.Factor, 0.0L);
    wall.Set(TElemEnveloppe::Against_P, 3);
    wall.SetReference(&serre);
    // One door without a bridge has a mean U equal to the entered 2, so the 0.1 × U' of the
    // formula is 0.2.
    d.Set(D::NbObjects, 1);
    d.Set(D::Length, 0.0L);
    d.Set(D::U_Value_Lin, 0.0L);
    // Gains were already asked against outside air; the caches of the whole building are dropped
    // so that nothing kept from then enters the figures behind the sunspace.
    building->ResetCachesTree();
    ASSERT_NEAR(wall.SunspaceGValue(), 0.6, 1e-12);
    // b is taken from the door and not worked by hand: the check below pins the formula around b,
    // not b itself.
    const long double b = d.ReductionFactor(1);
    // 100 × 0.7 × 0.6 × 2 × (0.1 × 2 + (1 − b) × (1 − 0.1 × 2))
    EXPECT_NEAR(d.HeatGains(1), 100 * 0.7L * 0.6L * 2 * (0.2L + (1 - b) * 0.8L), 1e-9);
    d.Set(D::B_Radiatif, 0);
    EXPECT_EQ(d.HeatGains(1), 0);
}

// The letter follows DoorPlus, E or F, and the digit is the boundary class of the wall the door
// sits in.
TEST_F(Door, LabelsByBoundaryClass) {
    EXPECT_EQ(d.NormLabel(), "E1"); // against outside air
    d.Set(D::DoorPlus, 1);
    EXPECT_EQ(d.NormLabel(), "F1");
    wall.Set(TElemEnveloppe::Against_P, 2);
    ASSERT_EQ(wall.BoundaryClass(), 2);
    EXPECT_EQ(d.NormLabel(), "F2");
}

TEST_F(Door, SbemObjectAndBridge) {
    d.Set(D::SBEMTypeDoor, std::string("dd2a46a2-0678-4c53-9a13-665db04f2eea"));
    // Starts as true so that the check below shows the call clearing it for a known type.
    bool unknown = true;
    EXPECT_EQ(d.GetSBEMTypeDoorIndex(unknown), 2);
    EXPECT_FALSE(unknown);
    TRecordingSBEMWriter writer;
    bool go = true;
    d.WriteSBEMObject(nullptr, writer, go);
    EXPECT_EQ(writer.Log,
              (std::vector<std::string>{
                  "BEGIN 4 Porte", "  MULTIPLIER = 3", "  TYPE = High Usage Entrance Doors",
                  "  AREA = 2", "CONSTRUCTION construction from Porte U=2 C1=50 C2=50",
                  "  CONSTRUCTION = \"construction from Porte\"", "END", "BEGIN 5 Porte-TM",
                  "  PSI = 0.1", "  L = 1", "  MULTIPLIER = 1", "END"}));
    // A bridge with one input missing writes nothing and fails the check.
    d.Set(D::Length, 0.0L);
    // The recorder appends, so it is emptied before the second run. Of the twelve lines above, the
    // seven of the door's own block remain and the five of the bridge are gone.
    writer.Log.clear();
    d.WriteSBEMObject(nullptr, writer, go);
    EXPECT_EQ(writer.Log.back(), "END");
    EXPECT_EQ(writer.Log.size(), 7u);
    TMessageList messages;
    EXPECT_TRUE(d.CheckSelf(0, &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Pont thermique semi-rempli"), std::string::npos);
}

TEST_F(Door, ImportKeysFillTheRecord) {
    TScriptedSBEMReader reader;
    // The reader's answers are laid down before the keys are read; the construction name has none
    // and is taken from the text.
    reader.Answer("TYPE", Variant(1));
    reader.Answer("AREA", Variant(2.5L));
    reader.Answer("MULTIPLIER", Variant(4));
    d.ReadSBEMProperty("TYPE", "Vehicle Access Doors", reader);
    d.ReadSBEMProperty("area", "2.5", reader);
    d.ReadSBEMProperty("MULTIPLIER", "4", reader);
    d.ReadSBEMProperty("CONSTRUCTION", "Porte bois", reader);
    d.ReadSBEMProperty("FRAME", "12", reader);
    EXPECT_EQ(d.ImportRecord().TypeIndex, 1);
    EXPECT_EQ(d.ImportRecord().Area, 2.5L);
    EXPECT_EQ(d.ImportRecord().Count, 4);
    EXPECT_EQ(d.ImportRecord().Construction, "Porte bois");
    EXPECT_EQ(reader.Messages, (TAString{"unknown property in DOOR block : FRAME = 12"}));
    EXPECT_EQ(d.Get(D::Area_B), 2); // the door itself is left alone
}

TEST_F(Door, UkChecksAndCopies) {
    d.Set(D::SBEMTypeDoor, std::string("none"));
    // Area_B is still 2, so the surface message below comes from the count: 2 × 0 = 0.
    d.Set(D::NbObjects, 0);
    TMessageList messages;
    EXPECT_TRUE(d.CheckSelf(6, &messages));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("Invalid type of door"), std::string::npos);
    EXPECT_NE(messages[1].find("au moins 1"), std::string::npos);
    EXPECT_NE(messages[2].find("Surface <= 0"), std::string::npos);
    EXPECT_EQ(d.MeanU(), 0); // no doors, no division

    d.Set(D::UNIPermSerr, 3);
    D &copy = Add<D>(eltElemItemDoor, wall, "Copie");
    d.CopyValuesTo(copy);
    EXPECT_EQ(copy.Get(D::UNIPermSerr), 3);
}

} // namespace
} // namespace calv::test
