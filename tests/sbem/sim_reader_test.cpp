// The engine's result files read into the result tables: the sections found, the objects the
// building has, the cells kept, the numbers read, the building-wide figures and their absence,
// and files that are damaged or unreadable.
#include "sbem/sim_reader.h"

#include "sbem_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

const std::string Results = std::string(CALV_TEST_DATA_DIR) + "/sbem/results/";

class SimReader : public SBEMFixture {
protected:
    SimReader() {
        office = &AddZone("Office");
        dining = &AddZone("Salle à manger");
        vrf = &Add(eltElemSysHVAC, Bld(), "VRF");
    }
    // Fills every table from the results of the input file named.
    TSBEMResultTables Read(const std::string &inputFile) {
        TSBEMSimReader reader(Bld());
        reader.LoadResults(inputFile);
        TSBEMResultTables tables;
        reader.FillAll(tables);
        return tables;
    }
    static std::int64_t Ref(const TElement *e) { return static_cast<std::int64_t>(e->Serial()); }
    // The row of the table whose "Months" is the label, for the element.
    static std::size_t MonthRow(const TMemTable &t, const TElement *e, const std::string &label) {
        const auto row = t.Locate({"ElemRef", "Months"}, {Ref(e), label});
        EXPECT_TRUE(row.has_value()) << label;
        return row.value_or(0);
    }

    TElement *office = nullptr;
    TElement *dining = nullptr;
    TElement *vrf = nullptr;
};

TEST_F(SimReader, ZonesAreThoseTheBuildingHasInTheFilesOrder) {
    // "Ghost" has a section but no element; the dining room's title goes on after the words
    // the reader knows, and its name came in Windows-1252.
    const TSBEMResultTables t = Read(Results + "office.inp");
    ASSERT_EQ(t.kbmZoneList.RowCount(), 2u);
    EXPECT_EQ(t.kbmZoneList.AsString(0, "ZoneName"), "Office");
    EXPECT_EQ(t.kbmZoneList.AsInteger(0, "ElemRef"), Ref(office));
    EXPECT_EQ(t.kbmZoneList.AsString(1, "ZoneName"), "Salle à manger");
    EXPECT_EQ(t.kbmZoneList.AsInteger(1, "ElemRef"), Ref(dining));
    // 12 months of each zone; the ghost's 666 appears nowhere.
    EXPECT_EQ(t.kbmZoneHeatingLD_H.RowCount(), 24u);
    EXPECT_EQ(t.kbmSankeyHeating.RowCount(), 2u);
    for (const TMemTable *table : {&t.kbmZoneHeatingLD_H, &t.kbmSankeyHeating})
        for (std::size_t r = 0; r < table->RowCount(); ++r)
            EXPECT_NE(table->AsFloat(r, "Qi"), 666.0) << r;
    // Only the dining room has a cooling section.
    EXPECT_EQ(t.kbmZoneCoolingLD_C.RowCount(), 12u);
    EXPECT_EQ(t.kbmZoneCoolingLD_C.AsString(0, "ZoneName"), "Salle à manger");
}

TEST_F(SimReader, RowsKeepTheirFirstCellsAndShortOrUnreadableCellsAreZero) {
    const TSBEMResultTables t = Read(Results + "office.inp");
    const TMemTable &h = t.kbmZoneHeatingLD_H;
    struct Case {
        const char *Month;
        int Number;
        std::vector<double> Values; // Qi, Qsunt, Qsunnt, Qtr, Qvent, Qinf, Qgain, Qdem
    };
    const Case cases[] = {
        // "Jan, 1.5, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13": 11 cells kept; Qgain is column 8.
        {"Jan", 1, {1.5, 2, 3, 4, 5, 6, 8, 9}},
        // "Feb, 11, 12": the rest is empty.
        {"Feb", 2, {11, 12, 0, 0, 0, 0, 0, 0}},
        // "Apr, x, 1e2, , -4, 5": a word and an empty cell are 0.
        {"Apr", 4, {0, 100, 0, -4, 5, 0, 0, 0}},
        // "\tDec\t, 2, …": the label trimmed of its tabs; the blank line before September and
        // the dashes after February did not count as months.
        {"Dec", 12, {2, 2, 2, 2, 2, 2, 2, 2}},
    };
    const char *fields[] = {"Qi", "Qsunt", "Qsunnt", "Qtr", "Qvent", "Qinf", "Qgain", "Qdem"};
    for (const Case &c : cases) {
        const std::size_t row = MonthRow(h, office, c.Month);
        EXPECT_EQ(h.AsInteger(row, "iMonths"), c.Number) << c.Month;
        for (std::size_t f = 0; f < 8; ++f)
            EXPECT_EQ(h.AsFloat(row, fields[f]), c.Values[f]) << c.Month << " " << fields[f];
    }
    EXPECT_EQ(h.AsString(MonthRow(h, office, "Mar"), "ZoneName"), "Office");
}

