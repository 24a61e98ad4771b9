// The Minergie and E2.A workbook exports: the station index, the area class, the joined names,
// the cells of both sheets, the .xlsx read back with openpyxl, and calvane-cli report --xlsx.
#include "commands/calc_command.h"
#include "commands/report_command.h"
#include "core/toolbox/error.h"
#include "datamodule/datamodule.h"
#include "reports/workbook_export.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

// The expected index is the name's place in the list plus one, so Airolo, the first entry, gives
// 2, and 1 means not found, as for an empty name. Case, accented capitals included, and outer
// blanks do not matter, but spelling does: "Geneve" without its accent and the usual
// "Schaffhausen" both give 1, while the list's own "Schauffhausen" gives 50. Correcting that
// spelling in the list would change the result for projects that carry it.
TEST(MinergieStation, IndexInTheWorkbooksList) {
    const std::pair<const char *, int> cases[] = {{"Airolo", 2},
                                                  {"BERN", 9},
                                                  {"Bern", 9},
                                                  {" Bern ", 9},
                                                  {"GENÈVE", 24},
                                                  {"genève", 24},
                                                  {"Delémont", 18},
                                                  {"Disentis", 19},
                                                  {"Beatenberg", 8},
                                                  {"Beznau", 7},
                                                  {"Zürich SMA", 57},
                                                  {"ZÜRICH SMA", 57},
                                                  {"Schauffhausen", 50},
                                                  {"Schaffhausen", 1},
                                                  {"Geneve", 1},
                                                  {"Lugano ", 37},
                                                  {"", 1},
                                                  {"Nowhere", 1}};
    for (const auto &[name, index] : cases)
        EXPECT_EQ(MinergieStationIndex(name), index) << name;
}

// The bounds 500, 2000 and 5000 belong to the upper class: 2000 gives 4 and 1999.9 gives 3. Below
// 500 the class is 2, even for an area of 0.
TEST(MinergieAreaClass, ByTheReferenceArea) {
    const std::pair<double, int> cases[] = {{10000, 5},  {5000, 5}, {4999.9, 4}, {2000, 4},
                                            {1999.9, 3}, {500, 3},  {499.9, 2},  {0, 2}};
    for (const auto &[area, kind] : cases)
        EXPECT_EQ(MinergieAreaClass(area), kind) << area;
}

// An empty second name and one of exactly one blank count as absent. Two blanks are kept as they
// stand, so trimming the second name before the comparison would break the last case.
TEST(JoinedNames, SecondOnlyWhenItSaysSomething) {
    EXPECT_EQ(JoinedNames("Dupont", " "), "Dupont");
    EXPECT_EQ(JoinedNames("Dupont", ""), "Dupont");
    EXPECT_EQ(JoinedNames("Dupont", "Martin"), "Dupont / Martin");
    EXPECT_EQ(JoinedNames("Dupont", "  "), "Dupont /   ");
}

// Report tables of three zones as a Minergie or Minergie-P run leaves them.
TReportTables ThreeZones() {
    TReportTables t;
    // Field "5" holds a single blank, so the name in "4" stands alone in its cell, whereas "10"
    // and "11" are both filled and come out joined by a slash. The 5000.0 in "24" lies exactly on
    // the lower bound of class 5.
    t.Append(TReportTable::InformationSheet, {{"1", std::string("Villa")},
                                              {"3", std::string("Sion")},
                                              {"4", std::string("Dupont")},
                                              {"5", std::string(" ")},
                                              {"10", std::string("Bureau A")},
                                              {"11", std::string("Martin")},
                                              {"24", 5000.0}});
    // Adding z to the values makes a cell taken from the wrong zone show up. The balance rows
    // carry no zone number here, so their order alone ties them to the zones.
    for (int z = 0; z < 3; ++z) {
        // 100.25 has an exact binary form and is a true tie at one decimal: half up gives 100.3,
        // half to even would give 100.2. The Qh of 80.25 and the Qmp of 40.25 below test the same
        // choice.
        t.Append(TReportTable::ZoneArea, {{"idHeatedZone", std::int64_t{z}},
                                          {"NbCategory", std::int64_t{z + 1}},
                                          {"SRE0", 100.25 + z},
                                          {"SRE", 90.0 + z},
                                          {"ASRE", 1.23456}});
        // The proof, Minergie and Minergie-P figures start at 150.1, 80.25 and 40.25, far enough
        // apart that a cell filled from the wrong pass cannot match by chance.
        t.Append(TReportTable::ThermalBalance, {{"Qh", 150.1 + z}});
        t.Append(TReportTable::ThermalBalanceMinergie, {{"Qh", 80.25 + z}});
        t.Append(TReportTable::MinergieP,
                 {{"Qmp", 40.25 + z}, {"Power", 9.75 + z}, {"Qeff", 30.12345 + z}});
    }
    return t;
}

