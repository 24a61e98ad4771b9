// What the window computes: U, heat-loss coefficient, losses with a heating element, g value,
// solar gains, shading and summary, worked by hand from the formulas.
#include "window_fixture.h"

#include "building/balance_pass.h"
#include "building/heated_zone.h"
#include "building/zone.h"
#include "support/kept_values.h"

namespace calv::test {
namespace {

using W = TElemItemWindow;

// The window of the worked example: 2 m², one window, spacer class 2 (frame fraction 0.30,
// 4 m of edge per m²), frame U 1.9, glazing U 1.1, ψ 0.07, facing south.
class WindowHeat : public WindowTest {
protected:
    WindowHeat() : wall(AddWall(*zone)), w(AddWindow(wall)) {
        wall.Set(TElemEnveloppe::Orientation, 180.0L);
        w.SetGlazing(doubleGlazing, false);
        w.Set(W::Area_B, 2.0L);
        w.Set(W::TypeIntercalaire, 2);
        w.Set(W::Frm_U_Value, 1.9L);
        w.Set(W::U_Value_Lin, 0.07L);
        w.Set(W::Shd.Shading, ShadingFixed);
        w.Set(W::Shd.Factor, 0.2L);
    }
    // January 20 K colder outside than in the zone, whatever the zone's room temperature.
    void JanuaryTwentyKelvin() { station->Te_Mth[1] = wall.InsideTemperature(1, zone) - 20; }
    // Geometric shading, south, under SIA 380/1: horizon 10° (0.96), overhang at 45° (0.75),
    // left fin at 45° (0.84), no right fin: 1 − 0.96 × 0.75 × 0.92 = 0.338.
    void HorizonOverhangAndLeftFin() {
        w.Set(W::Shd.Shading, ShadingGeometric);
        w.Set(W::Shd.HorizonAngle, 10.0L);
        w.Set(W::Shd.WinHeight, 1.0L);
        w.Set(W::Shd.OverhangLength, 0.5L);
        w.Set(W::Shd.WinWidth, 1.2L);
        w.Set(W::Shd.LFinLength, 0.6L);
        w.Set(W::Shd.RFinLength, 0.0L);
    }

