// The window air collector. Its formulas mix units as the method writes them; the cases below
// are the method's own, worked by hand from the formulas as they stand.
#include "component_fixture.h"

#include "building/zone_other.h"
#include "core/toolbox/physics.h"

#include <cmath>

namespace calv::test {
namespace {

using C = TElemItemWinColl;

class AirCollector : public ComponentTest {
protected:
    // 2 m² on the south wall: inner pane U 1.0, Gg 0.6; outer pane U 2.0, Gg 0.8 (no Gp, so g is
    // Gg under every standard); 10 m³/h of air, threshold 300 W/m², fixed shading 0.2.
    AirCollector() : c(Add<C>(eltElemItemWinColl, wall, "Capteur")) {
        inner = AddGlazing("{55555555-2222-3333-4444-555555555555}", "In", 1, 0.6L, 0, 0.7L);
        outer = AddGlazing("{66666666-2222-3333-4444-555555555555}", "Out", 2, 0.8L, 0, 0.8L);
        c.SetGlazing(inner, false);
        c.SetGlazing2(outer, false);
        c.Set(C::Area_B, 2.0L);
        c.Set(C::Air_Flow_E, 10.0L);
        SouthIrradiation(100);
    }
    TGlazing *inner = nullptr;
    TGlazing *outer = nullptr;
    C &c;
};

TEST_F(AirCollector, PanesInSeries) {
    // Inner 1 / (1/1 − 0.04 + 0.1) = 1/1.06; outer towards outside air 1 / (1/2 + 0.03) = 1/0.53.
    const long double h1 = (0.7L / 1.06L + 0.3L * 1.9L) * 2;
    const long double h2 = (0.7L / 0.53L + 0.3L * 1.9L) * 2;
    EXPECT_NEAR(c.TransmissionCoefficient(), h1 * h2 / (h1 + h2), 1e-12);
    EXPECT_NEAR(c.TransmissionCoefficient(), 1.49070, 1e-5); // 2.46075 × 3.78151 / 6.24226
    EXPECT_NEAR(c.MeanU(), c.TransmissionCoefficient() / 2, 1e-12);
    EXPECT_NEAR(c.HeatLoss(1, zone), JanuaryLoss(c.TransmissionCoefficient()), 1e-9);
    // Against the ground the outer pane only swaps its inner resistance: 1 / (0.5 − 0.03).
    wall.Set(TElemEnveloppe::Against_P, 1);
    const long double h2g = (0.7L / 0.47L + 0.3L * 1.9L) * 2;
    EXPECT_NEAR(c.TransmissionCoefficient(), h1 * h2g / (h1 + h2g), 1e-12);
    // An outer pane of 1/0.17 or more keeps its U.
    wall.Set(TElemEnveloppe::Against_P, 0);
    outer->U = 1 / 0.17L;
    const long double h2u = (0.7L / 0.17L + 0.3L * 1.9L) * 2;
    EXPECT_NEAR(c.TransmissionCoefficient(), h1 * h2u / (h1 + h2u), 1e-12);
}

TEST_F(AirCollector, ThresholdIrradiance) {
    // x = 0.3: 1000 × arccos 0.3 / ln(1/0.3 + √(1/0.09 − 1)) = 1266.10 / 1.87382 = 675.7 W/m².
    EXPECT_NEAR(CollectorThresholdIrradiance(0.3L), 675.7, 0.05);
}

TEST_F(AirCollector, GainsWithTheAirAboveTheThreshold) {
    // ΔT = 20 K; K(0.3); c at the building's altitude; D = 10 c + 2 × (0.6 + 0);
    // η = (0.7 × 0.8 × 0.8 − 1.9 × 20 / K) / D; Qa = c η 10; Qb = 2 × 1.9 × η + 1.9 × 20 / K;
    // τ = 0.7 × 0.6 × 0.8 = 0.336; φ = (1 − e^(−0.57)) × 0.91;
    // gains = 100 × 2 × 0.8 × ((1 − φ) τ + φ (Qa + Qb)).
    const long double k = CollectorThresholdIrradiance(0.3L);
    const long double air = AirHeatCapacity(500);
    const long double d = 10 * air + 2 * 0.6L;
    const long double eta = (0.7L * 0.8L * 0.8L - 1.9L * 20 / k) / d;
    const long double qa = air * eta * 10;
    const long double qb = 2 * 1.9L * eta + 1.9L * 20 / k;
    const long double phi = (1 - std::exp(-0.57L)) * 0.91L;
    const long double expected = 160 * ((1 - phi) * 0.336L + phi * (qa + qb));
    EXPECT_NEAR(c.SolarGains(1), expected, 1e-9);
    EXPECT_NEAR(c.HeatGains(1), expected, 1e-9);
    // The Minergie-P design day: the fourth value faces south, January's conditions.
    EXPECT_NEAR(c.DesignSolarGains({1, 2, 3, 100, 5}), expected, 1e-9);
}

TEST_F(AirCollector, ThresholdOfAThousandPassesOnlyTheDirectPart) {
    c.Set(C::Threshold, 1000.0L);
    // 100 × 2 × (1 − 0.2) × 0.336.
    EXPECT_NEAR(c.SolarGains(1), 53.76, 1e-9);
}

TEST_F(AirCollector, NoFlowNoLossTermNoInnerGKeepsOnlyTheFrameTerm) {
    c.Set(C::Air_Flow_E, 0.0L);
    inner->Gg = 0; // g0 0, and the direct part with it
    // D = 0: η = 0 and Qa = 0; Qb keeps 1.9 × ΔT / K.
    const long double k = CollectorThresholdIrradiance(0.3L);
    const long double phi = (1 - std::exp(-0.57L)) * 0.91L;
    EXPECT_NEAR(c.SolarGains(1), 160 * phi * 1.9L * 20 / k, 1e-9);
    // With no temperature difference nothing is left.
    station->Te_Mth[1] = 20;
    EXPECT_NEAR(c.SolarGains(1), 0, 1e-12);
}

TEST_F(AirCollector, EditorFigureAndSummary) {
    // Panes chosen so that each gives 6 W/K over 2 m² without frame: U' = 3.
    c.Set(C::Frm_Fraction, 0.0L);
    c.Set(C::Frm_Fraction2, 0.0L);
    c.Set(C::Frm_U_Value, 0.0L);
    c.Set(C::Frm_U_Value2, 0.0L);
    inner->U = 1 / (1 / 3.0L - 0.06L);
    outer->U = 1 / (1 / 3.0L - 0.03L);
    EXPECT_NEAR(c.TransmissionCoefficient(), 3, 1e-12);
    EXPECT_EQ(c.HtmlSummary(), "<b>U : </b>1.5 [W/m²K]<br><b>Surface : </b>2 [m²]");
    // The editor's constants: 1 / (1/U1 − 0.045 + 0.1) and 1 / (1/U2 − 0.1275 + 0.1).
    const long double u1 = 1 / (1 / inner->U - 0.045L + 0.1L);
    const long double u2 = 1 / (1 / outer->U - 0.1275L + 0.1L);
    EXPECT_NEAR(c.GlobalUValue(), u1 * u2 / (u1 + u2), 1e-12);
}

TEST_F(AirCollector, ChecksAndTheUkNorm) {
    TMessageList messages;
    EXPECT_FALSE(c.CheckSelf(0, &messages));
    EXPECT_TRUE(c.CheckSelf(6, &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("ne connait pas"), std::string::npos);
    c.Set(C::Threshold, 0.0L);
    c.Set(C::Air_Flow_E, 0.0L);
    c.SetGlazing2(nullptr, false);
    messages.clear();
    EXPECT_TRUE(c.CheckSelf(0, &messages));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("Seuil"), std::string::npos);
    EXPECT_NE(messages[1].find("Débit d'air"), std::string::npos);
    EXPECT_NE(messages[2].find("Pas choisi de vitrage"), std::string::npos);
    EXPECT_EQ(c.TransmissionCoefficient(), 0);
}

TEST_F(AirCollector, InAnUnheatedZoneTheGainsDoNotAskItsTemperature) {
    TElemZoneOther &attic = Attic();
    TElement &gable = *attic.GetChild(0);
    C &inAttic = Add<C>(eltElemItemWinColl, gable, "Capteur comble");
    inAttic.SetGlazing(inner, false);
    inAttic.SetGlazing2(outer, false);
    inAttic.Set(C::Area_B, 2.0L);
    inAttic.Set(C::Air_Flow_E, 10.0L);
    inAttic.Set(C::Shd.Shading, ShadingVariable);
    // Taken at no temperature difference: the same as the heated zone's collector at 0 K.
    station->Te_Mth[1] = 20;
    inAttic.Set(C::Shd.Shading, ShadingFixed);
    EXPECT_NEAR(inAttic.SolarGains(1), c.SolarGains(1), 1e-12);
    station->Te_Mth[1] = 0;
    inAttic.Set(C::Shd.Shading, ShadingVariable);
    EXPECT_TRUE(std::isfinite(attic.MonthTemperature(1)));
    EXPECT_TRUE(std::isfinite(inAttic.HeatGains(1)));
}

} // namespace
} // namespace calv::test