// Keys the cells by row alone: a second cell for the same row would replace the first. The map's
// order lets the tests read the sheet's last used row from rbegin().
std::map<int, TWorkbookCell> ByRow(const TWorkbook &w) {
    std::map<int, TWorkbookCell> cells;
    for (const TWorkbookCell &c : w.Cells)
        cells[c.Row] = c;
    return cells;
}

// A missing row throws from at() and a text cell throws from std::get, so each use also checks
// that the row exists and holds a number. Counts and indices are stored as double too, which is
// why this one helper reads them.
double Number(const std::map<int, TWorkbookCell> &cells, int row) {
    return std::get<double>(cells.at(row).Value);
}
std::string Words(const std::map<int, TWorkbookCell> &cells, int row) {
    return std::get<std::string>(cells.at(row).Value);
}

TEST(MinergieWorkbook, CellsOfBothLabelsForThreeZones) {
    const TReportTables tables = ThreeZones();
    // The first value is the standard, 2 for Minergie and 3 for Minergie-P, which cell 1 shows as
    // 1 and 2. The station name ends up as its index in row 27 and the last number unchanged in
    // row 28.
    const TWorkbook minergie = ExportMinergie(tables, {2, "GENÈVE", 372}, nullptr);
    EXPECT_EQ(minergie.SheetName, "Schnittstelle380");
    const auto m = ByRow(minergie);
    EXPECT_EQ(Number(m, 1), 1);
    EXPECT_EQ(Words(m, 2), "Villa");
    EXPECT_EQ(Words(m, 5), "Sion");
    EXPECT_EQ(Words(m, 6), "Dupont");
    EXPECT_EQ(Words(m, 11), "Bureau A / Martin");
    EXPECT_EQ(Number(m, 21), 5); // 5000 m²
    EXPECT_EQ(Number(m, 27), 24);
    EXPECT_EQ(Number(m, 28), 372);
    EXPECT_EQ(Number(m, 29), 3);
    // Zone z in rows 31 + 11 z to 40 + 11 z: 31–40, 42–51, 53–62; nothing beyond.
    for (int z = 0; z < 3; ++z) {
        SCOPED_TRACE(z);
        const int at = 11 * z;
        EXPECT_EQ(Number(m, 31 + at), z + 2);             // NbCategory + 1
        EXPECT_NEAR(Number(m, 32 + at), 100.3 + z, 1e-9); // 100.25 + z to 1 decimal, half up
        EXPECT_EQ(Number(m, 33 + at), 90 + z);
        EXPECT_EQ(Number(m, 34 + at), 1.235);            // 1.23456 to 3 decimals
        EXPECT_DOUBLE_EQ(Number(m, 37 + at), 150.1 + z); // the proof pass's Qh, 3 decimals
        // The row must be absent altogether; a cell holding 0 would fail here.
        EXPECT_EQ(m.count(38 + at), 0u);                 // the power is Minergie-P's
        EXPECT_NEAR(Number(m, 40 + at), 80.3 + z, 1e-9); // the Minergie pass's Qh, 1 decimal
        EXPECT_FALSE(m.at(31 + at).Label.empty());
    }
    // Row 62 is the last row of the third zone, 40 + 2 × 11, so no cells are written for a zone
    // that the tables do not have.
    EXPECT_EQ(m.rbegin()->first, 62);

    // The same tables under standard 3 fill the same rows from other sources and with the decimals
    // exchanged: row 37 now takes Qmp to one decimal and row 40 takes Qeff to three, so 30.12345
    // becomes 30.123.
    const auto p = ByRow(ExportMinergie(tables, {3, "Bern", 540}, nullptr));
    EXPECT_EQ(Number(p, 1), 2);
    EXPECT_EQ(Number(p, 27), 9);
    for (int z = 0; z < 3; ++z) {
        const int at = 11 * z;
        EXPECT_NEAR(Number(p, 37 + at), 40.3 + z, 1e-9);   // Qmp, 1 decimal
        EXPECT_NEAR(Number(p, 38 + at), 9.8 + z, 1e-9);    // the power, 1 decimal
        EXPECT_NEAR(Number(p, 40 + at), 30.123 + z, 1e-9); // Qeff, 3 decimals
    }
    // An area a little below 5000 m²: class 4.
    TReportTables less = ThreeZones();
    less.Set(TReportTable::InformationSheet, 0, "24", 4999.9);
    EXPECT_EQ(Number(ByRow(ExportMinergie(less, {2, "", 0}, nullptr)), 21), 4);
}

