// Heat transfer, ground factors and the UK SBEM objects of the envelope kinds.
#include "building/balance_pass.h"
#include "core/sbem_fakes.h"
#include "core/toolbox/physics.h"
#include "envelope/heat_formulas.h"
#include "envelope_fixture.h"
#include "support/kept_values.h"

using namespace calv;
using namespace calv::test;

namespace {

// ---- formulas over plain inputs ------------------------------------------------------------

TEST(EnvelopeFormulas, MonthlyLossAndRadiativeTerm) {
    // H 10 W/K, b 1, 20 K, 31 days: 10 × 20 × 31 × 0.0864 = 535.68 MJ.
    EXPECT_NEAR(TransmissionLoss(20, 0, 31, 10, 1), 535.68, 1e-12);
    EXPECT_NEAR(TransmissionLoss(0, 20, 31, 10, 1), -535.68, 1e-12); // far side warmer
    // Horizontal: (α I − ε × 5 × 1 × 10 × d × 0.0864) × 0.04 H b with α 0.9, I 100, ε 0.9, d 31:
    // 0.9 × 100 = 90; 0.9 × 50 × 31 × 0.0864 = 120.528; (90 − 120.528) × 0.04 × 10 = −12.2112.
    EXPECT_NEAR(RadiativeGain(0.9L, 100, 0.9L, 0, 31, 10, 1), -12.2112, 1e-12);
    // Vertical: half the sky term, 60.264; (90 − 60.264) × 0.4 = 11.8944.
    EXPECT_NEAR(RadiativeGain(0.9L, 100, 0.9L, 90, 31, 10, 1), 11.8944, 1e-12);
}

TEST(EnvelopeFormulas, AirFlowToAZoneBehind) {
    // (0.6 × 12 + 0.4 × 12) / 24 = 0.5
    EXPECT_NEAR(FixedAirFlow(0.6L, 0.4L, 12), 0.5, 1e-15);
    // 1 − (9 − (−1)) / 28 = 0.642857; 1 − (9 − 19) / 28 = 1.357143
    EXPECT_NEAR(TemperatureFollowingAirFlow(1, 0.3L, 9, -1), 0.642857, 1e-6);
    EXPECT_NEAR(TemperatureFollowingAirFlow(1, 0.3L, 9, 19), 1.357143, 1e-6);
    EXPECT_NEAR(TemperatureFollowingAirFlow(1, 0.9L, 9, -1), 0.9, 1e-15); // the minimum
    EXPECT_EQ(TemperatureFollowingAirFlow(0.00005L, 0.3L, 9, -1), 0);
}

TEST(EnvelopeFormulas, OrientationOnTheRotatedBuilding) {
    const struct {
        long double Rotation, Orientation, Expected;
    } cases[] = {{0, 400, 400},   {200, 180, 20}, {-190, 10, 180},
                 {180, 180, 360}, {-180, 180, 0}, {400, 320, 0.0L + 360}};
    for (const auto &c : cases)
        EXPECT_NEAR(RotatedOrientation(c.Rotation, c.Orientation), c.Expected, 1e-12)
            << c.Rotation << " " << c.Orientation;
}

TEST(EnvelopeFormulas, SunspaceGains) {
    // F = 10 × 0.9 × 0.8 × 1 × 0.5 = 3.6; (3.6 × 0.5 × 0.1 × 0.9 + 0.95 × 0.9 × 3.6 × 0.2) × 100
    // = (0.162 + 0.6156) × 100 = 77.76
    EXPECT_NEAR(SunspaceWallGains(10, 0.1L, 0.2L, 0, 0.5L, 0.5L, 0.8L, 0.9L, 100), 77.76, 1e-12);
}

TEST(EnvelopeFormulas, GroundFactorsOfFloorsAndWalls) {
    // Floor A 100, P 40, Uf 0.3, w 0.3, λ 2, z 0: B' = 5, dt = 0.3 + 2 × (1/0.3 + 0.04) =
    // 7.046667; B' ≤ dt: c = 200 / (7.046667 + 5 × 0.4571986) = 21.43012; b = c / 30 = 0.714337.
    EXPECT_NEAR(FloorGroundFactor(0.3L, 0, 100, 40, 0.3L, 2), 0.714337, 1e-6);
    // Uf 2: dt = 0.3 + 2 × 0.54 = 1.38 < B': c = 400 ln(5π/1.38 + 1) / (1.38 + 5π) = 58.90207;
    // b = c / 200 = 0.294510.
    EXPECT_NEAR(FloorGroundFactor(2, 0, 100, 40, 0.3L, 2), 0.294510, 1e-6);
    EXPECT_EQ(FloorGroundFactor(0.3L, 0, 100, 0, 0.3L, 2), 0); // no perimeter
    EXPECT_EQ(FloorGroundFactor(0.3L, -1, 100, 40, 0.3L, 2), 0);

    // Wall A 30, Uw 0.4, λ 2, no floor: dw = 2 × 2.54 = 5.08. z 2: c = 30 × 4 × (1 + 2.54 /
    // 7.08) × ln(2/5.08 + 1) / π / 2 = 8.614546, b = c / 12 = 0.717879.
    EXPECT_NEAR(WallGroundFactor(0.4L, 2, 30, 30, 2, false, 0, 0), 0.717879, 1e-6);
    // z 0: c = 30 × 6 / 5.08 / π = 11.27870, b = 0.939891.
    EXPECT_NEAR(WallGroundFactor(0.4L, 0, 30, 30, 2, false, 0, 0), 0.939891, 1e-6);
    // A floor of Uf 0 gives B = min(dw, 0) = 0: c = 120 × 1 × ln(1.393701) / π / 2 = 6.340020,
    // b = 0.528335.
    EXPECT_NEAR(WallGroundFactor(0.4L, 2, 30, 30, 2, true, 0, 0.3L), 0.528335, 1e-6);
    EXPECT_EQ(WallGroundFactor(0.4L, 2, 30, 30, 0, false, 0, 0), 0); // no soil conductivity
}

// ---- the elements --------------------------------------------------------------------------

class EnvelopeHeat : public EnvelopeFixture {};

TEST_F(EnvelopeHeat, ReductionFactorByWhatLiesBehind) {
    TElemEnvWalls &w = AddWall(*zone);
    const auto b = [&](int p, int s) {
        w.Set(TElemEnveloppe::Against_P, p);
        w.Set(TElemEnveloppe::Against_S, s);
        return w.ReductionFactor(1);
    };
    EXPECT_EQ(b(0, 0), 1);
    const long double unheated[] = {0.8L, 0.9L, 0.9L, 0.9L, 0.7L, 0.8L, 0.8L, 0.7L, 0.9L, 0.9L};
    for (int s = 0; s < 10; ++s)
        EXPECT_EQ(b(2, s), unheated[s]) << s;
    EXPECT_EQ(b(3, 0), 0); // against a zone that is gone: no loss
    EXPECT_EQ(b(4, 0), 1);
    w.Set(TElemEnveloppe::BValueFixed, 0.55L);
    EXPECT_EQ(b(5, 0), 0.55L);
    EXPECT_EQ(b(7, 0), 1);
    EXPECT_EQ(AddRoof(*zone).ReductionFactor(1), 1);
    TElemEnvRoof &roof = AddRoof(*zone, "Toit enterré");
    roof.Set(TElemEnveloppe::Against_P, 1);
    EXPECT_EQ(roof.ReductionFactor(1), 1); // a roof has no ground model
}

TEST_F(EnvelopeHeat, CoefficientIsCachedUntilReset) {
    TElemEnvWalls &w = AddWall(*zone);
    w.Set(TElemEnveloppe::Area_B, 20.0L);
    w.Set(TElemEnveloppe::U_Value, 0.25L);
    w.Set(TElemEnveloppe::Length, 4.0L);
    w.Set(TElemEnveloppe::U_Value_Lin, 0.1L);
    // H = 0.25 × 20 + 4 × 0.1 = 5.4 W/K; mean U = 5.4 / 20 = 0.27.
    EXPECT_NEAR(w.TransmissionCoefficient(), 5.4, 1e-15);
    EXPECT_NEAR(w.MeanU(), 0.27, 1e-15);
    w.Set(TElemEnveloppe::U_Value, 0.5L);
    EXPECT_NEAR(w.TransmissionCoefficient(), 5.4, 1e-15);
    building->ResetCachesTree();
    EXPECT_NEAR(w.TransmissionCoefficient(), 10.4, 1e-15);
    // A calculated U without layers counts as 0: only the bridge remains.
    w.Set(TElemEnveloppe::U_Element_calculated, 1);
    building->ResetCachesTree();
    EXPECT_NEAR(w.TransmissionCoefficient(), 0.4, 1e-15);
}

// The reduction factor a wall keeps for a calculation pass is that pass's: the next pass works it
// out again, and outside a pass nothing is kept.
TEST_F(EnvelopeHeat, ReductionFactorKeptForOnePassOnly) {
    TElemEnvWalls &w = AddWall(*zone);
    w.Set(TElemEnveloppe::Against_P, 5);
    w.Set(TElemEnveloppe::BValueFixed, 0.55L);
    {
        TCalcPass pass(*building);
        EXPECT_EQ(w.ReductionFactor(1), 0.55L);
        w.Set(TElemEnveloppe::BValueFixed, 0.3L);
        // Kept while the pass is open; a fixed factor is the same in every month: read once for
        // the whole pass.
        for (int month : {1, 2})
            KeptOrCaught([&] { return w.ReductionFactor(month); },
                         [](long double b) { EXPECT_EQ(b, 0.55L); });
    }
    EXPECT_EQ(w.ReductionFactor(1), 0.3L);
    w.Set(TElemEnveloppe::BValueFixed, 0.4L);
    EXPECT_EQ(w.ReductionFactor(1), 0.4L);
    TCalcPass next(*building);
    EXPECT_EQ(w.ReductionFactor(1), 0.4L);
}

// What the envelope's figures read in every month (what lies behind, the net area) is read once
// for a pass: a change made while it is open is seen by the next pass, and at once outside one.
TEST_F(EnvelopeHeat, InputsReadOncePerPass) {
    TElemEnvWalls &w = AddWall(*zone);
    w.Set(TElemEnveloppe::Area_B, 20.0L);
    {
        TCalcPass pass(*building);
        EXPECT_EQ(w.NetArea(), 20.0L);
        EXPECT_EQ(w.GetAgainst_P(), adjOutside);
        EXPECT_EQ(w.AdjacencyCode(), AdjCodeOutside);
        w.Set(TElemEnveloppe::Area_B, 12.0L);
        w.Set(TElemEnveloppe::Against_P, adjFixedB);
        KeptOrCaught([&] { return w.NetArea(); }, [](long double a) { EXPECT_EQ(a, 20.0L); });
        EXPECT_EQ(w.GetAgainst_P(), adjOutside);
        EXPECT_EQ(w.AdjacencyCode(), AdjCodeOutside);
        EXPECT_EQ(w.ReductionFactor(1), 1.0L);
    }
    EXPECT_EQ(w.NetArea(), 12.0L);
    EXPECT_EQ(w.GetAgainst_P(), adjFixedB);
    w.Set(TElemEnveloppe::BValueFixed, 0.4L);
    EXPECT_EQ(w.ReductionFactor(1), 0.4L);
    TCalcPass next(*building);
    EXPECT_EQ(w.NetArea(), 12.0L);
    EXPECT_EQ(w.GetAgainst_P(), adjFixedB);
    EXPECT_EQ(w.ReductionFactor(3), 0.4L);
}

TEST_F(EnvelopeHeat, SummaryShowsRoundedFigures) {
    TElemEnvWalls &w = AddWall(*zone);
    w.Set(TElemEnveloppe::Area_B, 12.34L);
    w.Set(TElemEnveloppe::U_Value, 0.2345L);
    EXPECT_EQ(w.HtmlSummary(), "<b>U : </b>0.23 [W/m²K]<br><b>b : </b>1 [-]<br><b>Surface "
                               "restante : </b>12.3 [m²]");
}

TEST_F(EnvelopeHeat, AirFlowOfTheMonthFollowsTheStation) {
    for (int m = 1; m <= 12; ++m)
        station->Te_Mth[static_cast<std::size_t>(m)] = 9; // annual mean 9 °C
    station->Te_Mth[1] = -1;
    // The annual mean is day-weighted: (9 × 334 − 31) / 365 = 8.150685.
    TElemEnvWalls &w = AddWall(*zone);
    w.Set(TElemEnveloppe::Air_Change, 2);
    w.Set(TElemEnveloppe::SAir_Change_Mean, 1.0L);
    w.Set(TElemEnveloppe::SAir_Change_Min, 0.3L);
    // 1 − (8.150685 − (−1)) / 28 = 0.673190
    EXPECT_NEAR(w.VentilationRate(1), 0.673190, 1e-6);
    stations.Clear(); // a station this machine lacks
    EXPECT_EQ(w.VentilationRate(1), 0);
}

// ---- what the kinds accept -------------------------------------------------------------------

TEST_F(EnvelopeHeat, KindsAcceptTheirComponentsByFamily) {
    TElemEnvWalls &w = AddWall(*zone);
    TElemEnvRoof &r = AddRoof(*zone);
    TElemEnvFloor &f = AddFloor(*zone);
    const TElementType all[] = {eltElemItem,         eltElemItemWindow,       eltElemItemPartSurf,
                                eltElemItemStoreBox, eltElemItemIsolatedWall, eltElemItemWinColl,
                                eltElemItemDoor,     eltElemItemThermBridge,  eltElemItemThermLin,
                                eltElemItemThermPt,  eltElemEnvWalls};
    // wall (SIA), wall (UK SBEM), roof, floor
    const char *expected[] = {"0000", "1110", "1111", "1110", "1000", "1000",
                              "1111", "0000", "1111", "1111", "0000"};
    for (std::size_t i = 0; i < std::size(all); ++i) {
        const std::string got{
            w.AcceptsChildKind(0, all[i]) ? '1' : '0', w.AcceptsChildKind(6, all[i]) ? '1' : '0',
            r.AcceptsChildKind(0, all[i]) ? '1' : '0', f.AcceptsChildKind(0, all[i]) ? '1' : '0'};
        EXPECT_EQ(got, expected[i]) << i;
    }
}

// ---- UK SBEM ---------------------------------------------------------------------------------

TEST_F(EnvelopeHeat, WallObjectWithItsBridge) {
    TElemEnvWalls &w = AddWall(*zone, "Façade");
    w.Set(TElemEnveloppe::Area_B, 20.0L);
    w.Set(TElemEnveloppe::Orientation, 90.0L);
    w.Set(TElemEnveloppe::U_Value_Lin, 0.2L);
    w.Set(TElemEnveloppe::Length, 5.0L);
    w.Set(TElemEnveloppe::SBEMMETAL_CLADDING, 1);
    AddGeneric(eltElemItemWindow, w, "Fenêtre", {{"Area_B", "2"}});
    AddGeneric(eltElemItemPartSurf, w, "Allège", {{"Area_B", "3"}, {"NbObjects", "2"}});
    building->ReadProperty("Rotation", "45"); // the object keeps the wall's own orientation
    TRecordingSBEMWriter writer;
    w.WriteSBEM(nullptr, writer);
    // AREA: 20 − 3 (the partial surface, once); the window stays in the wall's area.
    const std::vector<std::string> expected{
        "BEGIN 12 Façade",
        "  MULTIPLIER = 1",
        "  TYPE = Exterior",
        "  TYPE-ENV = Wall",
        "  AREA = 17",
        "  ORIENTATION = AZ90",
        "CONSTRUCTION construction from Façade U=0.3 C1=50 C2=50 metal",
        "  CONSTRUCTION = \"construction from Façade\"",
        "END",
        "BEGIN 13 Façade-TM",
        "  PSI = 0.2",
        "  L = 5",
        "  MULTIPLIER = 1",
        "END",
    };
    // The window's own objects follow (the generic partial surface writes none).
    ASSERT_GT(writer.Log.size(), expected.size());
    EXPECT_EQ(
        std::vector<std::string>(writer.Log.begin(),
                                 writer.Log.begin() + static_cast<std::ptrdiff_t>(expected.size())),
        expected);
    EXPECT_EQ(writer.Log[expected.size() + 1], "BEGIN 15 Fenêtre");

    w.Set(TElemEnveloppe::Length, 0.0L);
    TRecordingSBEMWriter noBridge;
    w.WriteSBEMObject(nullptr, noBridge, *std::make_unique<bool>(true));
    EXPECT_EQ(noBridge.Log.size(), 9u); // no WALL-TM-BRIDGE without a length
}

TEST_F(EnvelopeHeat, RoofTypeByTiltAndAdjacencyNames) {
    TElemEnvRoof &r = AddRoof(*zone, "Toit");
    const auto lines = [&](long double tilt) {
        r.Set(TElemEnveloppe::Incline, tilt);
        TRecordingSBEMWriter writer;
        bool go = true;
        r.WriteSBEMObject(nullptr, writer, go);
        return std::vector<std::string>(writer.Log.begin() + 3, writer.Log.begin() + 6);
    };
    using L = std::vector<std::string>;
    EXPECT_EQ(lines(-15), (L{"  TYPE-ENV = Roof", "  FLAT-ROOF = YES", "  AREA = 0"}));
    EXPECT_EQ(lines(45), (L{"  TYPE-ENV = Roof", "  AREA = 0", "  ORIENTATION = Horizontal"}));
    EXPECT_EQ(lines(80), (L{"  TYPE-ENV = Wall", "  AREA = 0", "  ORIENTATION = Horizontal"}));
    TElemEnvFloor &f = AddFloor(*zone);
    f.Set(TElemEnveloppe::Against_P, 1);
    TRecordingSBEMWriter writer;
    bool go = true;
    f.WriteSBEMObject(nullptr, writer, go);
    EXPECT_EQ(writer.Log[2], "  TYPE = Underground");
    EXPECT_EQ(writer.Log[3], "  TYPE-ENV = Floor or Ceiling");
    EXPECT_EQ(writer.Log[5], "  ORIENTATION = Horizontal");

    // Unheated spaces by their mean b: 0.8 is strongly below 0.85, 0.9 is not.
    TElemEnvWalls &w = AddWall(*zone);
    w.Set(TElemEnveloppe::Against_P, 2);
    EXPECT_EQ(w.SBEMAdjacencyIndex(), 2);
    w.Set(TElemEnveloppe::Against_S, 1);
    EXPECT_EQ(w.SBEMAdjacencyIndex(), 1);
    w.Set(TElemEnveloppe::Against_P, 4);
    EXPECT_EQ(w.SBEMAdjacencyIndex(), 3);
}

} // namespace
