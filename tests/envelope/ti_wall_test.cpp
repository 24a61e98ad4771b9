// The transparent-insulation wall: cover U, coefficient in series with the wall, inward share,
// gains, shading, editor figures, checks, worked by hand.
#include "component_fixture.h"

#include "building/zone_other.h"

#include <cmath>

namespace calv::test {
namespace {

using T = TElemItemIsolatedWall;

class TiWall : public ComponentTest {
protected:
    // 10 m² behind a cover of Ug 0.8 with frame fraction 0.3 and frame U 1.9, wall U 0.3.
    TiWall() : t(Add<T>(eltElemItemIsolatedWall, wall, "TWD")) {
        cover = AddGlazing("{44444444-2222-3333-4444-555555555555}", "TWD", 0.8L, 0.5L, 0.4L, 0.5L);
        t.SetGlazing2(cover, false);
        t.Set(T::Area_B, 10.0L);
        t.Set(T::U_Value, 0.3L);
    }
    TGlazing *cover = nullptr;
    T &t;
};

TEST_F(TiWall, CoverAndWallInSeriesAgainstOutsideAir) {
    // Ug' = 1 / (1/0.8 − 0.04 − 0.13 + 0.1) = 1/1.18 = 0.847458; U = 0.7 Ug' + 0.3 × 1.9 = 1.16322.
    EXPECT_NEAR(t.UValue(), 0.7L / 1.18L + 0.57L, 1e-12);
    EXPECT_NEAR(t.UValue(), 1.1632, 1e-4);
    // H = 11.6322 × 3 / (11.6322 + 3) = 2.38487 W/K; mean U 0.238487; s = 1 − 0.238487 / 0.3.
    EXPECT_NEAR(t.TransmissionCoefficient(), 2.385, 1e-3);
    EXPECT_NEAR(t.MeanU(), 0.2385, 1e-4);
    const long double s = 1 - t.MeanU() / 0.3L;
    EXPECT_NEAR(s, 0.205, 1e-3);
    EXPECT_NEAR(t.HeatLoss(1, zone), JanuaryLoss(t.TransmissionCoefficient()), 1e-9);
    EXPECT_NEAR(t.WallLoss(1, zone), t.HeatLoss(1, zone), 1e-12);

    // Gains, SIA 380/1: g = 0.9 × 0.4 = 0.36; 0.36 × s × 0.9 × 0.7 × 10 × (1 − 0.2) × 100.
    SouthIrradiation(100);
    EXPECT_NEAR(t.SolarGains(1), 0.36L * s * 0.9L * 0.7L * 10 * 0.8L * 100, 1e-9);
    EXPECT_NEAR(t.HeatGains(1), t.SolarGains(1), 1e-12);
    Norm(4); // EN 13790: g = Gg 0.5
    EXPECT_NEAR(t.SolarGains(1), 0.5L * s * 0.9L * 0.7L * 10 * 0.8L * 100, 1e-9);
    EXPECT_EQ(t.CalcGValue(), 0);
}

TEST_F(TiWall, EditorFiguresUseTheirOwnConstants) {
    // Ug' = 1 / (1.25 − 0.1275) = 0.890869; Uc = 0.57 + 0.7 × 0.890869 = 1.193608;
    // inside to outside 1.193608 × 0.3 / 1.493608 = 0.23974.
    EXPECT_NEAR(t.CoverUValue(2), 0.57L + 0.7L / 1.1225L, 1e-12);
    EXPECT_NEAR(t.CoverUValue(1), 0.2397, 1e-4);
    // Another adjacency: Ug' = 1 / (1.25 − 0.13) = 0.892857 and U = 1.195.
    wall.Set(TElemEnveloppe::Against_P, 2);
    EXPECT_NEAR(t.UValue(), 0.7L / 1.12L + 0.57L, 1e-12);
    EXPECT_NEAR(t.UValue(), 1.195, 1e-3);
}

TEST_F(TiWall, CoverOutsideTheCorrectedRangeStaysAsItIs) {
    cover->U = 1 / 0.17L;
    EXPECT_NEAR(t.UValue(), 0.7L / 0.17L + 0.57L, 1e-12);
    cover->U = 0;
    EXPECT_NEAR(t.UValue(), 0.57, 1e-12);
}

TEST_F(TiWall, ShadingByKind) {
    EXPECT_NEAR(t.ShadedFraction(1), 0.2, 1e-15);
    EXPECT_NEAR(t.MeanShadedFraction(), 0.2, 1e-15);
    // Variable: the room no warmer than outside gives the maximum.
    t.Set(T::Shd.Shading, ShadingVariable);
    t.Set(T::Shd.FactorMin, 0.1L);
    t.Set(T::Shd.FactorMax, 0.5L);
    station->Te_Mth[1] = 25;
    EXPECT_NEAR(t.ShadedFraction(1), 0.5, 1e-15);
    // Geometric without any obstacle: nothing shaded.
    t.Set(T::Shd.Shading, ShadingGeometric);
    EXPECT_NEAR(t.ShadedFraction(1), 0, 1e-15);
}

TEST_F(TiWall, ChecksAndTheUkNorm) {
    TMessageList messages;
    EXPECT_FALSE(t.CheckSelf(0, &messages));
    EXPECT_TRUE(t.CheckSelf(6, &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("ne connait pas"), std::string::npos);
    t.SetGlazing2(nullptr, false);
    t.Set(T::Frm_U_Value2, 0.0L);
    messages.clear();
    EXPECT_TRUE(t.CheckSelf(0, &messages));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("Pas choisi de vitrage"), std::string::npos);
    EXPECT_NE(messages[1].find("U cadre ou Fraction"), std::string::npos);
    EXPECT_EQ(t.TransmissionCoefficient(), 0);
    EXPECT_EQ(t.SolarGains(1), 0);
}

TEST_F(TiWall, CopyTakesTheOwnCoverAndTheHorizontalFlag) {
    TElemEnvRoof &roof = AddRoof(*zone);
    T &flat = Add<T>(eltElemItemIsolatedWall, roof, "Plat");
    flat.SetGlazing2(cover, false);
    T &copy = Add<T>(eltElemItemIsolatedWall, wall, "Copie");
    flat.CopyExtraTo(copy);
    EXPECT_EQ(copy.GetGlazing2(), cover);
    EXPECT_EQ(copy.Get(T::Shd_Hor_model), 1);
}

// An unheated zone sums the gains of the glazed components in it for its temperature, and a
// component with variable shading asks that temperature: the cycle is broken.
TEST_F(TiWall, VariableShadingInAnUnheatedZoneEnds) {
    TElemZoneOther &attic = Attic();
    TElement &gable = *attic.GetChild(0);
    T &inAttic = Add<T>(eltElemItemIsolatedWall, gable, "TWD comble");
    inAttic.SetGlazing2(cover, false);
    inAttic.Set(T::Area_B, 10.0L);
    inAttic.Set(T::Shd.Shading, ShadingVariable);
    inAttic.Set(T::Shd.FactorMin, 0.1L);
    inAttic.Set(T::Shd.FactorMax, 0.5L);
    TElemItemWindow &window = AddWindow(gable, "Lucarne");
    window.SetGlazing(doubleGlazing, false);
    window.Set(TElemItemWindow::Area_B, 1.0L);
    window.Set(TElemItemWindow::Shd.Shading, ShadingVariable);
    SouthIrradiation(100);
    station->Te_Mth[1] = 0;

    const long double temperature = attic.MonthTemperature(1);
    EXPECT_TRUE(std::isfinite(temperature));
    const long double fraction = inAttic.ShadedFraction(1);
    EXPECT_GE(fraction, 0.1L);
    EXPECT_LE(fraction, 0.5L);
    // The same answer however it is reached.
    EXPECT_EQ(attic.MonthTemperature(1), temperature);
    EXPECT_EQ(inAttic.ShadedFraction(1), fraction);
}

} // namespace
} // namespace calv::test