TEST(E2AWorkbook, CellsEveryNineteenRows) {
    const TWorkbook e2a = ExportE2A(ThreeZones(), {1, "Lausanne", 500}, nullptr);
    EXPECT_EQ(e2a.SheetName, "Eingabe");
    const auto c = ByRow(e2a);
    EXPECT_EQ(Words(c, 1), "Villa");
    EXPECT_EQ(Words(c, 2), "Sion");
    // Words() throws for a row without a cell, so this asks for a cell that is present with an
    // empty text.
    EXPECT_EQ(Words(c, 3), "");  // no permit number: an empty cell
    EXPECT_EQ(Number(c, 4), 34); // "Lausanne", 33rd of the list
    for (int z = 0; z < 3; ++z) {
        const int at = 19 * z;
        EXPECT_EQ(Number(c, 6 + at), z + 2);
        EXPECT_NEAR(Number(c, 7 + at), 100.3 + z, 1e-9);
        EXPECT_EQ(Number(c, 8 + at), 90 + z);
        EXPECT_EQ(Number(c, 9 + at), 1.235);
        EXPECT_DOUBLE_EQ(Number(c, 10 + at), 150.1 + z);
    }
    // The third zone ends at 10 + 2 × 19 = 48.
    EXPECT_EQ(c.rbegin()->first, 48);
}

TEST(ReportWorkbook, ByStandardAndOption) {
    const TReportTables t = ThreeZones();
    struct Case {
        int Norm;
        bool E2A;
        std::optional<TWorkbookKind> Kind;
    };
    // Standards 2 and 3 give the Minergie sheet whatever the E2A option says, as the pair {3,
    // true} shows. Standard 1 needs the option, and for 0, 4 and 5 the option changes nothing:
    // there is no workbook.
    const Case cases[] = {{2, false, TWorkbookKind::Minergie},
                          {3, true, TWorkbookKind::Minergie},
                          {1, true, TWorkbookKind::E2A},
                          {1, false, std::nullopt},
                          {0, true, std::nullopt},
                          {4, true, std::nullopt},
                          {5, true, std::nullopt}};
    for (const Case &c : cases) {
        const std::optional<TWorkbook> w = ReportWorkbook(t, {c.Norm, "", 0}, c.E2A, nullptr);
        EXPECT_EQ(w.has_value(), c.Kind.has_value()) << c.Norm;
        // EXPECT_EQ does not stop the test, so both optionals are checked again before they are
        // dereferenced.
        if (w && c.Kind) {
            EXPECT_EQ(w->Kind, *c.Kind) << c.Norm;
        }
    }
}

// ---- the file
// ------------------------------------------------------------------------------------

// A Python 3 that has openpyxl; empty when none has.
std::string PythonWithOpenpyxl() {
    for (const char *python : {"/usr/bin/python3", "python3"}) {
        // The shell returns a non-zero status both when the interpreter is missing and when the
        // import fails, so one test covers the two cases.
        const std::string probe = std::string(python) + " -c 'import openpyxl' 2>/dev/null";
        if (std::system(probe.c_str()) == 0)
            return python;
    }
    return {};
}

