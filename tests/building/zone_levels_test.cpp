/*
 * Checks the figures derived from the storeys of a heated zone, namely mean height, net area and
 * the records of the report table, and the Minergie requirement derived from a heating limit. The
 * storeys are two parallel lists, areas and heights, matched by index. Net areas depend on the
 * norm and the heat capacity, so those tests set both before they ask for a result. The
 * requirement is checked twice: as a plain function of its arguments, and through a zone that
 * takes them from its building.
 */
#include "zone_fixture.h"

#include "building/zone_levels.h"
#include "core/toolbox/mem_table.h"

using namespace calv;
using namespace calv::test;

namespace {

class ZoneLevels : public ZoneFixture {
protected:
    // The lists are stored as given, without matching their lengths, so a test can also set up a
    // zone with a missing height.
    TElemZoneHeated &Storeys(std::vector<long double> areas, std::vector<long double> heights) {
        auto &zone = AddHeated("Etages");
        zone.Set(TElemZoneHeated::ALevelsArea_B, areas);
        zone.Set(TElemZoneHeated::AlevelsHeight, heights);
        return zone;
    }
    // The report's storey table: the record number first, numbered by the table.
    static TMemTable LevelsTable() {
        // The fields have to carry the names under which FillLevelsTable and the checks below
        // address them.
        return TMemTable({MakeField("idSurfHei", FieldType::AutoInc),
                          MakeField("idHeatedZone", FieldType::Integer),
                          MakeField("Name", FieldType::String, 80),
                          MakeField("SRE0", FieldType::Float), MakeField("SRE", FieldType::Float),
                          MakeField("Volume_Brut", FieldType::Float),
                          MakeField("Height", FieldType::Float)});
    }
};

TEST_F(ZoneLevels, MeanHeightWeighsEachStoreyByItsArea) {
    struct Case {
        std::vector<long double> areas, heights;
        long double mean;
    } cases[] = {
        // (100 × 3 + 100 × 3 + 50 × 2.5) / 250 = 725 / 250
        {{100, 100, 50}, {3, 3, 2.5L}, 2.9L},
        // (20 × 2 + 60 × 4) / 80 = 280 / 80, not the plain mean 3
        {{20, 60}, {2, 4}, 3.5L},
        // no floor area: 0 rather than a division by zero
        {{0}, {2.5L}, 0},
        {{}, {}, 0},
        // a height list shorter than the areas counts the missing height as 0: 100 × 3 / 200
        {{100, 100}, {3}, 1.5L},
    };
    for (const auto &c : cases) {
        auto &zone = Storeys(c.areas, c.heights);
        EXPECT_NEAR(MeanStoreyHeight(zone), c.mean, 1e-15) << c.areas.size();
        // Takes the zone out of the building again, so that each case runs with a single zone.
        zone.Delete();
    }
}

// Only the Italian norm reduces the gross area, by a factor that falls as the heat capacity rises:
// 0.9 below 300, 0.85 from 300 to 600 with both ends included, and 0.8 above. For 100 m² that
// makes 90, 85 and 80. The values 299 and 601 pin down the two borders.
TEST_F(ZoneLevels, NetAreaOfAStoreyFollowsTheFamilyAndHeatCapacity) {
    auto &zone = Storeys({100, 40}, {3, 3});
    struct Case {
        int norm;
        long double capa, first, second;
    } cases[] = {
        {0, 900, 100, 40}, // SIA: the gross area
        {4, 900, 100, 40}, // CEN
        {6, 900, 100, 40}, // UK SBEM
        {5, 600, 85, 34},  // Italian, 600 included in 0.85
        {5, 300, 85, 34},  // and 300
        {5, 601, 80, 32},  // above 600: 0.8
        {5, 299, 90, 36},  // below 300: 0.9
    };
    for (const auto &c : cases) {
        SetNorm(c.norm);
        zone.Set(TElemZone::Capa_Th, c.capa);
        EXPECT_NEAR(LevelNetArea(zone, 0), c.first, 1e-13) << c.norm << " " << c.capa;
        EXPECT_NEAR(LevelNetArea(zone, 1), c.second, 1e-13) << c.norm << " " << c.capa;
        // An index past the end gives 0, not an exception.
        EXPECT_EQ(LevelNetArea(zone, 2), 0) << "past the last storey";
    }
}

TEST_F(ZoneLevels, StoreyTableHasOneRecordPerStoreyInOrder) {
    SetNorm(5);
    auto &zone = Storeys({120, 80}, {3, 2.5L});
    zone.Set(TElemZone::Capa_Th, 600.0L);
    TMemTable table = LevelsTable();
    // A record of another zone is there already. Its empty first value lets the table number it 1,
    // so the new records must follow it as 2 and 3 and leave it in place.
    table.AppendValues({std::monostate{}, std::int64_t{1}, std::string("Autre")});
    FillLevelsTable(zone, table, 4);
    ASSERT_EQ(table.RowCount(), 3u);
    struct Row {
        long double sre0, sre, volume, height;
    } rows[] = {
        {120, 102, 360, 3},  // SRE 0.85 × 120, volume 3 × 120
        {80, 68, 200, 2.5L}, // 0.85 × 80, 2.5 × 80
    };
    for (std::size_t i = 0; i < 2; ++i) {
        // Row 0 is the earlier record, so storey i is in row i + 1 and its record number is one
        // higher still.
        const std::size_t r = i + 1;
        EXPECT_EQ(table.AsInteger(r, "idSurfHei"), static_cast<std::int64_t>(r + 1));
        EXPECT_EQ(table.AsInteger(r, "idHeatedZone"), 4);
        EXPECT_EQ(table.AsString(r, "Name"), "Etages");
        EXPECT_NEAR(table.AsFloat(r, "SRE0"), rows[i].sre0, 1e-12);
        EXPECT_NEAR(table.AsFloat(r, "SRE"), rows[i].sre, 1e-12);
        EXPECT_NEAR(table.AsFloat(r, "Volume_Brut"), rows[i].volume, 1e-12);
        EXPECT_NEAR(table.AsFloat(r, "Height"), rows[i].height, 1e-12);
    }
}

// No storeys means no record at all, not a record of zeros.
TEST_F(ZoneLevels, ZoneWithoutStoreysAddsNoRecord) {
    auto &zone = Storeys({}, {});
    TMemTable table = LevelsTable();
    FillLevelsTable(zone, table, 1);
    EXPECT_TRUE(table.Empty());
}

// Norm 2 takes 0.6 of the limit. Norm 3 takes a factor by category and then at least 54, but only
// for a known kind of works: without one the result is 0 and not the floor. Transformation and
// change of use divide by 1.4, which takes the renovation supplement out of the limit again. An
// age before 1990 affects these two alone: norm 2 then asks for nothing except in category 12, and
// norm 3 leaves out the division.
TEST(MinergieRequirement, ByNormWorksAndCategory) {
    struct Case {
        int norm, catTrv;
        bool before1990;
        int category;
        long double limit, expected;
        const char *why;
    } cases[] = {
        {2, 1, false, 1, 200, 120, "new: 0.6 × 200"},
        {2, 3, true, 1, 200, 120, "extension ignores the age"},
        {2, 2, false, 1, 140, 60, "transformation: 0.6 × 140 / 1.4"},
        {2, 4, false, 3, 140, 60, "change of use"},
        {2, 2, true, 1, 200, 0, "transformation before 1990"},
        {2, 2, true, 12, 140, 60, "before 1990, category 12 keeps 0.6 × 140 / 1.4"},
        {2, 0, false, 1, 200, 0, "no kind of works"},
        {3, 1, false, 1, 150, 54, "P new, category 1: 0.3 × 150 = 45 raised to 54"},
        {3, 1, false, 2, 200, 80, "P new, category 2: 0.4 × 200"},
        {3, 2, false, 2, 280, 80, "P transformation: 0.4 × 280 / 1.4"},
        {3, 4, true, 2, 280, 112, "P before 1990: 0.4 × 280, no division"},
        {3, 1, false, 9, 1000, 54, "P category 9 has factor 0: the floor alone"},
        {3, 1, false, 12, 1000, 54, "P category 12 likewise"},
        {3, 5, false, 2, 200, 0, "P with no kind of works"},
        {0, 1, false, 1, 200, 0, "proof"},
        {6, 1, false, 1, 200, 0, "UK"},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(MinergieRequirement(c.norm, c.catTrv, c.before1990, c.category, c.limit),
                    c.expected, 1e-13)
            << c.why;
}

// The category comes from the zone itself, while norm, works and age come from the building above
// it. Each change there must show in the next call without touching the zone.
TEST_F(ZoneLevels, RequirementTakesTheNormAndWorksOfTheZonesBuilding) {
    auto &zone = Storeys({100}, {3});
    zone.Set(TElemZoneHeated::Cat_Building, 1);
    SetNorm(2);
    SetBuilding("Cat_Trv", "2");
    SetBuilding("Before1990", "1");
    EXPECT_EQ(MinergieRequirement(zone, 200), 0);
    SetBuilding("Before1990", "0");
    // 0.6 × 210 / 1.4
    EXPECT_NEAR(MinergieRequirement(zone, 210), 90, 1e-13);
    // The age flag is still 0 from above. A limit of 200 is chosen so that 0.3 × 200 = 60 lies
    // over the floor of 54, which would otherwise hide the factor.
    SetNorm(3);
    SetBuilding("Cat_Trv", "1");
    // 0.3 × 200
    EXPECT_NEAR(MinergieRequirement(zone, 200), 60, 1e-13);
}

} // namespace
