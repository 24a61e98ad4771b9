// The engine's result files read into the result tables: the sections found, the objects the
// building has, the cells kept, the numbers read, the building-wide figures and their absence,
// and files that are damaged or unreadable.
#include "sbem/sim_reader.h"

#include "sbem_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    EXPECT_DOUBLE_EQ(static_cast<double>(r.BER.value_or(-1)), 31.456);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.NotionalRate.value_or(-1)), 40.2);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.ImprovementFactor.value_or(-1)), 1.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.LZCBenchmark.value_or(-1)), 0.25);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.TER.value_or(-1)), 35.004);
    EXPECT_EQ(r.PassCO2, true);
}

TEST_F(SimReader, WithoutTheBuildingsSectionsTheTotalsHaveNoRowAndTheRatingIsAbsent) {
    // partial.sim: one zone section, no building-wide section, no "_sim.csv".
    const TSBEMResultTables t = Read(Results + "partial.inp");
    EXPECT_EQ(t.kbmZoneList.RowCount(), 1u);
    EXPECT_EQ(t.kbmTotalFuelTypes.RowCount(), 0u);
    EXPECT_EQ(t.kbmTotalEndUses.RowCount(), 0u);
    EXPECT_FALSE(t.Rating.Present);
    EXPECT_FALSE(t.Rating.PassCO2.has_value());
    EXPECT_FALSE(t.Rating.BER.has_value());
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

TEST_F(SimReader, TheCO2CheckPassesOnYesFailsOnNoWhateverTheirCaseAndBlanks) {
    struct Case {
        const char *Cell;
        std::optional<bool> Pass;
    };
    // Anything else is not the engine's answer: neither a pass nor a failure.
    const Case cases[] = {{"yes", true},      {"YES", true},          {" yes ", true},
                          {"\tYes", true},    {"no", false},          {" NO\t", false},
                          {"", std::nullopt}, {"yes!", std::nullopt}, {"y", std::nullopt},
                          {"0", std::nullopt}};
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

TEST_F(SimReader, ARatingFigureThatIsNoNumberIsUnknownNotZero) {
    // A check cut after its third figure, and words where numbers belong: BER and the
    // improvement factor unreadable, TER and the pass missing.
    std::ofstream(Folder() / "cut_sim.csv", std::ios::binary)
        << "REPORT- BR CHECK CO2 TER\r\nh\r\nh\r\nActual, n/a, 40.2, ***, 0\r\n";
    const TSBEMRating r = Read((Folder() / "cut.inp").string()).Rating;
    EXPECT_TRUE(r.Present);
    EXPECT_FALSE(r.BER.has_value());
    EXPECT_EQ(r.NotionalRate, static_cast<long double>(40.2));
    EXPECT_FALSE(r.ImprovementFactor.has_value());
    EXPECT_EQ(r.LZCBenchmark, 0.0L) << "a 0 the engine wrote is a 0";
    EXPECT_FALSE(r.TER.has_value());
    EXPECT_FALSE(r.PassCO2.has_value());
    // The check's header lines only: a section with no row at all.
    std::ofstream(Folder() / "cut_sim.csv", std::ios::binary)
        << "REPORT- BR CHECK CO2 TER\r\nBuilding, BER\r\n";
    const TSBEMRating none = Read((Folder() / "cut.inp").string()).Rating;
    EXPECT_FALSE(none.BER.has_value());
    EXPECT_FALSE(none.PassCO2.has_value());
}

TEST_F(SimReader, ASectionGivenAgainForAnObjectReplacesTheOneBefore) {
    // The office's heating section twice, the second with other figures; the dining room's
    // once between them; the building's fuels twice.
    const auto heating = [](const char *zone, int qi) {
        std::string text = std::string("REPORT- LD-H Details of Heating demand for zone: ") + zone +
                           "\r\nh\r\nh\r\n";
        for (const char *m :
             {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
            text += std::string(m) + ", " + std::to_string(qi) + "\r\n";
        return text + "Year, " + std::to_string(12 * qi) + "\r\n";
    };
    const auto fuels = [](int all) {
        std::string text = "REPORT- Energy consumption by Fuel Type (MJ/m2)\r\nh\r\nh\r\n";
        for (int m = 0; m < 12; ++m)
            text += "m, 0\r\n";
        return text + "Year, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, " + std::to_string(all) + "\r\n";
    };
    std::ofstream(Folder() / "again.sim", std::ios::binary)
        << heating("Office", 1) << fuels(10) << heating("Salle \xE0 manger", 5)
        << heating("Office", 7) << fuels(20);
    const TSBEMResultTables t = Read((Folder() / "again.inp").string());
    // The office keeps its first place in the list, with the figures of its last section.
    ASSERT_EQ(t.kbmZoneList.RowCount(), 2u);
    EXPECT_EQ(t.kbmZoneList.AsString(0, "ZoneName"), "Office");
    EXPECT_EQ(t.kbmZoneHeatingLD_H.RowCount(), 24u);
    EXPECT_EQ(t.kbmZoneHeatingLD_H.AsFloat(MonthRow(t.kbmZoneHeatingLD_H, office, "Jan"), "Qi"),
              7.0);
    ASSERT_EQ(t.kbmSankeyHeating.RowCount(), 2u);
    EXPECT_EQ(t.kbmSankeyHeating.AsFloat(0, "Qi"), 84.0);
    EXPECT_EQ(t.kbmSankeyHeating.AsFloat(1, "Qi"), 60.0);
    ASSERT_EQ(t.kbmTotalFuelTypes.RowCount(), 1u);
    EXPECT_EQ(t.kbmTotalFuelTypes.AsFloat(0, "All"), 20.0);
}

TEST_F(SimReader, ThousandsOfRepeatsKeepWhatIsHeldToTheBuildingsSize) {
    // One zone's section repeated to 16 MiB: what the reader holds must not grow with it. Read
    // in a child process, whose peak memory is its own to measure.
    const std::string section = [] {
        std::string text = "REPORT- LD-H Details of Heating demand for zone: Office\r\n";
        text += "Month, Qi, Qsunt, Qsunnt, Qtr, Qvent, Qinf, Qsol, Qgain, Qdem, Util\r\n";
        for (int m = 0; m < 13; ++m)
            text += "Jan, 10.5, 5, 1, 41, 21, 2.5, 0, 16, 99, 0.9\r\n";
        return text;
    }();
    {
        std::ofstream out(Folder() / "repeat.sim", std::ios::binary);
        for (std::size_t size = 0; size < 16u * 1024 * 1024; size += section.size())
            out << section;
    }
    TSBEMSimReader reader(Bld());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        try {
            reader.LoadResults((Folder() / "repeat.inp").string());
            TSBEMResultTables tables;
            reader.FillAll(tables);
            if (reader.ZoneHeating.size() != 1 || tables.kbmZoneHeatingLD_H.RowCount() != 12)
                status = 1;
        } catch (...) {
            status = 2;
        }
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        // Kilobytes: the reader's own growth, well under what the file holds. The address
        // sanitizer keeps what is freed in quarantine: there the count of tables says it alone.
#if !defined(__SANITIZE_ADDRESS__) && !defined(CALV_TEST_UNDER_ASAN)
        if (after.ru_maxrss - before.ru_maxrss > 8 * 1024)
            status = 3;
#endif
        // Generous for a build without optimisation; an optimised one reads it in a fraction.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20))
            status = 4;
        ::_exit(status);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: more than the one zone held, 2: refused, 3: memory grew, 4: too slow";
}

TEST_F(SimReader, AResultFileThatIsNoRegularFileIsRefusedAtOnceWithItsName) {
    // Each would make a plain read wait for ever (a pipe without a writer), never end (a
    // device), or fail only later: each must fail before a byte is read.
    ASSERT_EQ(::mkfifo((Folder() / "pipe.fifo").c_str(), 0600), 0);
    fs::create_directory(Folder() / "folder");
    struct Case {
        const char *File;   // the result file
        const char *Target; // what stands in its place: a link to it, or (empty) a pipe
        const char *Reason;
    };
    const std::string pipe = (Folder() / "pipe.fifo").string();
    const std::string folder = (Folder() / "folder").string();
    const Case cases[] = {
        {"a_sim.csv", "", "it is no regular file"},
        {"b.sim", "", "it is no regular file"},
        {"c_sim.csv", "/dev/urandom", "it is no regular file"},
        {"d.sim", "/dev/zero", "it is no regular file"},
        {"e_sim.csv", pipe.c_str(), "it is no regular file"},
        {"f.sim", folder.c_str(), "it is a folder"},
    };
    for (const Case &c : cases) {
        const fs::path file = Folder() / c.File;
        if (*c.Target)
            fs::create_symlink(c.Target, file);
        else
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        const std::string stem = std::string(c.File).substr(0, 1);
        const auto start = std::chrono::steady_clock::now();
        try {
            Read((Folder() / (stem + ".inp")).string());
            ADD_FAILURE() << c.File << " was read";
        } catch (const Error &e) {
            EXPECT_EQ(std::string(e.what()),
                      "The result file \"" + file.string() + "\" cannot be read: " + c.Reason);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.File;
    }
}

TEST_F(SimReader, AResultFileLargerThanTheLimitIsRefusedUnread) {
    // Sparse: its size is there at once, its bytes are not.
    const fs::path sim = Folder() / "huge.sim";
    std::ofstream(sim, std::ios::binary) << "REPORT- LD-H Details of Heating demand for zone: ";
    fs::resize_file(sim, MaxResultFileSize + 1);
    const auto start = std::chrono::steady_clock::now();
    try {
        Read((Folder() / "huge.inp").string());
        ADD_FAILURE() << "a file past the limit was read";
    } catch (const Error &e) {
        EXPECT_EQ(std::string(e.what()), "The result file \"" + sim.string() +
                                             "\" cannot be read: larger than " +
                                             std::to_string(MaxResultFileSize) + " bytes");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // At the limit it is read, and found to be one overlong line of zero bytes.
    fs::resize_file(sim, MaxResultFileSize);
    try {
        Read((Folder() / "huge.inp").string());
        ADD_FAILURE() << "a line past its limit was read";
    } catch (const Error &e) {
        EXPECT_NE(std::string(e.what()).find("line 1: longer than"), std::string::npos) << e.what();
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
