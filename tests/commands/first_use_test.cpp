// The command line reads its reference lists on first use: a damaged climate entry the project
// names is told, naming the station and its file, and one it does not name costs nothing.
#include "commands/project_runs.h"
#include "refdata/glazing.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

// What the command line reads with: the user folder only read.
TDataModuleSettings Reading(const std::string &data, const TempFolder &tmp, bool firstUse) {
    TDataModuleSettings s;
    s.DataFolder = data;
    s.UserFolder = (tmp.Path() / "user").string();
    s.UserName = "anna";
    s.WriteUserFiles = false;
    s.ReferenceDataOnFirstUse = firstUse;
    return s;
}

class CliFirstUse : public ::testing::Test {
protected:
    CliFirstUse() {
        fs::copy(ShippedDataFolder(), data, fs::copy_options::recursive);
        settings = Reading(data.string(), tmp, true);
    }

    // The climate file with the station's monthly temperatures made unreadable.
    void DamageStation(const std::string &station) {
        std::string text = ReadBytes(suisse.string());
        const std::size_t at = text.find("[" + station + "]");
        ASSERT_NE(at, std::string::npos);
        const std::size_t key = text.find("Te Mth=", at);
        text.insert(key + 7, "x,");
        std::ofstream(suisse, std::ios::binary | std::ios::trunc) << text;
    }

    int Calc(const std::string &project) {
        out.str({});
        err.str({});
        TProjectRun run;
        run.Projects = {project};
        return RunProjects(settings, run, out, err);
    }

