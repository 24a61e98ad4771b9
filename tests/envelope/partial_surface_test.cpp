// The partial opaque surface: defaults, U and coefficient, ground factors, heating element,
// radiation balance, labels, UK SBEM objects, old material codes and checks, worked by hand.
#include "building/balance_pass.h"
#include "component_fixture.h"
#include "core/sbem_fakes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace calv::test {
namespace {

using P = TElemItemPartSurf;

class PartSurf : public ComponentTest {
protected:
    P &Surface(TElement &envelope, long double area, long double u) {
        P &s = Add<P>(eltElemItemPartSurf, envelope, "Allège");
        s.Set(P::Area_B, area);
        s.Set(P::U_Value, u);
        return s;
    }
};

TEST_F(PartSurf, NewSurfaceHasAHeatingElementAndPassesTheSiaCheck) {
    P &s = Add<P>(eltElemItemPartSurf, wall, "Allège");
    EXPECT_EQ(s.Get(P::Heating_Elem), 1);
    EXPECT_EQ(s.Get(P::U_Value), 0.3L);
    EXPECT_EQ(s.Get(P::Emissivity), 0);
    EXPECT_EQ(s.Get(P::Absorption), 0.7L);
    EXPECT_EQ(s.Get(P::Type_ThermalBriges), 2);
    s.Set(P::Area_B, 2.0L);
    TMessageList messages;
    EXPECT_FALSE(s.CheckSelf(0, &messages)); // "Heat_Max_Temp" 45 > 0
    EXPECT_TRUE(messages.empty());
    // The keys follow the component's own, in table order.
    const auto lines = PropertyLines(s);
    const auto area = std::find(lines.begin(), lines.end(), "Area_B           = 2");
    ASSERT_LT(area + 3, lines.end());
    EXPECT_EQ(area[2], "U_Value          = 0.3");
    EXPECT_EQ(area[3], "Absorption       = 0.7");
    EXPECT_EQ(lines.back(), "VentilatedWall   = 0");
}

TEST_F(PartSurf, LengthRegistersItsSpreadUnderLength1) {
    P &s = Surface(wall, 2, 0.3L);
    services.Overrides.Start(true);
    s.Get(P::Length);
    EXPECT_TRUE(services.Overrides.Find(s.OverrideKey("Length1")));
    EXPECT_FALSE(services.Overrides.Find(s.OverrideKey("Length")));
}

TEST_F(PartSurf, CoefficientMeanUAndLoss) {
    P &s = Surface(wall, 4, 0.5L);
    s.Set(P::Length, 2.0L);
    s.Set(P::U_Value_Lin, 0.1L);
    s.Set(P::Heating_Elem, 0);
    // H = 0.5 × 4 + 2 × 0.1 = 2.2 W/K; mean U 0.55; editor U 0.5 + 0.2 / 4 = 0.55.
    EXPECT_NEAR(s.TransmissionCoefficient(), 2.2, 1e-15);
    EXPECT_NEAR(s.MeanU(), 0.55, 1e-15);
    EXPECT_NEAR(s.GlobalUValue(), 0.55, 1e-15);
    EXPECT_NEAR(s.HeatLoss(1, zone), JanuaryLoss(2.2L), 1e-9);
    EXPECT_NEAR(s.WallLoss(1, zone), JanuaryLoss(2.2L), 1e-9);
    EXPECT_EQ(s.RoofLoss(1, zone), 0);
    // The envelope leaves the surface's area out of its own.
    EXPECT_NEAR(wall.NetArea(), 46, 1e-12);

    s.Set(P::Area_B, 0.0L);
    s.ResetCache();
    EXPECT_EQ(s.MeanU(), 0);
    EXPECT_EQ(s.GlobalUValue(), 0);
}

TEST_F(PartSurf, GroundFactors) {
    Building().Set(TElemBuilding::Soil_Cond, 2.0L);
    const long double pi = std::numbers::pi_v<long double>;

    // Wall in the ground at depth 0: dw = 2 × (1/0.3 + 0.04) = 6.74667 m,
    // Hg = 3 × 10 × 2 / (π × 6.74667) = 2.83084 W/K, b = Hg / (10 × 0.3) = 0.94361.
    wall.Set(TElemEnveloppe::Against_P, 1);
    P &s = Surface(wall, 10, 0.3L);
    const long double dw = 2 * (1 / 0.3L + 0.04L);
    EXPECT_NEAR(s.ReductionFactor(1), 3 * 10 * 2 / (pi * dw) / 3, 1e-12);
    EXPECT_NEAR(s.ReductionFactor(1), 0.94361, 1e-5);
    // Area 0: no factor.
    s.Set(P::Area_B, 0.0L);
    s.ResetCache();
    EXPECT_EQ(s.ReductionFactor(1), 0);

    // Floor on the ground without a perimeter: no factor.
    TElemEnvFloor &floor = AddFloor(*zone);
    floor.Set(TElemEnveloppe::Against_P, 1);
    P &f = Surface(floor, 10, 0.3L);
    EXPECT_EQ(f.ReductionFactor(1), 0);
    // The same floor with P = 10, w = 0.3 and z = 0: B' = 2, dt = 0.3 + 2 × (3.3333 + 0.04)
    // = 7.04667 > B': Hg = 10 × 2 / (0.4571986 × 2 + 7.04667) = 2.51223 W/K, b = 0.83741.
    floor.Set(TElemEnveloppe::Perimeter, 10.0L);
    floor.Set(TElemEnveloppe::Thickness, 0.3L);
    const long double c = (pi + 1) / 2 / std::log(pi + 1) - 1;
    const long double dt = 0.3L + 2 * (1 / 0.3L + 0.04L);
    EXPECT_NEAR(f.ReductionFactor(1), 10 * 2 / (c * 2 + dt) / 3, 1e-12);
    EXPECT_NEAR(f.ReductionFactor(1), 0.83741, 1e-5);

    // Against an unheated room the sub-kind's table value.
    wall.Set(TElemEnveloppe::Against_P, 2);
    wall.Set(TElemEnveloppe::Against_S, 4);
    P &u = Surface(wall, 10, 0.3L);
    EXPECT_NEAR(u.ReductionFactor(1), 0.7, 1e-15);
}

// A component that takes its envelope's factor answers the envelope's mean, which the envelope
// keeps for one pass; a partial surface in the ground keeps its own.
TEST_F(PartSurf, MeanFactorOfTheEnvelopeOrItsOwn) {
    Building().Set(TElemBuilding::Soil_Cond, 2.0L);
    wall.Set(TElemEnveloppe::Against_P, 5);
    wall.Set(TElemEnveloppe::BValueFixed, 0.55L);
    const TElement &window = TElement::Create(eltElemItemWindow, wall, "Fenêtre");
    const TElement &bridge = TElement::Create(eltElemItemThermLin, wall, "Pont");
    P &s = Surface(wall, 10, 0.3L);
    {
        TCalcPass pass(*building);
        // b 0.55 in every month of the period: the mean is 0.55.
        EXPECT_NEAR(wall.MeanReductionFactor(), 0.55, 1e-15);
        EXPECT_EQ(window.MeanReductionFactor(), wall.MeanReductionFactor());
        EXPECT_EQ(bridge.MeanReductionFactor(), wall.MeanReductionFactor());
        EXPECT_EQ(s.MeanReductionFactor(), wall.MeanReductionFactor());
        wall.Set(TElemEnveloppe::BValueFixed, 0.3L);
        // Kept while the pass is open, as the monthly factors it is made of.
        EXPECT_NEAR(window.MeanReductionFactor(), 0.55, 1e-15);
    }
    {
        // The next pass works it out again.
        TCalcPass pass(*building);
        EXPECT_NEAR(window.MeanReductionFactor(), 0.3, 1e-15);
        EXPECT_NEAR(wall.MeanReductionFactor(), 0.3, 1e-15);
    }
    // In the ground the surface has its own factor, the same in every month (see GroundFactors:
    // 0.94361 for 10 m² at U 0.3 in a wall at depth 0); the window keeps the wall's, 1.
    wall.Set(TElemEnveloppe::Against_P, 1);
    building->ResetCachesTree();
    TCalcPass pass(*building);
    EXPECT_NEAR(s.MeanReductionFactor(), 0.94361, 1e-5);
    EXPECT_EQ(window.MeanReductionFactor(), wall.MeanReductionFactor());
    EXPECT_NE(s.MeanReductionFactor(), wall.MeanReductionFactor());
}

TEST_F(PartSurf, HeatingElementByFamily) {
    P &s = Surface(wall, 10, 0.3L); // H = 3 W/K, b = 1
    s.Set(P::U_Value_ElemInt, 10.0L);
    s.Set(P::ElemHtg_RelPWr, 4.0L);

    // EN 13790: Ub = 0.3, Ri = 0.1: ΔH = 4 × 0.1 / (1/0.3 − 0.1) = 0.123711 W/K.
    Norm(4);
    const long double dh = 4 * 0.1L / (1 / 0.3L - 0.1L);
    EXPECT_NEAR(s.HeatLoss(1, zone), JanuaryLoss(3 + dh), 1e-9);
    s.Set(P::U_Value_ElemInt, 0.0L); // no inner coefficient: nothing added
    EXPECT_NEAR(s.HeatLoss(1, zone), JanuaryLoss(3), 1e-9);
    s.Set(P::U_Value_ElemInt, 0.3L); // mean U not below it: nothing added
    EXPECT_NEAR(s.HeatLoss(1, zone), JanuaryLoss(3), 1e-9);

    // SIA 380/1, element in its own zone with regulation code 1 (no lift):
    // θi = 20 + (45 − 20) / 4 = 26.25; 3 × 26.25 × 31 × 0.0864.
    Norm(0);
    EXPECT_NEAR(s.HeatLoss(1, zone), 3 * 26.25L * 31 * 0.0864L, 1e-9);
    // Regulation code 3 raises the flow side by 2 K (and the room temperature by its own rule).
    zone->ReadProperty("Htg_Reg", "3");
    const long double ti = wall.InsideTemperature(1, zone);
    EXPECT_NEAR(s.HeatLoss(1, zone), 3 * (ti + (45 - ti + 2) / 4) * 31 * 0.0864L, 1e-9);
}

TEST_F(PartSurf, RadiationBalanceAndSunspaceGainsNeedTheFlag) {
    SouthIrradiation(100);
    P &s = Surface(wall, 10, 0.3L);
    s.Set(P::Heating_Elem, 0);
    s.Set(P::Emissivity, 0.9L);
    const long double plain = s.HeatLoss(1, zone);
    s.Set(P::B_Radiatif, 1);
    // Vertical: Qsol = 0.04 × 3 × (0.7 × 100 − 0.9 × 2.5 × 10 × 31 × 0.0864) = 0.858528 MJ.
    EXPECT_NEAR(plain - s.HeatLoss(1, zone), 0.04L * 3 * (70 - 0.9L * 2.5L * 10 * 31 * 0.0864L),
                1e-9);
    // Against outside air there are no sunspace gains.
    EXPECT_EQ(s.HeatGains(1), 0);
}

TEST_F(PartSurf, NormLabels) {
    P &s = Surface(wall, 10, 0.3L); // wall against outside air: boundary class 1
    EXPECT_EQ(s.NormLabel(), "B3");
    s.Set(P::Heating_Elem, 0);
    EXPECT_EQ(s.NormLabel(), "B1");
    TElemEnvRoof &roof = AddRoof(*zone);
    EXPECT_EQ(Surface(roof, 1, 1).NormLabel(), "A3");
    TElemEnvFloor &floor = AddFloor(*zone);
    floor.Set(TElemEnveloppe::Against_P, 2);
    P &f = Surface(floor, 1, 1);
    f.Set(P::Heating_Elem, 0);
    EXPECT_EQ(f.NormLabel(), "C" + std::to_string(floor.BoundaryClass()));
}

TEST_F(PartSurf, SbemRoofObjectByIncline) {
    TElemEnvRoof &roof = AddRoof(*zone);
    P &s = Surface(roof, 3, 0.4L);
    s.Set(P::Length, 2.0L);
    s.Set(P::U_Value_Lin, 0.1L);
    roof.Set(TElemEnveloppe::Incline, 70.0L);
    TRecordingSBEMWriter writer;
    bool go = true;
    s.WriteSBEMObject(nullptr, writer, go);
    EXPECT_TRUE(go);
    EXPECT_EQ(writer.Log,
              (std::vector<std::string>{"BEGIN 12 Allège", "  TYPE = Exterior", "  TYPE-ENV = Wall",
                                        "  AREA = 3", "  ORIENTATION = Horizontal",
                                        "CONSTRUCTION construction from Allège U=0.4 C1=50 C2=50",
                                        "  CONSTRUCTION = \"construction from Allège\"",
                                        "  MULTIPLIER = 1", "END", "BEGIN 13 Allège-TM",
                                        "  PSI = 0.1", "  L = 2", "  MULTIPLIER = 1", "END"}));
    roof.Set(TElemEnveloppe::Incline, 0.0L);
    s.Set(P::Length, 0.0L);
    writer.Log.clear();
    s.WriteSBEMObject(nullptr, writer, go);
    ASSERT_GE(writer.Log.size(), 4u);
    EXPECT_EQ(writer.Log[2], "  TYPE-ENV = Roof");
    EXPECT_EQ(writer.Log[3], "  FLAT-ROOF = YES");
    EXPECT_EQ(writer.Log.back(), "END"); // no bridge object with one input missing
    EXPECT_EQ(writer.Log.size(), 10u);
}

TEST_F(PartSurf, OldMaterialNumbersAboveFifteenFiftyConvert) {
    AddMaterial("{NEW-1551}", 1).OldNumber = "1551";
    AddMaterial("{NEW-1550}", 1).OldNumber = "1550";
    P &s = Surface(wall, 1, 1);
    s.Set(P::U_Element_Type, TAString{"1551", "1550"});
    s.ConvertLegacyMaterialCodes();
    EXPECT_EQ(s.Get(P::U_Element_Type), (TAString{"{NEW-1551}", "1550"}));
    s.Set(P::U_Element_Type, TAString{"1551"});
    s.ConvertLegacyMaterialCodes();
    EXPECT_EQ(s.Get(P::U_Element_Type), (TAString{"1551"}));
}

TEST_F(PartSurf, ChecksInOrder) {
    P &s = Surface(wall, 0, 0);
    s.Set(P::Length, 1.0L);
    TMessageList messages;
    EXPECT_TRUE(s.CheckSelf(0, &messages));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("Surface <= 0"), std::string::npos);
    EXPECT_NE(messages[1].find("Coefficient U fixe"), std::string::npos);
    EXPECT_NE(messages[2].find("Pont thermique semi-rempli"), std::string::npos);
    // A calculated construction without layers fails in place of the fixed U.
    s.Set(P::U_Element_calculated, 1);
    messages.clear();
    s.CheckSelf(0, &messages);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[1].find("Coefficient U calculé"), std::string::npos);
    EXPECT_EQ(s.UValue(), 0);
    EXPECT_EQ(s.EffectiveUValue(), -1);
}

} // namespace
} // namespace calv::test
