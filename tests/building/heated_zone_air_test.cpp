#include "zone_fixture.h"

#include "building/balance_pass.h"
#include "support/kept_values.h"

using namespace calv;
using namespace calv::test;

namespace {

class AirFlows : public ZoneFixture {
protected:
    AirFlows() { SetTemperatures(10); }
    // SRE0 100 m², net volume 0.8 × 100 × 2.5 = 200 m³; fixed rates day 0.7, night 0.3 during
    // 12 hours of use; no envelope, so no infiltration in the SIA family (A = 0).
    TElemZoneHeated &Zone() {
        auto &zone = AddHeated();
        zone.Set(TElemZoneHeated::ALevelsArea_B, {100});
        zone.Set(TElemZoneHeated::AlevelsHeight, {2.5L});
        zone.Set(TElemZone::SAir_Change_Day, 0.7L);
        zone.Set(TElemZone::SAir_Change_Night, 0.3L);
        zone.Set(TElemZone::Occ_People, 12);
        return zone;
    }
    // Supply = extract = 100 m³/h, 50 % heat recovery: 50 m³/h while running.
    static void Mechanical(TElemZoneHeated &zone, long double ventOn) {
        zone.Set(TElemZone::Ventilation, 1);
        zone.Set(TElemZone::Vent_On, ventOn);
        zone.Set(TElemZone::Air_Flow_S, 100);
        zone.Set(TElemZone::Air_Flow_E, 100);
        zone.Set(TElemZone::Recovery_Eff, 0.5L);
    }
};

TEST_F(AirFlows, FixedRatesGiveTheMeanFlow) {
    auto &zone = Zone();
    // (0.7 × 100 × 12 + 0.3 × 100 × 12) / 24 = 50 m³/h; H_V = 50 × 1220 / 3600 W/K.
    EXPECT_NEAR(zone.VentilationRate(1), 0.5L, 1e-15);
    EXPECT_NEAR(zone.VentilationFlow(1), 50, 1e-12);
    EXPECT_NEAR(zone.VentilationCoefficient(1), 50 * AirCapacity0, 1e-12);
}

TEST_F(AirFlows, MechanicalHoursSplitAroundTheHoursOfUse) {
    auto &zone = Zone();
    // 10 h running within 12 h of use: g 10, use 2, mechanical off-use 0, off 12.
    // Day 50 × 10 + 70 × 2 = 640, night 30 × 12 = 360 m³: 1000 / 24 m³/h.
    Mechanical(zone, 10);
    EXPECT_NEAR(zone.VentilationFlow(1), 1000.0L / 24, 1e-12);
    // 16 h running: g 12, use 0, mechanical off-use 4, off 8.
    // Day 50 × 12 = 600, night 50 × 4 + 30 × 8 = 440 m³: 1040 / 24 m³/h.
    Mechanical(zone, 16);
    EXPECT_NEAR(zone.VentilationFlow(1), 1040.0L / 24, 1e-12);
}

TEST_F(AirFlows, MechanicalVentilationCountsOnlyInOwnModeWithAVolume) {
    auto &zone = Zone();
    Mechanical(zone, 10);
    // Minergie: every rate is the zone's day rate 0.7, fixed: 0.7 × 100 = 70 m³/h.
    zone.SetStandardValuesMode(2);
    EXPECT_NEAR(zone.VentilationFlow(1), 70, 1e-12);
    // Minergie P reads the zone's own day rate as well.
    zone.SetStandardValuesMode(3);
    EXPECT_NEAR(zone.CalcAirChangeDay(), 0.7L, 1e-15);
    EXPECT_NEAR(zone.CalcAirChangeMean(), 0.7L, 1e-15);
    // Proof: the standard rate of category 1, 0.7, for day and night alike.
    zone.SetStandardValuesMode(1);
    zone.Set(TElemZone::SAir_Change_Day, 0.2L);
    EXPECT_NEAR(zone.CalcAirChangeNight(), 0.7L, 1e-15);
    EXPECT_NEAR(zone.VentilationFlow(1), 70, 1e-12);
    // Own mode without a volume: the fixed rates alone, (20 × 12 + 30 × 12) / 24 = 25 m³/h.
    zone.SetStandardValuesMode(0);
    zone.Set(TElemZoneHeated::AlevelsHeight, {0});
    EXPECT_NEAR(zone.VentilationFlow(1), 25, 1e-12);
}

TEST_F(AirFlows, TemperatureFollowingRateMovesByOneAt28Kelvin) {
    // January 28 K below and July 28 K above the annual mean of 10 °C (both 31 days).
    station->Te_Mth[1] = -18;
    station->Te_Mth[7] = 38;
    auto &zone = Zone();
    zone.Set(TElemZone::Air_Change, 2);
    zone.Set(TElemZone::SAir_Change_Mean, 1.5L);
    zone.Set(TElemZone::SAir_Change_Min, 0.2L);
    EXPECT_NEAR(zone.VentilationRate(1), 0.5L, 1e-15);
    EXPECT_NEAR(zone.VentilationRate(7), 2.5L, 1e-15);
    EXPECT_NEAR(zone.VentilationRate(4), 1.5L, 1e-15);
    // Not below the minimum.
    zone.Set(TElemZone::SAir_Change_Min, 0.8L);
    EXPECT_NEAR(zone.VentilationRate(1), 0.8L, 1e-15);
    // The flow: day = night = 0.8 × 100 m³/h.
    EXPECT_NEAR(zone.VentilationFlow(1), 80, 1e-12);
    // A mean of 0.00005 or below: no air.
    zone.Set(TElemZone::SAir_Change_Mean, 0.00005L);
    EXPECT_EQ(zone.VentilationRate(7), 0);
    // The standard modes always take fixed rates.
    zone.SetStandardValuesMode(2);
    EXPECT_NEAR(zone.VentilationRate(1), 0.7L, 1e-15);
}

TEST_F(AirFlows, InfiltrationOfTheSiaFamilyFromTheOutsideAreas) {
    // Transformation (q 1.0), tightness class 1 (× 5): envelopes against outside air of 60 and
    // 40 m² (the ground floor does not count); A/V = 100 / 200 = 0.5; n50 = 1.0 × 5 × 0.5 × 5.
    SetNorm(0);
    Bld().Set(TElemBuilding::Cat_Trv, 2);
    auto &zone = Zone();
    zone.Set(TElemZone::Tightness, 1);
    zone.Set(TElemZone::Shielding, 3);
    AddEnvelope(zone, "Sud").AreaB = 60;
    AddEnvelope(zone, "Nord").AreaB = 40;
    auto &floor = AddEnvelope(zone, "Dalle");
    floor.AreaB = 100;
    floor.AgainstP = 1;
    const auto p = zone.InfiltrationParams();
    EXPECT_EQ(p.q, 1.0L);
    EXPECT_NEAR(p.n50, 12.5L, 1e-15);
    EXPECT_EQ(p.e, 0.10L);
    EXPECT_EQ(p.f, 15);
    // New building, class 2: 0.5 × 5 × 0.5 × 2 = 2.5.
    Bld().Set(TElemBuilding::Cat_Trv, 3);
    zone.Set(TElemZone::Tightness, 2);
    EXPECT_NEAR(zone.InfiltrationParams().n50, 2.5L, 1e-15);
}

TEST_F(AirFlows, InfiltrationOfTheEuropeanFamilyAndBalancedFlows) {
    SetNorm(4);
    auto &zone = Zone();
    zone.Set(TElemZone::Tightness, 2); // n50 3.5
    zone.Set(TElemZone::Shielding, 2); // e 0.07
    zone.Set(TElemZone::Air_Flow_S, 100);
    zone.Set(TElemZone::Air_Flow_E, 100);
    // Balanced: x = 0, Vx = V n50 e = 200 × 3.5 × 0.07 = 49 m³/h.
    EXPECT_NEAR(zone.InfiltrationFlow(), 49, 1e-12);
    // Unbalanced 150 / 50: x = 100 / 700; Vx = 49 / (1 + 15 / 0.07 × x²) = 49 / 5.373178 = 9.11937
    // m³/h.
    zone.Set(TElemZone::Air_Flow_S, 150);
    zone.Set(TElemZone::Air_Flow_E, 50);
    const long double x = 100.0L / 700;
    EXPECT_NEAR(zone.InfiltrationFlow(), 49 / (1 + 15 / 0.07L * x * x), 1e-12);
    EXPECT_NEAR(zone.InfiltrationFlow(), 9.11937L, 1e-5);
    // Individual housing doubles n50.
    zone.Set(TElemZoneHeated::Cat_Building, 2);
    EXPECT_NEAR(zone.InfiltrationParams().n50, 7, 1e-15);
    // Without a shielding class there is no wind-driven infiltration.
    zone.Set(TElemZone::Shielding, 0);
    EXPECT_EQ(zone.InfiltrationFlow(), 0);
}

TEST_F(AirFlows, NoInfiltrationInTheUkFamily) {
    SetNorm(6);
    auto &zone = Zone();
    zone.Set(TElemZone::Tightness, 1);
    zone.Set(TElemZone::Shielding, 1);
    const auto p = zone.InfiltrationParams();
    EXPECT_EQ(p.q, 0);
    EXPECT_EQ(p.n50, 0);
    EXPECT_EQ(p.e, 0);
    EXPECT_EQ(p.f, 0);
    EXPECT_EQ(zone.InfiltrationFlow(), 0);
}

TEST_F(AirFlows, MechanicalFlowAddsTheInfiltration) {
    // European family, balanced 100 m³/h with 50 % recovery plus Vx 49: 99 m³/h while running
    // 10 h: day 99 × 10 + 70 × 2 = 1130, night 360: 1490 / 24 m³/h.
    SetNorm(4);
    auto &zone = Zone();
    zone.Set(TElemZone::Tightness, 2);
    zone.Set(TElemZone::Shielding, 2);
    Mechanical(zone, 10);
    EXPECT_NEAR(zone.VentilationFlow(1), 1490.0L / 24, 1e-12);
}

TEST_F(AirFlows, WhatIfFactorActsOnlyOnTheBalanceFlowInOwnMode) {
    auto &zone = Zone();
    Bld().Variation.Active = 1;
    Bld().Variation.VarVentilation = 0.5L;
    EXPECT_NEAR(zone.VentilationFlow(1), 25, 1e-12);
    // The heating power: floor of the standard rate, 0.7 × 100 = 70 m³/h, no factor.
    EXPECT_NEAR(zone.VentilationFlowForPower(1), 70 * AirCapacity0, 1e-12);
    zone.SetStandardValuesMode(1);
    EXPECT_NEAR(zone.VentilationFlow(1), 70, 1e-12);
    Bld().Variation.Active = 0;
    zone.SetStandardValuesMode(0);
    EXPECT_NEAR(zone.VentilationFlow(1), 50, 1e-12);
}

TEST_F(AirFlows, HeatingPowerFlowIsNeverBelowTheStandardRate) {
    auto &zone = Zone();
    zone.Set(TElemZone::SAir_Change_Day, 0.3L);
    // 30 m³/h natural ventilation < 0.7 × 100: 70 m³/h.
    EXPECT_NEAR(zone.VentilationFlowForPower(1), 70 * AirCapacity0, 1e-12);
    // Above the floor: (1.0 × 100 × 12 + 0.3 × 100 × 12) / 24 = 65 → still 70; 1.5 day: 90.
    zone.Set(TElemZone::SAir_Change_Day, 1.5L);
    EXPECT_NEAR(zone.VentilationFlowForPower(1), 90 * AirCapacity0, 1e-12);
    // Mechanical ventilation: no floor. Balanced 100 with 50 % recovery running 10 h:
    // day 50 × 10 + 150 × 2 = 800, night 30 × 12 = 360: 1160 / 24 m³/h.
    zone.Set(TElemZone::SAir_Change_Day, 1.5L);
    Mechanical(zone, 10);
    EXPECT_NEAR(zone.VentilationFlowForPower(1), 1160.0L / 24 * AirCapacity0, 1e-12);
}

TEST_F(AirFlows, LuxembourgRules) {
    Bld().Set(TElemBuilding::bLuxembourg, 1);
    auto &zone = Zone();
    // 0.45 × 200 m³ / 100 m² = 0.9 m³/(h·m²).
    EXPECT_NEAR(zone.LuxembourgAirChange(), 0.9L, 1e-15);
    // Proof: every rate 0.9; the flow 0.9 × 100 × 12 × 2 / 24 = 90 m³/h.
    SetNorm(1);
    zone.SetStandardValuesMode(1);
    EXPECT_NEAR(zone.CalcAirChangeDay(), 0.9L, 1e-15);
    EXPECT_NEAR(zone.VentilationRate(1), 0.9L, 1e-15);
    EXPECT_NEAR(zone.VentilationFlow(1), 90, 1e-12);
    // The heating power takes 0.45 V for day and night: 90 m³/h, above the floor of 70.
    EXPECT_NEAR(zone.VentilationFlowForPower(1), 90 * AirCapacity0, 1e-12);
    // No volume: no Luxembourg rate.
    zone.Set(TElemZoneHeated::AlevelsHeight, {0});
    EXPECT_EQ(zone.CalcAirChangeDay(), 0);
}

TEST_F(AirFlows, CoefficientUsesTheCalculationsAltitude) {
    // Under the proof the station's altitude (1000 m): c_air = (1220 − 140) / 3600.
    station->Altitude = 1000;
    Bld().Set(TElemBuilding::Altitude, 400);
    auto &zone = Zone();
    // The zone's own flows (50 m³/h) under either standard: outside a calculation a zone would
    // otherwise read the proof's standard values.
    zone.SetStandardValuesMode(0);
    SetNorm(1);
    EXPECT_NEAR(zone.VentilationCoefficient(1), 50 * (1220 - 140) / 3600.0L, 1e-12);
    // The comparison takes the building's own altitude.
    SetNorm(0);
    EXPECT_NEAR(zone.VentilationCoefficient(1), 50 * (1220 - 56) / 3600.0L, 1e-12);
}

TEST_F(AirFlows, CalculationAltitudeIsReadOncePerPass) {
    station->Altitude = 1000;
    auto &zone = Zone();
    zone.SetStandardValuesMode(0);
    SetNorm(1);
    {
        // 50 m³/h at the station's 1000 m: c_air = (1220 − 140) / 3600; a station changed while
        // the pass is open is not seen by it.
        TCalcPass pass(zone);
        EXPECT_NEAR(zone.VentilationCoefficient(1), 50 * (1220 - 140) / 3600.0L, 1e-12);
        station->Altitude = 0;
        EXPECT_NEAR(zone.VentilationCoefficient(2), 50 * (1220 - 140) / 3600.0L, 1e-12);
    }
    // The next pass reads it again: at 0 m, c_air = 1220 / 3600.
    TCalcPass pass(zone);
    EXPECT_NEAR(zone.VentilationCoefficient(1), 50 * 1220 / 3600.0L, 1e-12);
}

// The day volumes are worked out once per pass, month and mode: a rate changed while the pass is
// open is not seen, another mode and the Luxembourg power rate have their own, the next pass
// reads the rates again.
TEST_F(AirFlows, DayVolumesAreKeptPerPassMonthAndMode) {
    Bld().Set(TElemBuilding::bLuxembourg, 1);
    auto &zone = Zone();
    SetNorm(1);
    {
        TCalcPass pass(zone);
        TCalcPass::SetZoneMode(zone, ModeProjectValues);
        // Own rates (0.7 × 100 × 12 + 0.3 × 100 × 12) / 24 = 50 m³/h; the power under the
        // proof's Luxembourg rules takes 0.45 V = 90 m³ an hour by day and night: 90 m³/h,
        // never the kept volumes.
        EXPECT_NEAR(zone.VentilationFlow(1), 50, 1e-12);
        zone.Set(TElemZone::SAir_Change_Day, 1.5L);
        KeptOrCaught([&] { return zone.VentilationFlow(1); },
                     [](long double flow) { EXPECT_NEAR(flow, 50, 1e-12); });
        EXPECT_NEAR(zone.VentilationFlowForPower(1), 90 * AirCapacity0, 1e-12);
        // Another month reads the rates of the zone now: (1.5 × 1200 + 0.3 × 1200) / 24 = 90.
        EXPECT_NEAR(zone.VentilationFlow(2), 90, 1e-12);
        // Minergie takes the zone's day rate, now 1.5, for day and night: 1.5 × 100 = 150 m³/h.
        TCalcPass::SetZoneMode(zone, ModeMinergie);
        zone.Set(TElemZone::Occ_People, 6);
        EXPECT_NEAR(zone.VentilationFlow(1), 150, 1e-12);
        // Back in the zone's own mode, the volumes kept for it.
        TCalcPass::SetZoneMode(zone, ModeProjectValues);
        KeptOrCaught([&] { return zone.VentilationFlow(1); },
                     [](long double flow) { EXPECT_NEAR(flow, 50, 1e-12); });
        EXPECT_NEAR(zone.VentilationFlowForPower(1), 90 * AirCapacity0, 1e-12);
    }
    // The next pass: day 1.5 for 6 h, night 0.3 for 18 h: (900 + 540) / 24 = 60 m³/h.
    TCalcPass pass(zone);
    TCalcPass::SetZoneMode(zone, ModeProjectValues);
    EXPECT_NEAR(zone.VentilationFlow(1), 60, 1e-12);
}

} // namespace
