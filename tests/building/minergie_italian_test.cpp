/*
 * Checks the Minergie-P heating power and the Italian limits on energy demand, U-values and system
 * efficiency. Both parts start with table functions on plain numbers, mostly at the bounds of
 * their steps, and go on to zones and elements built by the fixture. MinergiePHeatingPower
 * compares two weather cases and returns the larger power. The Italian rules take the climate zone
 * and degree days from text fields of the station, and a clock passed in decides which set of
 * limits applies.
 */
#include "balance_fixture.h"

#include "building/balance_pass.h"
#include "building/italian.h"
#include "building/minergie.h"
#include "core/toolbox/error.h"

#include <chrono>
#include <cmath>

using namespace calv;
using namespace calv::test;

namespace {

TEST(MinergieP, AllowancesAndInertiaByCategoryAndTimeConstant) {
    EXPECT_EQ(MinergiePAirFactor(1), 0.27L);
    EXPECT_EQ(MinergiePAirFactor(2), 0.27L);
    EXPECT_EQ(MinergiePAirFactor(3), 0.33L);
    // A category without a table entry gets 0, so its air volume adds nothing to the loss
    // coefficient.
    EXPECT_EQ(MinergiePAirFactor(4), 0);
    EXPECT_EQ(MinergiePGainAllowance(2), 0.7L);
    EXPECT_EQ(MinergiePGainAllowance(3), 0.9L);
    EXPECT_EQ(MinergiePGainAllowance(12), 0);
    EXPECT_EQ(MinergiePInertiaCorrection(0), -3);
    // Each bound belongs to the lower step: 50 still costs 3 K, 100 costs 2 K and 200 costs 1 K.
    EXPECT_EQ(MinergiePInertiaCorrection(50), -3);
    EXPECT_EQ(MinergiePInertiaCorrection(50.01L), -2);
    EXPECT_EQ(MinergiePInertiaCorrection(100), -2);
    EXPECT_EQ(MinergiePInertiaCorrection(200), -1);
    EXPECT_EQ(MinergiePInertiaCorrection(200.1L), 0);
}

class MinergiePPower : public BalanceFixture {
protected:
    // Category 1, HT 40 W/K, c_air 0.33 Wh/(m³K), 100 m², Capa_Th 0 (τ 0: −3 K), 20 °C,
    // station Te_min −8 °C, η 0.5. H = 40 + 0.33 × 0.27 × 100 = 48.91 W/K.
    TMinergiePInputs Inputs() const {
        // Weather is left unset, which makes both cases fall back on the station; a test that
        // needs design weather fills it in.
        TMinergiePInputs in;
        in.Category = 1;
        in.Transmission = 40;
        in.AirHeatCapacity = 0.33L;
        in.GrossFloorArea = 100;
        in.EnergyReferenceArea = 100;
        in.RoomTemperature = 20;
        in.Station = station;
        in.Utilisation = 0.5L;
        return in;
    }
};

TEST_F(MinergiePPower, WithoutDesignWeatherBothCasesTakeTheStation) {
    station->Te_min = -8;
    // θd = −8 − 3 = −11; p = 31 × 48.91 / 100 − 0.7 = 14.4621 W/m² in both cases.
    EXPECT_NEAR(D(MinergiePHeatingPower(Inputs(), {})), 14.4621, 1e-12);
}

TEST_F(MinergiePPower, SolarGainsOfACaseCountWhenOneOfItsIrradiancesIsPositive) {
    station->Te_min = -8;
    auto &zone = Zone();
    auto &wall = Wall(zone, "Façade", 0, 40);
    AddWindow(wall, "Fenêtre").DesignGainFactor = 0.1L;
    Put<TWinCollDouble>(eltElemItemWinColl, wall, "Capteur").DesignGainFactor = 0.05L;
    TMinergiePInputs in = Inputs();
    // Six values per case: the temperature, then five irradiances. The first group is all zero, so
    // case A falls back on −8 °C from the station. In case B the window gives 0.1 × 150 = 15 W and
    // the collector 0.05 × 150 = 7.5 W.
    in.Weather = {0, 0, 0, 0, 0, 0, -12, 100, 0, 0, 0, 50};
    // Case B: θd = −12 − 3 = −15; irradiances sum 150: 15 W + 7.5 W = 22.5 W → S = 0.225 W/m²
    // p_B = 35 × 0.4891 − 0.7 − 0.5 × 0.225 = 16.306; p_A = 14.4621 (no irradiance)
    EXPECT_NEAR(D(MinergiePHeatingPower(in, Collect(zone))), 16.306, 1e-12);
}

TEST_F(MinergiePPower, MissingStationIsAnErrorOnlyWhenACaseNeedsIt) {
    TMinergiePInputs in = Inputs();
    in.Station = nullptr;
    // Without design weather both cases ask for the station, and its absence is reported by an
    // exception instead of a power based on a default.
    EXPECT_THROW(MinergiePHeatingPower(in, {}), Error);
    // Both cases now bring their own −8 °C, so the null station is not needed and the result
    // equals that of the first test.
    in.Weather = {-8, 0, 0, 0, 0, 0, -8, 0, 0, 0, 0, 0};
    EXPECT_NEAR(D(MinergiePHeatingPower(in, {})), 14.4621, 1e-12);
    // No reference area gives a power of 0 instead of a division by zero.
    in.EnergyReferenceArea = 0;
    EXPECT_EQ(MinergiePHeatingPower(in, {}), 0);
}

// ---- Italian rules -----------------------------------------------------------------------------

std::chrono::sys_days Day(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return sys_days{year{y} / month{m} / day{d}};
}

TEST(ItalianLimits, EPiAndCdTables) {
    // Zone A, residential, S/V 0.55: halfway between 10 and 45 = 27.5 kWh/m².
    EXPECT_NEAR(D(ItalianEPiTable(0, 500, true, 0.55L)), 27.5, 1e-12);
    // Zone D, S/V ≤ 0.2: 25 at 1401 degree days, 40 at 2100.
    EXPECT_NEAR(D(ItalianEPiTable(3, 2100, true, 0.1L)), 40, 1e-12);
    // S/V 0.1 and 0.2 share the lowest row; between 0.2 and 0.9 the limit is interpolated.
    EXPECT_NEAR(D(ItalianEPiTable(3, 1401, true, 0.2L)), 25, 1e-12);
    // Zone B with degree days −1 (not a number): the line 10 → 15 over 601..900 extended:
    // 10 + (−1 − 601) / 299 × 5 = −0.066890
    EXPECT_NEAR(D(ItalianEPiTable(1, -1, true, 0)), 10 - 602.0 / 299 * 5, 1e-12);
    EXPECT_NEAR(D(ItalianEPiTable(5, -1, false, 1)), 36, 1e-12);
    EXPECT_NEAR(D(ItalianCdTable(0, 0, 0.1L)), 0.44, 1e-12);
    // 0.55 lies halfway between 0.2 and 0.9, so 0.74 is the mean of 0.44 and 1.04.
    EXPECT_NEAR(D(ItalianCdTable(0, 0, 0.55L)), 0.74, 1e-12);
    EXPECT_EQ(ItalianShapeFactor(50, 0), 0);
    EXPECT_EQ(ItalianClimateZone("a", false), 5);
    EXPECT_EQ(ItalianClimateZone("", true), 0);
    EXPECT_EQ(ItalianClimateZone("D", true), 3);
    EXPECT_EQ(ItalianDegreeDays("2100"), 2100);
    // Text that is not a number becomes −1, the value that the zone B case above passes to the
    // table.
    EXPECT_EQ(ItalianDegreeDays("n/d"), -1);
}

TEST(ItalianLimits, EfficienciesHotWaterAndClasses) {
    // (75 + 3 × log10 100) / 100 = 0.81, the same form as at 30 % load below.
    EXPECT_NEAR(D(ItalianGeneratorEfficiency(100)), 0.81, 1e-12);
    // Zero power has no logarithm and returns 1 here, while ItalianMinGeneratorEfficiency returns
    // 0; the two fallbacks are not interchangeable.
    EXPECT_EQ(ItalianGeneratorEfficiency(0), 1);
    // 30 % of 1000 kW: (75 + 3 log10 300) / 100
    EXPECT_NEAR(D(ItalianMinGeneratorEfficiency30(1000)), (75 + 3 * std::log10(300.0)) / 100,
                1e-12);
    EXPECT_EQ(ItalianMinGeneratorEfficiency(0), 0);
    EXPECT_NEAR(D(ItalianSystemEfficiency(0.9L, 0.95L, 0.9L, 0.95L)), 0.9 * 0.95 * 0.9 * 0.95,
                1e-12);
    // 0.9 × 0.8 = 0.72, and a fixed factor of 0.95 brings it to 0.684.
    EXPECT_NEAR(D(ItalianDHWEfficiency(0.9L, 0.8L)), 0.684, 1e-12);
    // 1000 kWh over 100 m² is 10 kWh/m², times 3.6 gives 36 MJ/m².
    EXPECT_NEAR(D(ItalianDHWRenewablePerArea(1000, 100)), 36, 1e-12);
    // The yearly loss is a step function of the storage volume, with 200 and 1500 still in the
    // lower step. The factor 0.036 is 3.6 MJ/kWh divided by 100 m².
    EXPECT_NEAR(D(ItalianDHWStorageLossPerArea(200, 100)), 525 * 0.036, 1e-12);
    EXPECT_NEAR(D(ItalianDHWStorageLossPerArea(201, 100)), 1050 * 0.036, 1e-12);
    EXPECT_NEAR(D(ItalianDHWStorageLossPerArea(1500, 100)), 1050 * 0.036, 1e-12);
    EXPECT_NEAR(D(ItalianDHWStorageLossPerArea(1501, 100)), 4380 * 0.036, 1e-12);
    EXPECT_EQ(ItalianDHWStorageLossPerArea(1501, 0), 0);
    EXPECT_EQ(ItalianClassName(1), "A3");
    EXPECT_EQ(ItalianClassName(2), "A2");
    EXPECT_EQ(ItalianClassName(3), "A1");
    // Numbers outside 1 to 3 have no name and give a dash.
    EXPECT_EQ(ItalianClassName(0), "-");
    EXPECT_EQ(ItalianClassName(4), "-");
}

class ItalianRules : public BalanceFixture {
protected:
    // Sets zone D and 2100 degree days for the tests that look the limit up through the station;
    // the overload that takes a zone index is given its zone directly.
    ItalianRules() {
        SetNorm(5);
        station->Region = "D";
        station->Situation = "2100";
    }
};

TEST_F(ItalianRules, WallLimitByTheDateOfTheRules) {
    auto &zone = Zone();
    auto &wall = Wall(zone, "Façade", 0, 10);
    // The date comes in as a function, so the outcome does not depend on the day the test runs.
    const TClock from2009 = [] { return Day(2010, 1, 1); };
    const TClock before = [] { return Day(2008, 12, 31); };
    wall.U = 0.40L;
    EXPECT_EQ(ItalianULimit(wall, from2009), -1); // equal to the limit complies
    // The result is the limit only when U exceeds it, and −1 otherwise, so a caller must not read
    // −1 as a limit.
    wall.U = 0.41L;
    EXPECT_EQ(ItalianULimit(wall, from2009), 0.40L);
    EXPECT_EQ(ItalianULimit(wall, before), -1); // 0.50 before 2009
    wall.U = 0.51L;
    EXPECT_EQ(ItalianULimit(wall, before), 0.50L);
    EXPECT_TRUE(ItalianRulesBefore2009(before));
    // The first day of 2009 already falls under the newer limits.
    EXPECT_FALSE(ItalianRulesBefore2009([] { return Day(2009, 1, 1); }));
}

TEST_F(ItalianRules, WhichElementsHaveALimit) {
    auto &zone = Zone();
    auto &wall = Wall(zone, "Façade", 0, 10);
    auto &door = Put<TDoorDouble>(eltElemItemDoor, wall, "Porte");
    door.U = 9;
    auto &window = AddWindow(wall, "Fenêtre");
    window.U = 3;
    auto &wallPart = Put<TPartSurfDouble>(eltElemItemPartSurf, wall, "Allège");
    wallPart.U = 1;
    wallPart.Surface = 3;
    auto &outsideFloor = Put<TFloorDouble>(eltElemEnvFloor, zone, "Porche");
    outsideFloor.Code = 1;
    outsideFloor.U = 1;
    auto &groundFloor = Put<TFloorDouble>(eltElemEnvFloor, zone, "Dalle");
    groundFloor.Code = 2;
    groundFloor.U = 1;
    auto &floorPart = Put<TPartSurfDouble>(eltElemItemPartSurf, groundFloor, "Trappe");
    floorPart.U = 1;
    floorPart.Surface = 2;
    auto &roof = Put<TRoofDouble>(eltElemEnvRoof, zone, "Toit");
    roof.U = 1;

    // Zone D from 2009: walls 0.40, floors 0.41, roofs 0.35, windows 2.8.
    constexpr int d = 3;
    // The U-values are set well above the tabled limits, so −1 here means that this kind of
    // element has no limit, not that it complies.
    EXPECT_EQ(ItalianULimit(door, d, false), -1);
    EXPECT_EQ(ItalianULimit(window, d, false), 2.8L);
    EXPECT_EQ(ItalianULimit(wallPart, d, false), 0.40L);
    EXPECT_EQ(ItalianULimit(outsideFloor, d, false), -1); // adjacency code 1 is not listed
    EXPECT_EQ(ItalianULimit(groundFloor, d, false), 0.41L);
    // A part takes the limit of the element it sits in: 0.41 in a floor, 0.40 in a wall.
    EXPECT_EQ(ItalianULimit(floorPart, d, false), 0.41L);
    EXPECT_EQ(ItalianULimit(roof, d, false), 0.35L);
    EXPECT_EQ(ItalianULimit(zone, d, false), -1);
}

TEST_F(ItalianRules, ZoneEPiLimitFromItsEnvelopeAndVolume) {
    // Zone A residential; S = 137.5 m² against outside air, V = 100 × 2.5 = 250 m³: S/V 0.55
    // → 27.5 kWh/m² = 99 MJ/m².
    station->Region = "A";
    auto &zone = Zone();
    zone.Set(TElemZoneHeated::DLGTypeBat, 1);
    AddEnvelope(zone, "Façade").Net = 137.5L;
    // Passed by reference to receive the envelope area S that went into S/V.
    long double area = 0;
    EXPECT_NEAR(D(ItalianEPiLimit(TCalcPass(zone), zone, area)), 99, 1e-12);
    EXPECT_NEAR(D(area), 137.5, 1e-12);
    // Other uses take the second pair of rows: (2.5 + 11) / 2 × 3.6 = 24.3 MJ/m³.
    zone.Set(TElemZoneHeated::DLGTypeBat, 0);
    // The limit is now per m³ of volume instead of per m² of floor, so a comparison has to use the
    // matching demand.
    EXPECT_NEAR(D(ItalianEPiLimit(TCalcPass(zone), zone, area)), 24.3, 1e-12);
}

} // namespace