TEST_F(SimReader, TheYearRowsCarryTheDiagramsCalculatedFields) {
    const TSBEMResultTables t = Read(Results + "office.inp");
    // Office: Qi 100, Qsunt 30, Qsunnt 20, Qtr 300, Qvent 80, Qdem 250.
    // Qsun = 30 + 20 = 50; qRejets = 50 + 100 + 250 − 300 − 80 = 20.
    const TMemTable &heat = t.kbmSankeyHeating;
    const auto officeRow = heat.Locate("ElemRef", Ref(office));
    ASSERT_TRUE(officeRow);
    EXPECT_EQ(heat.AsFloat(*officeRow, "Qsun"), 50.0);
    EXPECT_EQ(heat.AsFloat(*officeRow, "qRejets"), 20.0);
    EXPECT_EQ(heat.AsFloat(*officeRow, "Qinf"), 7.0);
    EXPECT_EQ(heat.AsFloat(*officeRow, "Qgain"), 150.0);
    // The dining room: 10 + 5 = 15; 15 + 40 + 90 − 60 − 20 = 65.
    const auto diningRow = heat.Locate("ElemRef", Ref(dining));
    ASSERT_TRUE(diningRow);
    EXPECT_EQ(heat.AsFloat(*diningRow, "qRejets"), 65.0);
    // Cooling, year "12, 24, 36, 48, 60, 72, 84, 96, 108, 120, 132": Qgain is column 4,
    // QLoss 9 and Qdem 11; Qsun = 24 + 36 = 60 and no qRejets.
    const TMemTable &cool = t.kbmSankeyCooling;
    ASSERT_EQ(cool.RowCount(), 1u);
    EXPECT_EQ(cool.AsFloat(0, "Qsun"), 60.0);
    EXPECT_TRUE(cool.IsNull(0, "qRejets"));
    EXPECT_EQ(cool.AsFloat(0, "Qgain"), 48.0);
    EXPECT_EQ(cool.AsFloat(0, "Qtr"), 60.0);
    EXPECT_EQ(cool.AsFloat(0, "Qloss"), 108.0);
    EXPECT_EQ(cool.AsFloat(0, "Qdem"), 132.0);
}

TEST_F(SimReader, TheSectionAfterAFullTableIsFoundAndReadOverSectionsAreNotUsed) {
    // The cooling table is followed by three lines of notes before the HVAC sections; the
    // demand section's 999 must not stand for the consumption.
    const TSBEMResultTables t = Read(Results + "office.inp");
    const TMemTable &e = t.kbmHVACEndUses;
    ASSERT_EQ(e.RowCount(), 12u);
    for (std::size_t m = 0; m < 12; ++m) {
        EXPECT_EQ(e.AsInteger(m, "iMonths"), static_cast<std::int64_t>(m));
        EXPECT_EQ(e.AsString(m, "HVACName"), "VRF");
        EXPECT_EQ(e.AsFloat(m, "Heating"), static_cast<double>(m + 1));
        EXPECT_EQ(e.AsFloat(m, "All"), static_cast<double>(15 + m));
    }
    EXPECT_EQ(e.AsString(11, "Months"), "Dec");
    ASSERT_EQ(t.kbmHVACList.RowCount(), 1u);
    EXPECT_EQ(t.kbmHVACList.AsInteger(0, "ElemRef"), Ref(vrf));
    ASSERT_EQ(t.kbmHVACByFuelType.RowCount(), 1u);
    // Year "1, 2, …, 11, 66".
    EXPECT_EQ(t.kbmHVACByFuelType.AsFloat(0, "NatGas"), 1.0);
    EXPECT_EQ(t.kbmHVACByFuelType.AsFloat(0, "GridSupElec"), 10.0);
    EXPECT_EQ(t.kbmHVACByFuelType.AsFloat(0, "WasteHeat"), 11.0);
    EXPECT_EQ(t.kbmHVACByFuelType.AsFloat(0, "All"), 66.0);
}