    // The house without its copy of the station.
    std::string HouseWithoutStationCopy() {
        std::string text = ReadBytes(house);
        const std::size_t begin = text.find("BEGIN METEO");
        const std::size_t end = text.find("END", begin);
        text.erase(begin, text.find('\n', end) + 1 - begin);
        const std::string file = tmp.File("no_copy.bld");
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    TempFolder tmp{"cli_first_use"};
    fs::path data = tmp.Path() / "data";
    fs::path suisse = data / "CLM" / "Suisse.CLM";
    std::string house = (fs::path(ExamplesFolder()) / "house.bld").string();
    TDataModuleSettings settings;
    std::ostringstream out, err;
};

TEST_F(CliFirstUse, ADamagedStationTheProjectDoesNotNameCostsNothing) {
    ASSERT_EQ(Calc(house), 0) << err.str();
    const std::string sound = out.str();
    DamageStation("Sion");
    EXPECT_EQ(Calc(house), 0) << err.str();
    EXPECT_EQ(out.str(), sound);
    EXPECT_EQ(err.str(), "");
}

TEST_F(CliFirstUse, ADamagedStationTheProjectNamesIsToldWithItsFile) {
    const std::string told = "calvane-cli: Erreur de donnée sur le fichier \"" + suisse.string() +
                             "\" pour l'élément Lausanne\n";
    ASSERT_EQ(Calc(house), 0) << err.str();
    const std::string sound = out.str();
    DamageStation("Lausanne");
    // The house carries its own copy of the station: it calculates on it, as it did when every
    // station was read at start.
    EXPECT_EQ(Calc(house), 0) << err.str();
    EXPECT_EQ(out.str(), sound);
    EXPECT_EQ(err.str(), told);
    // Without the copy it has no station: told, and not calculated.
    EXPECT_EQ(Calc(HouseWithoutStationCopy()), 1);
    EXPECT_EQ(err.str().rfind(told, 0), 0u) << err.str();
    EXPECT_EQ(out.str(), "");
}

TEST_F(CliFirstUse, EveryDamagedStationIsToldAtTheStartOfManyProjects) {
    DamageStation("Sion");
    TProjectRun run;
    run.Projects = {house, house};
    ASSERT_EQ(RunProjects(settings, run, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "calvane-cli: Erreur de donnée sur le fichier \"" + suisse.string() +
                             "\" pour l'élément Sion\n");
}

// Every row of a table, its fields joined, but the row's object reference (an address).
std::vector<std::string> Rows(const TMemTable &table) {
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        std::string row;
        for (std::size_t f = 0; f < table.FieldCount(); ++f)
            if (!SameText(table.Field(f).name, "ObjRef"))
                row += table.AsString(r, f) + "|";
        rows.push_back(row);
    }
    return rows;
}

class ListsOnFirstUse : public ::testing::Test {
protected:
    ListsOnFirstUse() {
        settings = Reading(ShippedDataFolder(), tmp, false);
        lazy = Reading(ShippedDataFolder(), tmp, true);
    }
    // The house with a glazing of its own, which the glazing table must show.
    std::string HouseWithItsOwnGlazing() {
        std::string text = ReadBytes((fs::path(ExamplesFolder()) / "house.bld").string());
        const std::string id = "{433E0CD6-4041-405F-A778-90076EC7A0DB}";
        text.replace(text.find("BEGIN " + id) + 6, id.size(),
                     "{0B0E7A1C-5D3F-4E2A-9C61-7F8E9D0A1B2C}");
        const std::string file = tmp.File("own_glazing.bld");
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    TempFolder tmp{"lists_first_use"};
    TDataModuleSettings settings, lazy;
};

TEST_F(ListsOnFirstUse, AHouseWithoutLayersReadsNoMaterialAndTheTablesStayAsWhole) {
    const std::string house = HouseWithItsOwnGlazing();
    TCliSession whole(settings, nullptr);
    ASSERT_TRUE(whole.dm.OpenProject(house, 0));
    TCliSession firstUse(lazy, nullptr);
    ASSERT_TRUE(firstUse.dm.Materials().LoadPending());
    ASSERT_TRUE(firstUse.dm.OpenProject(house, 0));
    std::ostringstream out, err;
    EXPECT_EQ(RunCalc(firstUse.dm, house, {}, out, err), 0) << err.str();
    // Reading and calculating the house needed no material.
    EXPECT_TRUE(firstUse.dm.Materials().LoadPending());
    // Asked for, the lists and tables are what the whole start-up gives, the project's own
    // glazing included.
    EXPECT_EQ(firstUse.dm.Materials().Count(), whole.dm.Materials().Count());
    EXPECT_FALSE(firstUse.dm.Materials().LoadPending());
    EXPECT_EQ(Rows(firstUse.dm.MaterialTable()), Rows(whole.dm.MaterialTable()));
    const auto glazings = Rows(whole.dm.GlazingTable());
    EXPECT_EQ(Rows(firstUse.dm.GlazingTable()), glazings);
    EXPECT_TRUE(std::any_of(glazings.begin(), glazings.end(), [](const std::string &row) {
        return row.find("{0B0E7A1C-5D3F-4E2A-9C61-7F8E9D0A1B2C}") != std::string::npos;
    }));
    EXPECT_EQ(firstUse.dm.GlazingRows(GlzWindow), whole.dm.GlazingRows(GlzWindow));
    EXPECT_EQ(firstUse.dm.Regions(), whole.dm.Regions());
}

TEST_F(ListsOnFirstUse, AProjectWithMaterialsReadsThemWhenItIsRead) {
    // The sample names materials of its own and library ones in its layered constructions.
    const std::string sample = (fs::path(ExamplesFolder()) / "sample.bld").string();
    TCliSession whole(settings, nullptr);
    ASSERT_TRUE(whole.dm.OpenProject(sample, 0));
    TCliSession firstUse(lazy, nullptr);
    ASSERT_TRUE(firstUse.dm.OpenProject(sample, 0));
    EXPECT_FALSE(firstUse.dm.Materials().LoadPending());
    EXPECT_EQ(Rows(firstUse.dm.MaterialTable()), Rows(whole.dm.MaterialTable()));
    EXPECT_EQ(firstUse.dm.StartupMessages(), whole.dm.StartupMessages());
}

} // namespace
} // namespace calv::test