    TElemEnvWalls &wall;
    W &w;
};

TEST_F(WindowHeat, WorkedExampleAgainstOutsideAir) {
    EXPECT_NEAR(w.FrameFraction(), 0.30, 1e-15);
    EXPECT_NEAR(w.EdgeLength(), 8, 1e-15);
    // H = 2 × (1.9 × 0.3 + 1.1 × 0.7) + 8 × 0.07 = 2 × 1.34 + 0.56 = 3.24 W/K.
    EXPECT_NEAR(w.TransmissionCoefficient(), 3.24, 1e-12);
    EXPECT_NEAR(w.MeanU(), 1.62, 1e-12);
    // 20 K × 31 days × 3.24 × b 1 × 0.0864 = 173.56 MJ.
    JanuaryTwentyKelvin();
    ASSERT_EQ(w.ReductionFactor(1), 1);
    EXPECT_NEAR(w.HeatLoss(1, zone), 173.56032, 1e-9);
    // Asked without a heated zone, the window's own zone answers.
    EXPECT_NEAR(w.OwnHeatLoss(1), 173.56032, 1e-9);
}

TEST_F(WindowHeat, GlazingTowardsAnUnheatedRoomIsCorrectedOutsideSIA) {
    wall.Set(TElemEnveloppe::Against_P, 2);
    // Ug' = 1 / (1/1.1 − 0.04 + 0.10) = 1.031895.
    EXPECT_NEAR(AdjacentGlazingU(1.1L, 2), 1.031895, 1e-6);
    const long double ugc = 1 / (1 / 1.1L - 0.04L + 0.10L);
    Norm(4);
    // H = 2 × (0.57 + 0.7 × Ug') + 0.56.
    EXPECT_NEAR(w.TransmissionCoefficient(), 2 * (0.57L + 0.7L * ugc) + 0.56L, 1e-12);
    Norm(0);
    EXPECT_NEAR(w.TransmissionCoefficient(), 3.24, 1e-12);
    // The SBEM glass and the global U take the corrected value under every family.
    EXPECT_NEAR(w.FrameAndGlassUValue(), 0.57L + 0.7L * ugc, 1e-12);
    EXPECT_NEAR(w.GlobalUValue(), 0.57L + 0.7L * ugc + 0.56L / 2, 1e-12);

    // 6 ≥ 1 / (0.04 + 0.13) = 5.882: never corrected.
    EXPECT_EQ(AdjacentGlazingU(6, 2), 6);
    EXPECT_EQ(AdjacentGlazingU(1.1L, 0), 1.1L);
    EXPECT_EQ(AdjacentGlazingU(0, 2), 0);
    doubleGlazing->U = 6;
    Norm(4);
    EXPECT_NEAR(w.TransmissionCoefficient(), 2 * (0.57L + 0.7L * 6) + 0.56L, 1e-12);
}

TEST_F(WindowHeat, GlobalUSpreadsTheEdgeOverTheTotalArea) {
    // Two windows of 2 m² with their own frame fraction 0.3 and 4 m of edge each:
    // 1.9 × 0.3 + 1.1 × 0.7 = 1.34, plus 8 m × 0.07 / 4 m² = 0.14: 1.48.
    w.Set(W::TypeIntercalaire, 0);
    w.Set(W::Frm_Fraction, 0.3L);
    w.Set(W::Length, 4.0L);
    w.Set(W::NbObjects, 2);
    EXPECT_NEAR(w.GlobalUValue(), 1.48, 1e-12);
    w.SetGlazing(nullptr, false);
    EXPECT_EQ(w.GlobalUValue(), 0);
}

TEST_F(WindowHeat, NoAreaNoCoefficient) {
    w.Set(W::Area_B, 0.0L);
    EXPECT_EQ(w.TransmissionCoefficient(), 0);
    EXPECT_EQ(w.MeanU(), 0);
    EXPECT_EQ(w.GlobalUValue(), 0);
    EXPECT_EQ(w.SolarGains(1), 0);
}

TEST_F(WindowHeat, CoefficientIsKeptUntilTheCacheIsReset) {
    EXPECT_NEAR(w.TransmissionCoefficient(), 3.24, 1e-12);
    w.Set(W::Area_B, 4.0L);
    EXPECT_NEAR(w.TransmissionCoefficient(), 3.24, 1e-12);
    w.ResetCache();
    // 4 × 1.34 + 16 × 0.07 = 6.48.
    EXPECT_NEAR(w.TransmissionCoefficient(), 6.48, 1e-12);
}

TEST_F(WindowHeat, HeatingElementByFamily) {
    JanuaryTwentyKelvin();
    const long double ti = wall.InsideTemperature(1, zone);
    const long double te = ti - 20;
    w.Set(W::Heating_Elem, 1);
    w.Set(W::U_Value_ElemInt, 5.0L);
    w.Set(W::ElemHtg_RelPWr, 4.0L);

    // SIA 380/1: the room side takes the mean of the flow temperature 45 and the room.
    Norm(0);
    EXPECT_NEAR(w.HeatLoss(1, zone), ((45 + ti) / 2 - te) * 31 * 3.24L * 0.0864L, 1e-9);

    // EN 13790: x = b × U = 1.62, r = 1/5 = 0.2, ΔH = 4 × 0.2 / (1/1.62 − 0.2) = 1.91716 W/K.
    // The room temperature depends on the family (the heating-control supplement), so the
    // outside is set 20 K below the room again.
    Norm(4);
    JanuaryTwentyKelvin();
    const long double dh = 4 * 0.2L / (1 / 1.62L - 0.2L);
    EXPECT_NEAR(dh, 1.91716, 1e-5);
    EXPECT_NEAR(w.HeatLoss(1, zone), 20 * 31 * (3.24L + dh) * 0.0864L, 1e-9);
    w.Set(W::U_Value_ElemInt, 0.0L); // r = 0: no extra loss
    EXPECT_NEAR(w.HeatLoss(1, zone), 173.56032, 1e-9);

    // UK SBEM: nothing changes.
    w.Set(W::U_Value_ElemInt, 5.0L);
    Norm(6);
    JanuaryTwentyKelvin();
    EXPECT_NEAR(w.HeatLoss(1, zone), 173.56032, 1e-9);
}

TEST_F(WindowHeat, GValueByFamily) {
    Norm(0);
    EXPECT_NEAR(w.CalcGValue(), 0.54, 1e-15); // 0.9 × Gp 0.6
    doubleGlazing->Gp = 0;
    EXPECT_NEAR(w.CalcGValue(), 0.62, 1e-15);
    Norm(4);
    EXPECT_NEAR(w.CalcGValue(), 0.62, 1e-15);
    doubleGlazing->Gp = 0.6L;
    EXPECT_NEAR(w.CalcGValue(), 0.62, 1e-15);
    w.SetGlazing(nullptr, false);
    EXPECT_EQ(w.CalcGValue(), 0);
}

TEST_F(WindowHeat, WhatIfGlazingOfTheBuildingAppliesToWindowsOfHeatedZonesFacingOutside) {
    TSankeyOveride &v = Building().Variation;
    v.VarGlazingU = 0.5L;
    v.VarGg = 0.4L;
    v.VarGp = 0.3L;
    Norm(0);
    EXPECT_EQ(w.UValue(), 1.1L); // the record is not active
    v.Active = 1;
    EXPECT_EQ(w.UValue(), 0.5L);
    EXPECT_NEAR(w.CalcGValue(), 0.27, 1e-15); // SIA 380/1: 0.9 × Gp 0.3
    Norm(4);
    EXPECT_NEAR(w.CalcGValue(), 0.4, 1e-15); // EN 13790: Gg
    // H = 2 × (1.9 × 0.3 + 0.5 × 0.7) + 0.56 = 2.4.
    EXPECT_NEAR(w.TransmissionCoefficient(), 2.4, 1e-12);
    // The global U keeps the glazing's own value.
    EXPECT_NEAR(w.GlobalUValue(), 1.34 + 0.56 / 2, 1e-12);
    // Both g values are needed to vary g.
    v.VarGp = 0;
    EXPECT_NEAR(w.CalcGValue(), 0.62, 1e-15);
    v.VarGp = 0.3L;

    // Not facing outside air, or not in a heated zone: the window's own values.
    wall.Set(TElemEnveloppe::Against_P, 2);
    EXPECT_EQ(w.UValue(), 1.1L);
    EXPECT_NEAR(w.CalcGValue(), 0.62, 1e-15);
    TElement &attic = TElement::Create(eltElemZoneNotHeated, *building, "Combles");
    W &up = AddWindow(AddWall(attic), "Lucarne");
    up.SetGlazing(doubleGlazing, false);
    EXPECT_EQ(up.UValue(), 1.1L);
}

TEST_F(WindowHeat, ZonesWeighTheirWindowsByGlazedArea) {
    Norm(0);
    TElemEnvRoof &roof = AddRoof(*zone);
    W &top = AddWindow(roof, "Velux");
    top.SetGlazing(triple, false);
    top.Set(W::Area_B, 1.0L);
    top.Set(W::Frm_Fraction, 0.15L);
    top.Set(W::Crtn_Fraction, 0.3L);
    top.Set(W::Shd.Shading, ShadingFixed);
    top.Set(W::Shd.Factor, 0.5L);
    auto &z = static_cast<TElemZone &>(*zone);
    // g: (2 × 0.54 + 1 × 0.45) / 3 = 0.51; frame (2 × 0.3 + 1 × 0.15) / 3 = 0.25.
    EXPECT_NEAR(z.MeanWindowG(nullptr), 0.51, 1e-15);
    EXPECT_NEAR(z.MeanWindowFrameFraction(nullptr), 0.25, 1e-15);
    EXPECT_NEAR(z.MeanWindowCurtainFraction(nullptr), 0.1, 1e-15);
    // Shaded fractions (2 × 0.2 + 1 × 0.5) / 3 = 0.3; without the facade's window only the
    // roof's counts.
    EXPECT_NEAR(z.MeanWindowShadedFraction(nullptr, 1), 0.3, 1e-15);
    EXPECT_NEAR(z.MeanWindowG(&wall), 0.45, 1e-15);
}

TEST_F(WindowHeat, SolarGainsThroughTheFreeGlassOfAFacade) {
    SetFacades(1, 100, 60, 60, 20);
    w.Set(W::Crtn_Fraction, 0.1L);
    // South, vertical: I = 100. (1 − 0.2) × 2 × (1 − 0.3) × (1 − 0.1) × 0.54 × 100 = 54.432.
    EXPECT_NEAR(w.SolarGains(1), 54.432, 1e-9);
    EXPECT_NEAR(w.HeatGains(1), 54.432, 1e-9);
    // Design days with January's shading: the fourth value faces south.
    EXPECT_NEAR(w.DesignSolarGains({1, 2, 3, 500, 5}), 0.8L * 2 * 0.7L * 0.9L * 0.54L * 500, 1e-9);

    // Behind an unheated room or a zone that is no sunspace: no gains.
    wall.Set(TElemEnveloppe::Against_P, 2);
    EXPECT_EQ(w.SolarGains(1), 0);
    wall.Set(TElemEnveloppe::Against_P, 3);
    EXPECT_EQ(w.SolarGains(1), 0);
}

// The window works out the inputs of its gains and its geometric shading once per pass: a
// change while the pass is open is seen by the next one, and at once outside a pass.
TEST_F(WindowHeat, GainsInputsAndShadingKeptForOnePass) {
    SetFacades(1, 100, 60, 60, 20);
    w.Set(W::Crtn_Fraction, 0.1L);
    HorizonOverhangAndLeftFin();
    // Shaded 0.338 (as below): (1 − 0.338) × 2 × 0.7 × 0.9 × 0.54 × 100 = 45.04248 MJ.
    const long double gains = (1 - 0.338L) * 2 * 0.7L * 0.9L * 0.54L * 100;
    {
        TCalcPass pass(*building);
        EXPECT_NEAR(w.SolarGains(1), gains, 1e-9);
        w.Set(W::Area_B, 4.0L);
        w.Set(W::Shd.OverhangLength, 0.0L); // no overhang: 1 − 0.96 × 0.92 = 0.1168
        KeptOrCaught([&] { return w.SolarGains(1); },
                     [&](long double g) { EXPECT_NEAR(g, gains, 1e-9); });
        KeptOrCaught([&] { return w.ShadedFraction(2); },
                     [](long double f) { EXPECT_NEAR(f, 0.338, 1e-12); });
    }
    const long double after = (1 - 0.117L) * 4 * 0.7L * 0.9L * 0.54L * 100;
    EXPECT_NEAR(w.SolarGains(1), after, 1e-9);
    TCalcPass next(*building);
    EXPECT_NEAR(w.ShadedFraction(2), 0.117, 1e-12);
    EXPECT_NEAR(w.SolarGains(1), after, 1e-9);
}

TEST_F(WindowHeat, GainsThroughASunspaceTakeItsWindowsMeans) {
    Norm(4);
    SetFacades(1, 100, 60, 60, 20);
    // The sunspace's own window: g 0.5, stored frame fraction 0.3, curtains 0.1, shaded 0.25.
    TElement &sunspace = TElement::Create(eltElemZoneSerre, *building, "Véranda");
    W &outer = AddWindow(AddWall(sunspace, "Vitrage véranda"), "Baie");
    outer.SetGlazing(triple, false);
    outer.Set(W::Area_B, 4.0L);
    outer.Set(W::Crtn_Fraction, 0.1L);
    outer.Set(W::Shd.Shading, ShadingFixed);
    outer.Set(W::Shd.Factor, 0.25L);
    wall.SetReference(&sunspace);
    ASSERT_EQ(w.GainsAdjacencyKind(), 3);
    // 0.5 × (1 − 0.2) × 2 m² × (1 − 0.25) × (1 − 0.3) × (1 − 0.3) × (1 − 0.1) × g 0.62 × 100
    // = 16.4052 MJ.
    EXPECT_NEAR(w.SolarGains(1), 16.4052, 1e-9);
}

TEST_F(WindowHeat, ShadingOfTheWindowByKind) {
    SetFacades(1, 100, 60, 60, 20);
    JanuaryTwentyKelvin();
    w.Set(W::Shd.FactorMin, 0.1L);
    w.Set(W::Shd.FactorMax, 0.6L);
    w.Set(W::Shd.Shading, ShadingVariable);
    // 100 MJ/m² / 20 K / 31 days / 0.0864 = 1.87 W/(m²K): the minimum.
    EXPECT_NEAR(w.ShadedFraction(1), 0.1, 1e-12);
    station->Te_Mth[1] = wall.InsideTemperature(1, zone) + 1; // not warmer inside: the maximum
    EXPECT_NEAR(w.ShadedFraction(1), 0.6, 1e-12);

    // Geometric, SIA 380/1: 0.338 (the fixture's working).
    Norm(0);
    HorizonOverhangAndLeftFin();
    long double h = 0, o = 0, f = 0;
    EXPECT_NEAR(w.ShadedFractionDetail(1, h, o, f), 0.338, 1e-12);
    EXPECT_NEAR(h, 0.96, 1e-9);
    EXPECT_NEAR(o, 0.75, 1e-9);
    EXPECT_NEAR(f, 0.92, 1e-9);
    EXPECT_NEAR(w.GeometricShadedFraction(), 0.338, 1e-12);
    TShadingParts parts;
    EXPECT_NEAR(w.MeanShadedFraction(parts), 0.338, 1e-12);
    EXPECT_NEAR(parts.Overhang, 0.75, 1e-9);
    EXPECT_NEAR(w.AnnualShadedFraction(), 0.338, 1e-12);
    EXPECT_FALSE(w.IsHorizontal());
}

TEST_F(WindowHeat, SummaryShowsTheUnshadedPartUnderItsLabel) {
    Norm(0);
    // Fixed shading 0.2: 1 − Fs = 0.8.
    EXPECT_EQ(w.HtmlSummary(), "<b>U : </b>1.62 [W/m²K]<br><b>Surface : </b>2 [m²]<br>"
                               "<b>Gg : </b>0.54 [-]  <b>1-Fs : </b>0.8 [-]<br>"
                               "<b>NB : </b>1 [-]");
}

TEST_F(WindowHeat, ModelWindowComputesNothingThatNeedsAPlace) {
    W &model = AddWindowModel("F1");
    model.SetGlazing(doubleGlazing, false);
    model.Set(W::Area_B, 2.0L);
    EXPECT_EQ(model.UValue(), 0);
    EXPECT_EQ(model.ReductionFactor(1), 0);
    EXPECT_EQ(model.HeatLoss(1, zone), 0);
    EXPECT_EQ(model.SolarGains(1), 0);
    EXPECT_EQ(model.DesignSolarGains({1, 1, 1, 1, 1}), 0);
    EXPECT_EQ(model.GetLightTransmission(), 1);
    long double h = 7, o = 7, f = 7;
    EXPECT_EQ(model.ShadedFractionDetail(1, h, o, f), 0);
    EXPECT_EQ(h + o + f, 21); // left as they were
    // Only the frame remains (no edge length of its own): 2 × 1.9 × 0.3.
    EXPECT_NEAR(model.TransmissionCoefficient(), 2 * 1.9L * 0.3L, 1e-12);
    model.Set(W::Shd_Hor_model, 1.0L);
    EXPECT_TRUE(model.IsHorizontal());
    EXPECT_EQ(w.GetLightTransmission(), 0.8L);
}

// A calculation pass remembers the temperatures on both sides of an envelope; they follow the
// zone's standard-values mode when it changes within the pass. Under EN 13790 (no heating-control
// supplement) the room is at the zone's own 23 °C with the project's values and at the 20 °C
// of housing (category 1) with the standard values.
TEST_F(WindowHeat, EnvelopeTemperaturesFollowTheZonesModeWithinOnePass) {
    Norm(NormCen);
    auto &heated = static_cast<TElemZoneHeated &>(*zone);
    heated.Set(TElemZoneHeated::Int_Temp, 23.0L);
    heated.Set(TElemZoneHeated::Cat_Building, 1);
    {
        TCalcPass pass(*building);
        TCalcPass::SetZoneMode(heated, ModeProjectValues);
        EXPECT_EQ(wall.InsideTemperature(1, zone), 23);
        EXPECT_EQ(wall.InsideTemperature(1, zone), 23);
        TCalcPass::SetZoneMode(heated, ModeProof);
        EXPECT_EQ(wall.InsideTemperature(1, zone), 20);
    }
    {
        TCalcPass pass(*building);
        heated.SetStandardValuesMode(ModeProjectValues);
        EXPECT_EQ(wall.InsideTemperature(2, zone), 23);
        heated.SetStandardValuesMode(ModeProof);
        EXPECT_EQ(wall.InsideTemperature(2, zone), 20);
    }
}

} // namespace
} // namespace calv::test
