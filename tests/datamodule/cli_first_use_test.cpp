// The command line reads its reference lists on first use: a damaged climate entry the project
// names is told, naming the station and its file, and one it does not name costs nothing.
#include "datamodule/cli_projects.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

class CliFirstUse : public ::testing::Test {
protected:
    CliFirstUse() {
        fs::copy(ShippedDataFolder(), data, fs::copy_options::recursive);
        settings.DataFolder = data.string();
        settings.UserFolder = (tmp.Path() / "user").string();
        settings.UserName = "anna";
        settings.WriteUserFiles = false;
        settings.ReferenceDataOnFirstUse = true;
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

} // namespace
} // namespace calv::test