// "sheet:NAME" then one "row<TAB>label<TAB>type<TAB>value" line per row of the first sheet,
// as openpyxl reads the file.
std::string ReadBack(const std::string &python, const fs::path &file) {
    // The Python type name in the third column tells a number from a text that looks like one.
    // openpyxl returns whole numbers as int, so 150 reads back as int and 100.3 as float.
    const std::string script =
        "import sys, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "print('sheets:' + ','.join(wb.sheetnames))\n"
        "for row in wb.worksheets[0].iter_rows():\n"
        "    a, b = row[0], row[1]\n"
        "    if a.value is None and b.value is None: continue\n"
        "    print('%d\\t%s\\t%s\\t%s' % (a.row, a.value, type(b.value).__name__, b.value))\n";
    const fs::path scriptFile = file.parent_path() / "read_back.py";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before Python opens it. The script lands beside the workbook, so a count of the
    // folder's files has to come before ReadBack.
    std::ofstream(scriptFile) << script;
    // Sending stderr into the pipe puts a Python traceback into the returned text, where the
    // failure messages of the callers print it.
    const std::string command =
        python + " '" + scriptFile.string() + "' '" + file.string() + "' 2>&1";
    std::string out;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// A file that cannot be opened yields an empty string, which then fails the callers' comparisons.
std::string Bytes(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WorkbookFile, NumbersAsNumbersTextsAsTextsAndLabelsInColumnA) {
    TempFolder tmp("workbook");
    const fs::path file = tmp.Path() / "villa.xlsx";
    WriteWorkbook(ExportMinergie(ThreeZones(), {2, "Sion", 482}, nullptr), file.string());
    const std::string bytes = Bytes(file);
    ASSERT_EQ(bytes.substr(0, 2), "PK"); // a zip container
    // Nothing but the workbook is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Path()), fs::directory_iterator()), 1);
    // The container and folder checks above need no Python and have already run when the test is
    // skipped here.
    const std::string python = PythonWithOpenpyxl();
    if (python.empty())
        GTEST_SKIP() << "no Python 3 with openpyxl (Debian python3-openpyxl)";
    const std::string back = ReadBack(python, file);
    EXPECT_NE(back.find("sheets:Schnittstelle380\n"), std::string::npos) << back;
    EXPECT_NE(back.find("1\tLabel (1 Minergie, 2 Minergie-P)\tint\t1\n"), std::string::npos)
        << back;
    EXPECT_NE(back.find("2\tProjet\tstr\tVilla\n"), std::string::npos) << back;
    EXPECT_NE(back.find("27\tStation météo (numéro)\tint\t52\n"), std::string::npos) << back;
    EXPECT_NE(back.find("\tfloat\t100.3\n"), std::string::npos) << back;
    EXPECT_NE(back.find("40\tZone 1: Qh Minergie [MJ/m²]\tfloat\t80.3\n"), std::string::npos)
        << back;
}

TEST(WorkbookFile, UnwritableTargetFailsWithItsPathAndLeavesTheOldFile) {
    TempFolder tmp("workbook-locked");
    const fs::path locked = tmp.Path() / "locked";
    fs::create_directories(locked);
    const fs::path old = locked / "out.xlsx";
    std::ofstream(old, std::ios::binary) << "old";
    // Without write permission on the folder no entry can be created or renamed in it, yet
    // out.xlsx itself could still be opened and overwritten. The test expects a failure, so a
    // writer that truncated the target in place would not pass.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Root is not bound by the permission bits, so the write would succeed there.
    if (geteuid() != 0) {
        try {
            WriteWorkbook(ExportE2A(ThreeZones(), {1, "", 0}, nullptr), old.string());
            ADD_FAILURE() << "written";
        } catch (const Error &e) {
            EXPECT_NE(std::string(e.what()).find(old.string()), std::string::npos) << e.what();
        }
        EXPECT_EQ(Bytes(old), "old");
        // Just the old file remains: a failed write leaves no partial file beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
    }
    // Until the write permission is back, the file inside cannot be deleted with the temporary
    // folder.
    fs::permissions(locked, fs::perms::owner_all);
    // A folder that does not exist fails the same way, for every user.
    EXPECT_THROW(WriteWorkbook(ExportE2A(ThreeZones(), {1, "", 0}, nullptr),
                               (tmp.Path() / "missing" / "out.xlsx").string()),
                 Error);
    // The writer must not create the missing parent folder.
    EXPECT_FALSE(fs::exists(tmp.Path() / "missing"));
}

// ---- the command
// ---------------------------------------------------------------------------------

class WorkbookCommand : public ::testing::Test {
protected:
    int Run(const std::string &project, const fs::path &file, TCalcOptions options) {
        // Clears the previous run's messages, so err holds those of the latest run alone when a
        // test calls Run several times.
        err.str({});
        return RunReportWorkbook(*dm, project, options, file.string(), 0, err);
    }
    static std::string House() { return (fs::path(ExamplesFolder()) / "house.bld").string(); }
    // The "Minergie Qh" figure of calc under the norm.
    double CalcMinergieLine(int norm) {
        std::ostringstream out, calcErr;
        TCalcOptions o;
        o.Norm = norm;
        EXPECT_EQ(RunCalc(*dm, House(), o, out, calcErr), 0) << calcErr.str();
        const std::string text = out.str();
        const std::size_t at = text.find("Minergie Qh [MJ/m2]\t");
        EXPECT_NE(at, std::string::npos) << text;
        // std::stod follows the C locale and would stop at the point under a decimal comma, so
        // this has to be called before the test switches to the German locale.
        return std::stod(text.substr(at + std::string("Minergie Qh [MJ/m2]\t").size()));
    }

    TReferenceDataModule data{"workbook-cli"};
    // Initialised from data, so it must stay declared after it.
    TdmCalvane *dm = data.Dm.get();
    std::ostringstream err;
};

TEST_F(WorkbookCommand, MinergieSheetOfTheHouseInAnyLocale) {
    const fs::path file = data.Tmp.Path() / "out.xlsx";
    TCalcOptions o;
    o.Norm = 2;
    ASSERT_EQ(Run(House(), file, o), 0) << err.str();
    const std::string python = PythonWithOpenpyxl();
    if (python.empty())
        GTEST_SKIP() << "no Python 3 with openpyxl (Debian python3-openpyxl)";
    const std::string back = ReadBack(python, file);
    // The house: one zone of 150 m² gross floor area; B40 is calc's Minergie line to one
    // decimal.
    char minergie[64];
    std::snprintf(minergie, sizeof minergie, "%.1f", CalcMinergieLine(2));
    for (const std::string &line :
         {std::string("sheets:Schnittstelle380"), std::string("\tint\t1\n"), std::string("29\t"),
          std::string("32\tZone 1: Surface brute [m²]\tint\t150\n"),
          "40\tZone 1: Qh Minergie [MJ/m²]\tfloat\t" + std::string(minergie) + "\n"})
        EXPECT_NE(back.find(line), std::string::npos) << line << "\n" << back;
    EXPECT_NE(back.find("29\tNombre de zones\tint\t1\n"), std::string::npos) << back;

    // The same cells under a German locale, whose printf writes a decimal comma.
    const std::string locale = test::GermanLocale();
    ASSERT_FALSE(locale.empty()) << "no German locale could be made (Debian package locales)";
    // setlocale returns a pointer to storage that a later call may overwrite, hence the copy into
    // a string.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, locale.c_str());
    const fs::path german = data.Tmp.Path() / "german.xlsx";
    // The status is kept and checked after the locale is restored: a failing ASSERT returns at
    // once and would leave the German locale set for the tests that follow.
    const int status = Run(House(), german, o);
    std::setlocale(LC_ALL, old.c_str());
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_EQ(ReadBack(python, german), back);
}

TEST_F(WorkbookCommand, NoWorkbookForOtherStandardsAndOptions) {
    const fs::path file = data.Tmp.Path() / "none.xlsx";
    struct Case {
        int Norm;
        bool E2A;
        int Status;
    };
    // The pairs with status 1 are those for which ReportWorkbook gives no workbook; standard 1
    // with the E2A option is the counterpart that succeeds and writes the file.
    const Case cases[] = {{0, true, 1}, {4, true, 1}, {1, false, 1}, {1, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Norm);
        // The four cases share one path, so a file left by an earlier case would spoil the
        // existence check. Removing a file that is not there is no error.
        fs::remove(file);
        TCalcOptions o;
        o.Norm = c.Norm;
        o.Report.ExportE2A = c.E2A;
        EXPECT_EQ(Run(House(), file, o), c.Status) << err.str();
        EXPECT_EQ(fs::exists(file), c.Status == 0);
        if (c.Status != 0) {
            EXPECT_NE(err.str().find("no workbook for this standard and these options"),
                      std::string::npos)
                << err.str();
        }
    }
}

} // namespace
} // namespace calv::test
