/*
 * Checks where a heated zone takes its use values from: its own inputs by default, or the standard
 * tables once SetStandardValuesMode has picked a mode. Mode 1 reads set 1 of the tables, modes 2
 * and 3 read set 2, and the building category picks the entry within the set. The Calc getters are
 * the common way to these values, so each test sets up a zone and compares what they return, while
 * the last test reads the tables directly.
 */
#include "zone_fixture.h"

#include "building/standard_values.h"

using namespace calv;
using namespace calv::test;

namespace {

class StandardValues : public ZoneFixture {
protected:
    // The zone's own values differ from the table values expected below, 7 persons against 2 or 20
    // for example, so a getter that reads the wrong source fails.
    TElemZoneHeated &ZoneOf(long double area, int category) {
        auto &zone = AddHeated();
        zone.Set(TElemZoneHeated::ALevelsArea_B, {area});
        zone.Set(TElemZoneHeated::AlevelsHeight, {2.5L});
        zone.Set(TElemZoneHeated::Cat_Building, category);
        zone.Set(TElemZone::People, 7);
        zone.Set(TElemZone::Occ_People, 9);
        zone.Set(TElemZoneHeated::Heat_People, 85);
        zone.Set(TElemZone::El_Cons, 55);
        zone.Set(TElemZoneHeated::Fact_Elect, 0.6L);
        return zone;
    }
};

TEST_F(StandardValues, ProofModeTakesSetOneOfTheCategory) {
    // "habitat individuel", 120 m²: 120 / 60 = 2 persons, 12 h, 70 W each.
    auto &zone = ZoneOf(120, 2);
    zone.SetStandardValuesMode(1);
    // Persons are the area divided by the table's area per person, hence the tolerance; the other
    // values are compared exactly as they stand in the table.
    EXPECT_NEAR(zone.CalcPersons(), 2, 1e-15);
    EXPECT_EQ(zone.CalcOccupancyHours(), 12);
    EXPECT_EQ(zone.CalcHeatPerPerson(), 70);
    EXPECT_EQ(zone.CalcElectricity(), 80);
    EXPECT_EQ(zone.CalcElectricityFactor(), 0.7L);
    EXPECT_EQ(zone.CalcLimitBase(), 90);
    EXPECT_EQ(zone.CalcLimitIncrement(), 90);
    EXPECT_EQ(zone.CalcRenovationFactor(), 1.4L);
    EXPECT_EQ(zone.CalcTemperatureCorrection(), 0.04L);
    EXPECT_EQ(zone.CalcReferenceTemperature(), 8.5L);
}

TEST_F(StandardValues, MinergieModesTakeSetTwo) {
    // "restauration", 100 m²: 100 / 5 = 20 persons, 3 h, 100 W each.
    auto &zone = ZoneOf(100, 6);
    for (int mode : {2, 3}) {
        zone.SetStandardValuesMode(mode);
        EXPECT_NEAR(zone.CalcPersons(), 20, 1e-15);
        EXPECT_EQ(zone.CalcOccupancyHours(), 3);
        EXPECT_EQ(zone.CalcHeatPerPerson(), 100);
        EXPECT_EQ(zone.CalcElectricity(), 120);
        EXPECT_EQ(zone.CalcLimitBase(), 115);
    }
}

// SetStandardValuesMode is not called: own values are the state of a new zone. The category must
// make no difference, and the limit values are 0 since the zone has no inputs for them.
TEST_F(StandardValues, OwnModeTakesTheZonesInputsAndNoLimit) {
    for (int category : {1, 6, 12}) {
        auto &zone = ZoneOf(100, category);
        EXPECT_EQ(zone.CalcPersons(), 7);
        EXPECT_EQ(zone.CalcOccupancyHours(), 9);
        EXPECT_EQ(zone.CalcHeatPerPerson(), 85);
        EXPECT_EQ(zone.CalcElectricity(), 55);
        EXPECT_EQ(zone.CalcElectricityFactor(), 0.6L);
        EXPECT_EQ(zone.CalcLimitBase(), 0);
        EXPECT_EQ(zone.CalcLimitIncrement(), 0);
        EXPECT_EQ(zone.CalcRenovationFactor(), 0);
        EXPECT_EQ(zone.CalcTemperatureCorrection(), 0);
        EXPECT_EQ(zone.CalcReferenceTemperature(), 0);
    }
}

TEST_F(StandardValues, ThePersonsOfTheProjectDoNotCountInTheStandardModes) {
    auto &zone = ZoneOf(120, 2);
    for (int mode : {1, 2, 3}) {
        zone.SetStandardValuesMode(mode);
        // Set after the mode, to show that a later change of the input does not get through
        // either: the result stays 120 / 60.
        zone.Set(TElemZone::People, 50);
        EXPECT_NEAR(zone.CalcPersons(), 2, 1e-15);
    }
}

TEST_F(StandardValues, CategoryOutsideTheTablesHasNoStandardValues) {
    // Old files can give category 0: no values and no division by a zero area per person.
    auto &zone = ZoneOf(120, 0);
    zone.SetStandardValuesMode(1);
    EXPECT_EQ(zone.CalcPersons(), 0);
    EXPECT_EQ(zone.CalcHeatPerPerson(), 0);
    EXPECT_EQ(zone.HotWaterDemand(1), 0);
    // One past the last category, 12: the lookup answers 0 instead of reading beyond the table.
    EXPECT_EQ(StdRoomTemperature.At(1, 13), 0);
}

// Lookups take the set first and the category second. Set 0 stands for own values and stays empty.
TEST_F(StandardValues, TablesHoldTheSameValuesInBothSetsAndNoneInSetZero) {
    for (int category = 1; category <= 12; ++category) {
        EXPECT_EQ(StdRoomTemperature.At(1, category), StdRoomTemperature.At(2, category));
        EXPECT_EQ(StdRoomTemperature.At(0, category), 0);
        EXPECT_EQ(StdFirstMonth.At(1, category), 1);
        EXPECT_EQ(StdLastMonth.At(2, category), 12);
        EXPECT_EQ(StdAirChangeNight.At(1, category), StdAirChange.At(1, category));
    }
    EXPECT_EQ(StdRoomTemperature.At(1, 8), 22);
    EXPECT_EQ(StdRoomTemperature.At(1, 12), 28);
    // Exact comparison: where long double is wider than double, a table entry written as 1.2
    // without the suffix would differ from 1.2L.
    EXPECT_EQ(StdAirChange.At(1, 6), 1.2L);
    EXPECT_EQ(StdLimitIncrement.At(2, 12), 140);
}

} // namespace