TEST_F(SimReader, BuildingFiguresAndTheRatingComeFromTheirSections) {
    const TSBEMResultTables t = Read(Results + "office.inp");
    // "Year, 10, …, 110, 660, 999, 14, 646": column 13 is not read.
    ASSERT_EQ(t.kbmTotalFuelTypes.RowCount(), 1u);
    EXPECT_EQ(t.kbmTotalFuelTypes.AsFloat(0, "NatGas"), 10.0);
    EXPECT_EQ(t.kbmTotalFuelTypes.AsFloat(0, "All"), 660.0);
    EXPECT_EQ(t.kbmTotalFuelTypes.AsFloat(0, "Displaced"), 14.0);
    EXPECT_EQ(t.kbmTotalFuelTypes.AsFloat(0, "AllDisplaced"), 646.0);
    // Found under "report- " in capitals; "Year, 10, 20, 30, 40, 50, 150, 0, 60, 210".
    ASSERT_EQ(t.kbmTotalEndUses.RowCount(), 1u);
    EXPECT_EQ(t.kbmTotalEndUses.AsFloat(0, "DHW"), 50.0);
    EXPECT_EQ(t.kbmTotalEndUses.AsFloat(0, "All"), 150.0);
    EXPECT_EQ(t.kbmTotalEndUses.AsFloat(0, "Equipment"), 60.0);
    EXPECT_EQ(t.kbmTotalEndUses.AsFloat(0, "EquipmentALL"), 210.0);
    // "Actual, 31.456, 40.2, 1.5, 0.25, 0, 35.004, YES".
    const TSBEMRating &r = t.Rating;
    EXPECT_TRUE(r.Present);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.BER), 31.456);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.NotionalRate), 40.2);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.ImprovementFactor), 1.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.LZCBenchmark), 0.25);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.TER), 35.004);
    EXPECT_TRUE(r.PassCO2);
}

TEST_F(SimReader, WithoutTheBuildingsSectionsTheTotalsHaveNoRowAndTheRatingIsAbsent) {
    // partial.sim: one zone section, no building-wide section, no "_sim.csv".
    const TSBEMResultTables t = Read(Results + "partial.inp");
    EXPECT_EQ(t.kbmZoneList.RowCount(), 1u);
    EXPECT_EQ(t.kbmTotalFuelTypes.RowCount(), 0u);
    EXPECT_EQ(t.kbmTotalEndUses.RowCount(), 0u);
    EXPECT_FALSE(t.Rating.Present);
    EXPECT_FALSE(t.Rating.PassCO2);
    EXPECT_EQ(t.kbmHVACList.RowCount(), 0u);
    EXPECT_EQ(t.kbmHVACEndUses.RowCount(), 0u);
}

TEST_F(SimReader, NoResultFilesGiveEmptyTables) {
    const TSBEMResultTables t = Read(Results + "none.inp");
    for (const TMemTable *table :
         {&t.kbmZoneList, &t.kbmZoneHeatingLD_H, &t.kbmSankeyCooling, &t.kbmTotalEndUses})
        EXPECT_EQ(table->RowCount(), 0u);
    EXPECT_FALSE(t.Rating.Present);
}

TEST_F(SimReader, TheCO2CheckPassesOnYesWhateverItsCaseAndBlanks) {
    struct Case {
        const char *Cell;
        bool Pass;
    };
    const Case cases[] = {{"yes", true}, {"YES", true}, {" yes ", true}, {"\tYes", true},
                          {"no", false}, {"", false},   {"yes!", false}, {"y", false}};
    for (const Case &c : cases) {
        std::ofstream(Folder() / "check_sim.csv", std::ios::binary)
            << "REPORT- BR CHECK CO2 TER\r\nh\r\nh\r\nActual, 1, 2, 3, 4, 5, 6," << c.Cell
            << "\r\n";
        const TSBEMResultTables t = Read((Folder() / "check.inp").string());
        EXPECT_TRUE(t.Rating.Present) << c.Cell;
        EXPECT_EQ(t.Rating.PassCO2, c.Pass) << "\"" << c.Cell << "\"";
        EXPECT_EQ(t.Rating.TER, 6) << c.Cell;
    }
}

