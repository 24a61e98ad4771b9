/*
 * Checks a heated zone's balance against figures worked by hand: monthly gains and losses, time
 * constant, room temperature, heating limit, envelope areas and heating power. A test builds its
 * zone through the fixture, raises a few inputs or gives the wall doubles their figures, then asks
 * for a result. Calls that take a TCalcPass get one made for that call, so nothing computed for an
 * earlier one is carried over. Several tests change the standard with SetNorm and ask the same
 * zone again, to show which rule belongs to which standard.
 */
#include "balance_fixture.h"

#include "building/balance_pass.h"
#include "building/post_calc.h"
#include "core/toolbox/error.h"

using namespace calv;
using namespace calv::test;

namespace {

class ZoneBalance : public BalanceFixture {};

TEST_F(ZoneBalance, ZoneWithoutElementsHasItsGainsAsNegativeDemand) {
    auto &zone = Zone();
    zone.Set(TElemZoneHeated::El_Cons, 36.5L);
    zone.Set(TElemZoneHeated::Fact_Elect, 1);
    // January: 100 m² × 36.5 MJ/m² × 1 × 31 / 365 = 310 MJ; no losses: γ 0, η 1.
    const TMonthBalance b = zone.CalcMonthBalance(TCalcPass(zone), 1, Collect(zone));
    EXPECT_NEAR(D(b.ElectricityGains), 310, 1e-9);
    EXPECT_NEAR(D(b.TotalGains), 310, 1e-9);
    EXPECT_EQ(b.TotalLosses, 0);
    EXPECT_EQ(b.TotalCoefficient, 0);
    // Losses minus the used gains: 0 − 1 × 310. The monthly demand is not cut off at zero.
    EXPECT_NEAR(D(b.HeatingDemand), -310, 1e-9);
}

TEST_F(ZoneBalance, VentilationLossAndUtilisation) {
    auto &zone = Zone();
    zone.Set(TElemZoneHeated::El_Cons, 36.5L);
    zone.Set(TElemZoneHeated::Fact_Elect, 1);
    // Equal day and night rates make the mean 0.5, however the hours are split between the two.
    zone.Set(TElemZoneHeated::SAir_Change_Day, 0.5L);
    zone.Set(TElemZoneHeated::SAir_Change_Night, 0.5L);
    // 0.5 m³/(h·m²) × 100 m² = 50 m³/h; H_V = 50 × 1220 / 3600 = 16.944444 W/K at altitude 0.
    // Loss = 16.944444 × (20 − 0) × 31 × 0.0864 = 907.68 MJ.
    // γ = 310 / 907.68 = 0.341530; τ = 0 (no element), category 3: a = 0.8
    // η = (1 − γ^0.8) / (1 − γ^1.8) = 0.674080; demand = 907.68 − 0.674080 × 310 = 698.715079
    const TMonthBalance b = zone.CalcMonthBalance(TCalcPass(zone), 1, Collect(zone));
    // 0.0864 turns one watt over a day into MJ: 86400 s / 1000000.
    EXPECT_NEAR(D(b.VentilationLoss), 907.68, 1e-9);
    // Without any element, the total coefficient is the ventilation's alone.
    EXPECT_NEAR(D(b.TotalCoefficient), 50 * 1220.0 / 3600, 1e-12);
    EXPECT_NEAR(D(b.HeatingDemand), 698.7150790570862, 1e-9);
}

TEST_F(ZoneBalance, EnvelopeAgainstAZoneAddsLossesButNoCoefficientUnderSia) {
    auto &zone = Zone();
    auto &inner = Wall(zone, "Contre zone", 3, 10);
    inner.Loss = 50;
    auto &window = AddWindow(inner, "Fenêtre");
    window.H = 2;
    window.Loss = 8;
    Wall(zone, "Façade", 0, 20).Loss = 100;

    const TMonthBalance sia = zone.CalcMonthBalance(TCalcPass(zone), 1, Collect(zone));
    // 50 for the inner wall, 8 for its window and 100 for the façade.
    EXPECT_NEAR(D(sia.TotalLosses), 158, 1e-12);
    EXPECT_NEAR(D(sia.WallLosses), 150, 1e-12); // windows report no surface loss
    // The façade's 20 alone: the wall against the zone (10) and the window in it (2) are left out,
    // although their losses of 50 + 8 are in the total above.
    EXPECT_NEAR(D(sia.TotalCoefficient), 20, 1e-12);
    EXPECT_NEAR(D(sia.HeatingDemand), 158, 1e-12);

    SetNorm(4); // CEN: every element adds b × H
    // 10 + 2 + 20, each with b = 1; the losses play no part in this figure.
    EXPECT_NEAR(D(zone.CalcMonthBalance(TCalcPass(zone), 1, Collect(zone)).TotalCoefficient), 32,
                1e-12);
}

TEST_F(ZoneBalance, TimeConstantFromTheElementsCoefficient) {
    auto &zone = Zone();
    // b halves this wall to 20 W/K, while the next one keeps its default b of 1 and adds its full
    // 30.
    Wall(zone, "Façade", 0, 40).B = 0.5L;
    Wall(zone, "Mur", 0, 30);
    // Σ b × H = 20 + 30 = 50 W/K; τ = 300 × 100 / 50 / 3.6 = 166.67 h
    EXPECT_NEAR(D(zone.HeatLossCoefficient(1)), 50, 1e-12);
    // kJ/K divided by W/K gives thousands of seconds, and 3.6 of those make an hour.
    EXPECT_NEAR(D(zone.TimeConstant(1)), 300.0 * 100 / 50 / 3.6, 1e-9);
}

TEST_F(ZoneBalance, CoveredPoolUnderStandardValuesWithOutdoorControl) {
    auto &zone = Zone();
    zone.Set(TElemZoneHeated::Cat_Building, 12);
    zone.Set(TElemZoneHeated::Htg_Reg, 3);
    // With standard values on, the 28 °C of the category replaces the 20 °C that Zone() entered.
    zone.SetStandardValuesMode(1);
    EXPECT_EQ(zone.RoomTemperature(1, false), 30); // 28 + 2
    SetNorm(4);
    EXPECT_EQ(zone.RoomTemperature(1, false), 28); // no supplement outside SIA
}

TEST_F(ZoneBalance, IntermittentCorrectionOnlyForAMonthUnderCen) {
    SetNorm(4);
    auto &zone = Zone();
    zone.Set(TElemZoneHeated::InterHeating, 1);
    zone.Set(TElemZoneHeated::IntToDay, 8);
    // No weekend reduction of its own, so the same 8 h night applies on all seven days and a
    // single period result is enough to predict the weekly mean.
    zone.Set(TElemZoneHeated::IntToWE, 0);
    zone.Set(TElemZoneHeated::IntTRedDay, 16);
    zone.Set(TElemZoneHeated::SAir_Change_Day, 0.5L);
    zone.Set(TElemZoneHeated::SAir_Change_Night, 0.5L);
    // Wall, window and outdoor air give the model heat losses to work with; with none of them the
    // period stays uncomputed, as the next test shows.
    auto &wall = Wall(zone, "Façade", 0, 60);
    AddWindow(wall, "Fenêtre").H = 20;

    const TIntermittentResult night = zone.IntermittentPeriodTemperature(TCalcPass(zone), 1, 16, 8);
    ASSERT_TRUE(night.Computed);
    // The mean lies strictly between the reduced 16 °C and the normal 20 °C, because the zone
    // cools gradually instead of dropping to 16 at once.
    EXPECT_LT(night.MeanTemperature, 20);
    EXPECT_GT(night.MeanTemperature, 16);
    // Seven reduced nights of 8 h: (56 × tNight + 112 × 20) / 168.
    EXPECT_NEAR(D(zone.RoomTemperature(1, false)), D((56 * night.MeanTemperature + 2240) / 168),
                1e-12);
    // Without a month (−1), or with the second argument true, the entered 20 °C comes back
    // uncorrected.
    EXPECT_EQ(zone.RoomTemperature(-1, false), 20);
    EXPECT_EQ(zone.RoomTemperature(1, true), 20);
    SetNorm(0);
    EXPECT_EQ(zone.RoomTemperature(1, false), 20);
}

TEST_F(ZoneBalance, PeriodTheModelCannotComputeKeepsTheUnreducedTemperature) {
    // No element and no outdoor air: H = 0, so the two-node model does not apply. Counting the
    // night at 0 °C would give (7 × 8 × 0 + 112 × 20) / 168 = 13.33 °C.
    SetNorm(4);
    auto &zone = Zone();
    zone.Set(TElemZoneHeated::InterHeating, 1);
    zone.Set(TElemZoneHeated::IntToDay, 8);
    zone.Set(TElemZoneHeated::IntToWE, 0);
    zone.Set(TElemZoneHeated::IntTRedDay, 16);
    // Computed has to be tested before MeanTemperature is used; when it is false, the period
    // counts at the normal 20 °C.
    EXPECT_FALSE(zone.IntermittentPeriodTemperature(TCalcPass(zone), 1, 16, 8).Computed);
    EXPECT_EQ(zone.RoomTemperature(1, false), 20);
}

TEST_F(ZoneBalance, LimitOfATransformationAsTargetUnderTheProof) {
    // Category 2, set 1: (90 × 1.4 + 90 × 1.4 × 1.5) × (1 + 0.04 × (8.5 − 9.5)) × 0.6 = 181.44
    SetNorm(1);
    SetTemperatures(9.5L);
    SetBuilding("Cat_Trv", "2");
    SetBuilding("Type_Perf", "2");
    auto &zone = Zone();
    zone.Set(TElemZoneHeated::Cat_Building, 2);
    zone.SetStandardValuesMode(1);
    // Step by step: 126 + 189 = 315, × 0.96 = 302.4, × 0.6 = 181.44. The result is rounded to one
    // decimal, and the tight tolerance would reject the unrounded figure.
    EXPECT_NEAR(D(zone.HeatingLimit(1.5L).Limit), 181.4, 1e-12);
    zone.SetStandardValuesMode(0);
    EXPECT_EQ(zone.HeatingLimit(1.5L).Limit, 0);
}

TEST_F(ZoneBalance, FloorOfTheZoneAboveCountsAsThisZonesRoof) {
    auto &below = Zone("Rez");
    auto &above = Zone("Etage");
    auto &floor = Put<TFloorDouble>(eltElemEnvFloor, above, "Plancher");
    floor.Code = 9;
    floor.Net = 40;
    // The floor is a child of the zone above, so Collect(below) does not hold it; this reference
    // is what ties it to the zone underneath.
    floor.SetReference(&below);
    auto &roof = Put<TRoofDouble>(eltElemEnvRoof, below, "Toit");
    roof.Code = 3;
    roof.Net = 50;
    roof.B = 0.6L;
    auto &wall = AddEnvelope(below, "Façade");
    wall.Code = 1;
    wall.Net = 30;
    auto &window = AddWindow(wall, "Fenêtre");
    window.AreaB = 2;
    window.Objects = 3;
    Put<TDoorDouble>(eltElemItemDoor, wall, "Porte").AreaB = 2;
    Put<TBridgeDouble>(eltElemItemThermLin, wall, "Pont").AreaB = 0.5L;

    const TEnvelopeAreas a = below.EnvelopeAreaBreakdown(TCalcPass(below), Collect(below));
    EXPECT_NEAR(D(a.Roof[5]), 40, 1e-12); // the floor above, b 1
    // The roof fills two slots, its full area here and the area times b in the next.
    EXPECT_NEAR(D(a.Roof[1]), 50, 1e-12);
    EXPECT_NEAR(D(a.Roof[2]), 30, 1e-12);    // 50 × 0.6
    EXPECT_NEAR(D(a.Walls[0]), 38.5, 1e-12); // 30 + 2 × 3 + 2 + 0.5
    // The floor above counts as roof here and must not appear among this zone's floors as well.
    EXPECT_EQ(a.Floor, (std::array<long double, 6>{}));
    // Thermal() takes the roof reduced by b, Envelope() the full one; neither includes the 40 m²
    // towards the zone above.
    EXPECT_NEAR(D(a.Thermal()), 68.5, 1e-12);  // 38.5 + 30
    EXPECT_NEAR(D(a.Envelope()), 88.5, 1e-12); // 38.5 + 50

    const TEnvelopeAreas b = above.EnvelopeAreaBreakdown(TCalcPass(above), Collect(above));
    // For the zone that owns it, the same element is a floor: one surface, seen from both sides.
    EXPECT_NEAR(D(b.Floor[5]), 40, 1e-12);
}

TEST_F(ZoneBalance, OnePassComputesTheHeatingPowerOnce) {
    SetNorm(4);
    auto &zone = Zone();
    zone.Set(TElemZoneHeated::InterHeating, 1);
    zone.Set(TElemZoneHeated::IntToDay, 8);
    zone.Set(TElemZoneHeated::IntToWE, 48);
    zone.Set(TElemZoneHeated::IntTRedDay, 16);
    zone.Set(TElemZoneHeated::IntTRedWE, 15);
    zone.Set(TElemZoneHeated::SAir_Change_Day, 0.5L);
    zone.Set(TElemZoneHeated::SAir_Change_Night, 0.5L);
    auto &wall = Wall(zone, "Façade", 0, 60);
    AddWindow(wall, "Fenêtre").H = 20;
    auto &party = Wall(zone, "Mitoyen", 4, 20);
    party.Outside = 15;

    // Only the heating power asks the far side of a party wall: twelve months of balance, each
    // running the weekday and weekend models, ask it once.
    TMonthlySums sums{};
    long double area = 0;
    const TZoneResult first =
        PostCalculateZone(TCalcPass(zone), zone, 0, Collect(zone), sums, area);
    // A second question would mean that the heating power was computed again within the same pass.
    EXPECT_EQ(party.OutsideAsked, 1);
    // A new pass has to reach the same figures. sums and area go in as the first call left them,
    // so the zone's totals and power must not depend on their content.
    const TZoneResult second =
        PostCalculateZone(TCalcPass(zone), zone, 0, Collect(zone), sums, area);
    EXPECT_EQ(first.Totals.QHeating, second.Totals.QHeating);
    EXPECT_EQ(first.Power.TotalPower, second.Power.TotalPower);
}

TEST_F(ZoneBalance, UnknownStationIsReportedNotComputedAsZero) {
    auto &zone = Zone();
    SetBuilding("Station", "Nulle part");
    // Taking a missing climate as 0 °C would give believable losses, so both calculations have to
    // throw instead.
    EXPECT_THROW(zone.CalcMonthBalance(TCalcPass(zone), 1, Collect(zone)), Error);
    EXPECT_THROW(zone.CalcHeatingPower(TCalcPass(zone)), Error);
}

} // namespace
