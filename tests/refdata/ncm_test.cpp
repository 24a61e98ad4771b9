/*
 * Checks the fixed NCM reference tables, the lookups over them and the option lists built from
 * them. The first tests pin row counts, identifier format and single values. The later ones lean
 * on the row index as the common key: an identifier resolves to an index, a building type and an
 * activity index select a rule cell, and a list entry carries the index as its code. Activity
 * numbers are followed both ways, from pair to number and back. Lists are compared by text and
 * code together, so a filter that renumbered its entries would fail.
 */
#include "refdata/ncm.h"

#include "core/toolbox/error.h"

#include <gtest/gtest.h>

#include <set>

using namespace calv;

namespace {

// Walked by the uniqueness and the round-trip tests. A new table is not picked up by itself: until
// it is added here both tests pass over its identifiers, and the total of 244 has to grow by its
// row count.
constexpr NCMTable kIdTables[] = {
    NCMTable::Compliance,     NCMTable::Weather,      NCMTable::BRStage,
    NCMTable::BRS6BType,      NCMTable::BldType,      NCMTable::Activity,
    NCMTable::Fuel,           NCMTable::AHULeakage,   NCMTable::CENLeakage,
    NCMTable::HeatRecovery,   NCMTable::LampType,     NCMTable::LightOccSensT,
    NCMTable::VentMechExhNCM, NCMTable::TypeDoor,     NCMTable::ElecPowerFactor,
    NCMTable::WindTerrain,    NCMTable::WindShadSys,  NCMTable::PVType,
    NCMTable::DHWGenerator,   NCMTable::HeatSource,   NCMTable::ECA,
    NCMTable::ChillerType,    NCMTable::ChillerPower, NCMTable::HVACType,
};

// Accepts 36 characters without braces and with upper-case digits only. A lower-case identifier
// fails here even though the lookup would find it, since this checks the stored form.
bool IsStoredIdentifier(std::string_view id) {
    if (id.size() != 36)
        return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        // Digit groups of 8, 4, 4, 4 and 12 put the first dash at 8, the next at 8 + 1 + 4 = 13,
        // then 18 and 23.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = id[i];
        // Tests both directions: a dash position must hold a dash, and another position must not.
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// Changes A to Z only, so the result does not depend on the locale; dashes and digits pass
// through.
std::string Lower(std::string_view text) {
    std::string s(text);
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

// Names and identifiers must have the same length, because one row index serves both.
TEST(NCMTables, SizesAsListed) {
    const std::pair<NCMTable, std::size_t> sizes[] = {
        {NCMTable::Compliance, 4},     {NCMTable::Weather, 15},     {NCMTable::BRStage, 2},
        {NCMTable::BRS6BType, 3},      {NCMTable::BldType, 29},     {NCMTable::Activity, 67},
        {NCMTable::Fuel, 12},          {NCMTable::AHULeakage, 4},   {NCMTable::CENLeakage, 5},
        {NCMTable::HeatRecovery, 5},   {NCMTable::LampType, 10},    {NCMTable::LightOccSensT, 6},
        {NCMTable::VentMechExhNCM, 2}, {NCMTable::TypeDoor, 3},     {NCMTable::ElecPowerFactor, 3},
        {NCMTable::WindTerrain, 4},    {NCMTable::WindShadSys, 3},  {NCMTable::PVType, 4},
        {NCMTable::DHWGenerator, 6},   {NCMTable::HeatSource, 14},  {NCMTable::ECA, 9},
        {NCMTable::ChillerType, 4},    {NCMTable::ChillerPower, 5}, {NCMTable::HVACType, 25},
    };
    for (const auto &[table, size] : sizes) {
        EXPECT_EQ(NCMTableIds(table).size(), size) << static_cast<int>(table);
        EXPECT_EQ(NCMTableNames(table).size(), size) << static_cast<int>(table);
    }
}

// Distinct identifiers across all tables are what lets a foreign identifier read as not found.
TEST(NCMTables, IdentifiersAreUpperCaseGuidsUniqueAcrossTables) {
    std::set<std::string_view> seen;
    for (NCMTable table : kIdTables)
        for (std::string_view id : NCMTableIds(table)) {
            EXPECT_TRUE(IsStoredIdentifier(id)) << id;
            // The second member is false when the set already held the identifier, so the message
            // names the repeated one.
            EXPECT_TRUE(seen.insert(id).second) << "duplicate " << id;
        }
    // 244 is the sum of the sizes in SizesAsListed. A lower count means a duplicate or a missing
    // row.
    EXPECT_EQ(seen.size(), 244u);
}

// Several of these are last rows, such as 28 of 29 building types and 66 of 67 activities, so a
// row inserted or dropped earlier in the table shows up as a shifted value.
TEST(NCMTables, SpotValues) {
    EXPECT_EQ(SBEMComplianceIds[3], "86FA0943-9589-45FE-8726-A20FADB86013");
    EXPECT_EQ(SBEMBldTypeNames[28], "WORKSHOPS/MAINTENANCE DEPOT");
    EXPECT_EQ(SBEMBldTypeIds[14], "B034EAC3-C774-48DD-86E4-2DFEF8D2B7B2");
    EXPECT_EQ(SBEMActivityNames[54], "Storage area - cold room (<0degC)");
    EXPECT_EQ(SBEMActivityIds[66], "FC846852-90D9-47EE-8F98-EF907D69DB59");
    EXPECT_EQ(SBEMFuelNames[11], "Dual fuel appliances (mineral + wood)");
    EXPECT_EQ(SBEMLampTypeCodes[4][1], "I-T05-F-T-H");
    EXPECT_EQ(SBEMLampTypeCodes[9][0], "GLS");
    EXPECT_EQ(SBEMLightControlCodes[2], "BOTH");
    EXPECT_EQ(SBEMLightControlDescriptions[2],
              "Lighting is controlled by both manual swithing and photoelectric control");
    EXPECT_EQ(SBEMAdjacentConditionNames[3], "Conditioned adjoining space");
    EXPECT_EQ(SBEMECANames[0], "");
    EXPECT_EQ(SBEMECANames[8], "ECA list (uplift in 2006)");
    EXPECT_EQ(SBEMChillerPowerNames[4], "751 to 3.5MW");
    EXPECT_EQ(SBEMLightOccSensTNames[0], "MAN-ON-OFF+EXT");
    // The L suffix matters in this exact comparison: where long double is wider than double, 0.6
    // and 0.6L are different values.
    EXPECT_EQ(HeatRecoverySEFF[2], 0.6L);
    // The default leakage classes: 0.15 + 0.06.
    EXPECT_NEAR(static_cast<double>(AHULeakageValue[0] + CENLeakageValue[0]), 0.21, 1e-12);
    EXPECT_EQ(CENLeakageValue[2], 0.007L);
}

// Rows 4 and 12 share one code, so a weather code alone cannot tell Glasgow from Scotland; the row
// index can.
TEST(NCMTables, ScotlandIsWrittenWithTheGlasgowCode) {
    EXPECT_EQ(SBEMWeatherNames[12], "Scotland");
    EXPECT_EQ(SBEMWeatherCodes[12], "GLA");
    EXPECT_EQ(SBEMWeatherCodes[4], "GLA");
    EXPECT_EQ(SBEMWeatherNames[4], "Glasgow");
}

TEST(NCMLookup, IdentifierIsFoundWhateverItsCase) {
    const TextIndex upper =
        NCMIndexOfId(NCMTable::Activity, "5212892F-CCE8-42BA-BCCD-4CDEC5692249");
    EXPECT_EQ(upper.index, 12);
    EXPECT_FALSE(upper.notFound);
    const TextIndex lower =
        NCMIndexOfId(NCMTable::Activity, Lower("5212892F-CCE8-42BA-BCCD-4CDEC5692249"));
    EXPECT_EQ(lower.index, 12);
    EXPECT_FALSE(lower.notFound);
}

// Index 0 is also a valid row, so a caller has to read notFound before using the index.
TEST(NCMLookup, ForeignOrEmptyIdentifierGivesIndexZeroNotFound) {
    // A fuel identifier looked up among the activities.
    const TextIndex foreign = NCMIndexOfId(NCMTable::Activity, SBEMFuelIds[3]);
    EXPECT_EQ(foreign.index, 0);
    EXPECT_TRUE(foreign.notFound);
    const TextIndex empty = NCMIndexOfId(NCMTable::HVACType, "");
    EXPECT_EQ(empty.index, 0);
    EXPECT_TRUE(empty.notFound);
}

TEST(NCMLookup, IdentifierAtIndexRoundTripsAndRefusesOutOfRange) {
    for (NCMTable table : kIdTables) {
        const int n = static_cast<int>(NCMTableIds(table).size());
        for (int i = 0; i < n; ++i) {
            const TextIndex back = NCMIndexOfId(table, NCMIdAt(table, i));
            EXPECT_EQ(back.index, i);
            EXPECT_FALSE(back.notFound);
        }
        // The row count is the first index past the end. A bad index throws, whereas an unknown
        // identifier is only flagged in the result.
        EXPECT_THROW(NCMIdAt(table, n), Error);
        EXPECT_THROW(NCMIdAt(table, -1), Error);
    }
}

TEST(NCMActivities, NumberGivesBuildingTypeAndActivity) {
    struct Case {
        int number;
        NCMActivityPos expected;
    };
    const Case cases[] = {
        {1, {19, 5}},    // "RETAIL", "Cellular office"
        {526, {4, 12}},  // "DWELLING", "Common circulation areas"
        {529, {12, 25}}, // last used number: "High density IT work space"
        {296, {7, 36}},  // "HOSPITAL", "Operating theatre"
        {16, {-1, -1}},  // a gap in the numbering
        {0, {-1, -1}},   {530, {-1, -1}},
        {-1, {-1, -1}}, // must not match the -1 of activities not allowed
    };
    for (const Case &c : cases)
        EXPECT_EQ(NCMActivityTypes(c.number), c.expected) << c.number;
}

// 483 pairs over 1..529 leave 46 numbers unused; each used number maps back to its own pair.
TEST(NCMActivities, RulesAreConsistent) {
    int pairs = 0;
    std::set<int> numbers;
    for (int t = 0; t < 29; ++t) {
        const SBEMActivityRule &rule = SBEMActivityRules[static_cast<std::size_t>(t)];
        // Starts above the highest number, 529, so the first allowed activity replaces it.
        int lowest = 1000;
        int lowestActivity = -1;
        for (int a = 0; a < 67; ++a) {
            const int number = rule.number[static_cast<std::size_t>(a)];
            // The two arrays must agree: a category other than 0 exactly where there is a number,
            // and 0 where the number is -1.
            EXPECT_EQ(rule.category[static_cast<std::size_t>(a)] != 0, number != -1) << t << a;
            if (number == -1)
                continue;
            ++pairs;
            numbers.insert(number);
            EXPECT_EQ(NCMActivityTypes(number), (NCMActivityPos{t, a}));
            if (number < lowest) {
                lowest = number;
                lowestActivity = a;
            }
        }
        // The default is the activity with the lowest number, not the lowest index. For the
        // laundrette 379 is the smallest of 379, 390 and 391, which gives activity 52.
        EXPECT_EQ(rule.defaultActivity, lowestActivity) << t;
    }
    EXPECT_EQ(pairs, 483);
    // As many distinct numbers as pairs means no number is used twice.
    EXPECT_EQ(numbers.size(), 483u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 529);
    EXPECT_EQ(529 - static_cast<int>(numbers.size()), 46);
}

TEST(NCMActivities, SpotRules) {
    EXPECT_EQ(NCMActivityNumber(0, 5), 87);    // airport, cellular office
    EXPECT_EQ(NCMActivityNumber(7, 42), 520);  // hospital, post mortem facility
    EXPECT_EQ(NCMActivityNumber(10, 32), 390); // laundrette, laundry
    EXPECT_EQ(NCMActivityNumber(4, 5), -1);
    // Building types end at 28 and activities at 66; one past either end gives -1, the same answer
    // as a pair that is not allowed.
    EXPECT_EQ(NCMActivityNumber(29, 5), -1);
    EXPECT_EQ(NCMActivityNumber(0, 67), -1);
    EXPECT_EQ(SBEMActivityRules[7].defaultActivity, 34);  // hospital: "Offices"
    EXPECT_EQ(SBEMActivityRules[10].defaultActivity, 52); // laundrette: "Storage area"
    EXPECT_EQ(SBEMActivityRules[7].category[28], 2);      // hospital, industrial process area
}

TEST(NCMActivities, DwellingOffersOnlyCommonCirculation) {
    const NCMOptionList expected = {{"Common circulation areas", 12}};
    EXPECT_EQ(FillActivityList(4), expected);
    EXPECT_EQ(SBEMActivityRules[4].defaultActivity, 12);
}

// The default, activity 52, comes last in this list, so the first entry cannot stand in for the
// rule's defaultActivity.
TEST(NCMActivities, ListFollowsActivityOrderNotNumberOrder) {
    // Laundrette: numbers 379 = 52, 390 = 32, 391 = 5.
    const NCMOptionList expected = {{"Cellular office", 5}, {"Laundry", 32}, {"Storage area", 52}};
    EXPECT_EQ(FillActivityList(10), expected);
    EXPECT_TRUE(FillActivityList(29).empty());
    EXPECT_TRUE(FillActivityList(-1).empty());
}

TEST(NCMActivities, LightingFlagsFollowTheCategory) {
    // Industrial process building: industrial process area (category 1) and warehouse storage
    // (category 1) take the "I-" lamp codes; a cellular office (category 7) does not.
    EXPECT_EQ(NCMActivityFlags(9, 28), 53);
    EXPECT_TRUE(NCMActivityFlags(9, 64) & lfSecondLampColumn);
    EXPECT_FALSE(NCMActivityFlags(9, 5) & lfSecondLampColumn);
    // Hospital operating theatre (category 4, flags 26): HEPA offered, ballast case offered.
    EXPECT_EQ(NCMActivityFlags(7, 36), 26);
    EXPECT_TRUE(NCMActivityFlags(7, 36) & lfHEPAFilter);
    // This flag is a negative one: clear means the ballast case is offered.
    EXPECT_FALSE(NCMActivityFlags(7, 36) & lfNoBallastEfficiency);
    // Not allowed, or outside the tables: category 0.
    EXPECT_EQ(NCMActivityFlags(4, 0), 0);
    EXPECT_EQ(NCMActivityFlags(-1, 0), 0);
}

// Codes stay the row indices of the full table: the shorter list starts at code 1, so a position
// in it is not a lamp type.
TEST(NCMLampTypes, SecondColumnLeavesOutCompactFluorescentAndTungsten) {
    const NCMOptionList second = FillLampTypeList(1);
    ASSERT_EQ(second.size(), 8u);
    EXPECT_EQ(second.front(), (NCMOption{"High pressure mercury", 1}));
    for (const NCMOption &o : second) {
        EXPECT_NE(o.text, "Compact fluorescent");
        EXPECT_NE(o.text, "Tungsten lamp");
    }
    const NCMOptionList first = FillLampTypeList(0);
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first.back(), (NCMOption{"Tungsten lamp", 9}));
    EXPECT_TRUE(FillLampTypeList(2).empty());
}

TEST(NCMCompliance, ScottishDocumentOffersOnlyScotland) {
    const NCMOptionList expected = {{"Scotland", 12}};
    EXPECT_EQ(FillWeatherLocationList(1), expected);
    EXPECT_FALSE(InNCMSet(SBEMComplianceRules[1].weathers, 6)); // "London" is not allowed
    EXPECT_EQ(SBEMComplianceRules[1].defaultWeather, 12);
}

TEST(NCMCompliance, WeatherAndStageListsPerDocument) {
    const NCMOptionList england = FillWeatherLocationList(0);
    ASSERT_EQ(england.size(), 14u);
    for (const NCMOption &o : england)
        EXPECT_NE(o.code, 12);
    // With row 12 left out, position 12 holds code 13. A selection must be stored by code, not by
    // position.
    EXPECT_EQ(england[12], (NCMOption{"Southampton", 13}));
    EXPECT_EQ(FillWeatherLocationList(2), (NCMOptionList{{"Belfast", 0}}));
    EXPECT_EQ(FillWeatherLocationList(3).size(), 15u);

    const NCMOptionList bothStages = {{"As designed", 0}, {"As built", 1}};
    EXPECT_EQ(FillBuildingStageList(0), bothStages);
    EXPECT_EQ(FillBuildingStageList(3), (NCMOptionList{{"As built", 1}}));
    // The default stage has to be one the document offers; here stage 0 is not in the list.
    EXPECT_EQ(SBEMComplianceRules[3].defaultStage, 1);

    EXPECT_TRUE(FillWeatherLocationList(4).empty());
    EXPECT_TRUE(FillBuildingStageList(-1).empty());
}

TEST(NCMFillRoutines, EveryEntryInOrderWithItsIndex) {
    const NCMOptionList timeSwitches = {{"SWITCHING", 0}, {"DIMMING", 1}, {"NONE", 2}};
    EXPECT_EQ(FillNCMDaylightControlList(), timeSwitches);
    const NCMOptionList power = {{"<0.9", 0}, {"0.9 to 0.95", 1}, {">0.95", 2}};
    EXPECT_EQ(FillNCMPowerFactorList(), power);

    struct Case {
        NCMOptionList list;
        std::size_t size;
        std::string_view last;
    };
    const Case cases[] = {
        {FillNCMComplianceList(), 4, "EPBD Asset Rating"},
        {FillNCMS6BuildingTypeList(), 3, "Extensions to the insulation envelope"},
        {FillNCMBuildingTypeList(), 29, "WORKSHOPS/MAINTENANCE DEPOT"},
        {FillNCMAHULeakageList(), 4, "Class Worse than A"},
        {FillNCMCENLeakageList(), 5, "Class Worse than L3"},
        {FillNCMDoorTypeList(), 3, "High Usage Entrance Doors"},
        {FillNCMHeatRecoveryList(), 5, "Run around coil"},
        {FillNCMTerrainList(), 4, "Urban with average building height > 15m"},
        {FillNCMSolarProtectionList(), 3, "All other cases"},
        {FillNCMOccupancyControlList(), 6, "NONE"},
        {FillNCMPVTypeList(), 4, "Other thin films"},
        {FillNCMExtractSystemList(), 2, "Extract system serving a single room"},
    };
    for (const Case &c : cases) {
        // Stops the test before back() is called on a list that might be empty.
        ASSERT_EQ(c.list.size(), c.size) << c.last;
        EXPECT_EQ(c.list.back().text, c.last);
        // These lists are unfiltered, so position and code coincide, unlike the weather and lamp
        // lists.
        for (std::size_t i = 0; i < c.list.size(); ++i)
            EXPECT_EQ(c.list[i].code, static_cast<int>(i));
    }
}

TEST(NCMSets, MembershipStaysWithinTheSetWidth) {
    const std::uint16_t set = NCMSet16({0, 3, 15});
    EXPECT_TRUE(InNCMSet(set, 0));
    EXPECT_TRUE(InNCMSet(set, 15));
    EXPECT_FALSE(InNCMSet(set, 1));
    EXPECT_FALSE(InNCMSet(set, -1));
    // Even with all bits set, 16 is no member: a 16-bit set ends at 15, as an 8-bit one ends at 7.
    EXPECT_FALSE(InNCMSet(0xFFFFFFFFu, 16));
    EXPECT_FALSE(InNCMSet(NCMSet8({0, 7}), 8));
}