TEST(SimReaderNumbers, OnlyWholeLocaleFreeFiniteNumbersCount) {
    struct Case {
        const char *Text;
        double Value;
    };
    const Case cases[] = {{"12.5", 12.5}, {" -3 ", -3}, {"1e2", 100}, {"2.5E-1", 0.25},
                          {"1,5", 0},     {"12abc", 0}, {"", 0},      {"nan", 0},
                          {"inf", 0},     {"1e999", 0}, {"+4", 0},    {"--", 0}};
    InCommaLocale([&] {
        for (const Case &c : cases)
            EXPECT_EQ(ResultNumber(c.Text), c.Value) << c.Text;
    });
}

TEST(SimReaderSections, TitlesAreKnownByTheirStartWhateverTheirCase) {
    struct Case {
        const char *Title;
        TSBEMSection Kind;
    };
    const Case cases[] = {
        {"LD-H Details of Heating demand for zone", TSBEMSection::ZoneHeating},
        {"ld-h details of heating demand for zone (monthly)", TSBEMSection::ZoneHeating},
        {"LD-C Details of Cooling demand for zone", TSBEMSection::ZoneCooling},
        {"HVAC Energy consumption by End Uses (MJ/m2)", TSBEMSection::HVACEndUses},
        {"HVAC Energy demand by End Uses (MJ/m2)", TSBEMSection::HVACDemand},
        {"Energy consumption by End Uses (MJ/m2)", TSBEMSection::BuildingEndUses},
        {"Energy consumption by Fuel Type (MJ/m2) - all", TSBEMSection::BuildingFuels},
        {"BR CHECK CO2 TER", TSBEMSection::CO2Check},
        {"LD-H Details of Heating", TSBEMSection::Unknown},
        {"Energy consumption", TSBEMSection::Unknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SBEMSectionOf(c.Title), c.Kind) << c.Title;
}

TEST_F(SimReader, AnOverlongLineOrAnUnreadableFileFailsNamingTheFile) {
    const fs::path sim = Folder() / "damaged.sim";
    {
        std::ofstream out(sim, std::ios::binary);
        out << "REPORT- LD-H Details of Heating demand for zone: Office\r\nh\r\n";
        out << std::string(MaxResultLineLength + 1, '7') << "\r\n";
    }
    TSBEMSimReader reader(Bld());
    try {
        reader.LoadResults((Folder() / "damaged.inp").string());
        ADD_FAILURE() << "an over-long line was read";
    } catch (const Error &e) {
        EXPECT_NE(std::string(e.what()).find("damaged.sim\", line 3"), std::string::npos)
            << e.what();
    }
    // A line of exactly the limit, ended by CR LF, is read.
    {
        std::ofstream out(sim, std::ios::binary);
        out << std::string(MaxResultLineLength, '7') << "\r\n";
    }
    EXPECT_NO_THROW(reader.LoadResults((Folder() / "damaged.inp").string()));
    // A folder in the file's place cannot be read as one.
    fs::remove(sim);
    fs::create_directory(sim);
    try {
        reader.LoadResults((Folder() / "damaged.inp").string());
        ADD_FAILURE() << "a folder was read as a result file";
    } catch (const Error &e) {
        EXPECT_NE(std::string(e.what()).find("damaged.sim"), std::string::npos) << e.what();
    }
}

TEST(SimReaderNames, TheResultFilesAreNamedAfterTheInput) {
    EXPECT_EQ(SimFileName("/a/b c/office.inp"), "/a/b c/office.sim");
    EXPECT_EQ(SimCsvFileName("/a/b c/office.inp"), "/a/b c/office_sim.csv");
    EXPECT_EQ(SimFileName("/a/v1.2/office.v3.inp"), "/a/v1.2/office.v3.sim");
}

} // namespace
} // namespace calv::test
