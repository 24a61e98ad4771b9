/*
 * Checks a heated zone's hot-water demand in MJ/m², by month and over the building's period. Each
 * test starts from the zone that Zone() prepares and then changes its inputs. Demand comes from
 * litres and temperatures, or from a table by building category once a standard values mode is
 * set. The period is stored on the building, so SetPeriod comes before HotWaterDemandPeriod.
 */
#include "zone_fixture.h"

using namespace calv;
using namespace calv::test;

namespace {

class HotWater : public ZoneFixture {
protected:
    // AE 150 m², 200 l/day heated from 15 to 55 °C.
    TElemZoneHeated &Zone() {
        auto &zone = AddHeated();
        zone.Set(TElemZoneHeated::ALevelsArea_B, {150});
        zone.Set(TElemZoneHeated::AlevelsHeight, {2.5L});
        zone.Set(TElemZoneHeated::Water_Needs, 200);
        return zone;
    }
    void SetPeriod(int first, int last) {
        SetNorm(0); // the comparison takes the building's own period
        Bld().Set(TElemBuilding::period_First_Month, first);
        Bld().Set(TElemBuilding::period_Last_Month, last);
    }
};

TEST_F(HotWater, ProjectValuePerMonthAndYear) {
    auto &zone = Zone();
    // 200 × 4.18 / 1000 × 40 = 33.44 MJ/day; January 33.44 × 31 / 150 = 6.911 MJ/m²;
    // the year 33.44 × 365 / 150 = 81.37 MJ/m².
    EXPECT_NEAR(zone.HotWaterDemand(1), 33.44L * 31 / 150, 1e-12);
    // 5e-4 is half of the last digit of the hand-worked 6.911; the check above holds the formula
    // itself to rounding error.
    EXPECT_NEAR(zone.HotWaterDemand(1), 6.911L, 5e-4);
    SetPeriod(1, 12);
    EXPECT_NEAR(zone.HotWaterDemandPeriod(), 33.44L * 365 / 150, 1e-12);
    EXPECT_NEAR(zone.HotWaterDemandPeriod(), 81.37L, 5e-3);
}

TEST_F(HotWater, StandardModesTakeTheCategoryTable) {
    auto &zone = Zone();
    zone.SetStandardValuesMode(1);
    // Category 1: 75 × 31 / 365 = 6.370 MJ/m², whatever the litres and the area.
    EXPECT_NEAR(zone.HotWaterDemand(1), 75.0L * 31 / 365, 1e-15);
    EXPECT_NEAR(zone.HotWaterDemand(1), 6.370L, 5e-4);
    // Either zero would give 0 in the project-value mode, so an unchanged result shows that the
    // table mode reads neither.
    zone.Set(TElemZoneHeated::Water_Needs, 0);
    zone.Set(TElemZoneHeated::ALevelsArea_B, {0});
    EXPECT_NEAR(zone.HotWaterDemand(1), 75.0L * 31 / 365, 1e-15);
    // A whole year gives the table value: the days add up to 365.
    zone.Set(TElemZoneHeated::Cat_Building, 6);
    zone.SetStandardValuesMode(3);
    SetPeriod(1, 12);
    EXPECT_NEAR(zone.HotWaterDemandPeriod(), 200, 1e-12);
}

TEST_F(HotWater, PeriodOverTheNewYear) {
    auto &zone = Zone();
    zone.SetStandardValuesMode(1);
    // October to April: 31 + 30 + 31 + 31 + 28 + 31 + 30 = 212 days; 75 × 212 / 365 = 43.56.
    SetPeriod(10, 4);
    EXPECT_NEAR(zone.HotWaterDemandPeriod(), 75.0L * 212 / 365, 1e-12);
    EXPECT_NEAR(zone.HotWaterDemandPeriod(), 43.56L, 5e-3);
    // Equal first and last months mean that single month, March with 31 days, not a whole turn of
    // the year.
    SetPeriod(3, 3);
    EXPECT_NEAR(zone.HotWaterDemandPeriod(), 75.0L * 31 / 365, 1e-15);
}

TEST_F(HotWater, NoAreaOrNoWaterGivesNothingAndColderHotWaterIsNegative) {
    auto &zone = Zone();
    zone.Set(TElemZoneHeated::Water_Needs, 0);
    EXPECT_EQ(zone.HotWaterDemand(1), 0);
    zone.Set(TElemZoneHeated::Water_Needs, 200);
    zone.Set(TElemZoneHeated::Temp_WW, 10);
    // 200 × 4.18 / 1000 × (10 − 15) × 30 / 150 = −0.836 MJ/m² in April.
    EXPECT_NEAR(zone.HotWaterDemand(4), -0.836L, 1e-12);
    // The demand was negative just before, so the exact 0 comes from the area check and not from a
    // division.
    zone.Set(TElemZoneHeated::ALevelsArea_B, {0});
    EXPECT_EQ(zone.HotWaterDemand(4), 0);
}

} // namespace
