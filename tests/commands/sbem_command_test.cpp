/*
 * Runs the SBEM export on example projects and checks the exit status, the two output streams and
 * the bytes of the written file. Tests go in either through the fixture's Run, which takes the
 * command's whole path and gives its status and messages, or through OpenForCommand followed by
 * ExportSBEMInput, when the project must be changed in memory first or the returned path is
 * wanted. Both ways work on the data module the fixture holds, and the export writes the project
 * opened there, so opening comes first.
 */
#include "commands/sbem_command.h"
#include "sbem/sbem_report.h"
#include "sbem/sbem_writer.h"

#include "commands/calc_command.h"
#include "support/shipped_datamodule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace calv;
using namespace calv::test;
namespace fs = std::filesystem;

namespace {

class SbemCommand : public ::testing::Test {
protected:
    static std::string Example(const std::string &name) {
        return (fs::path(ExamplesFolder()) / name).string();
    }
    // Both streams are emptied first, so they hold the messages of the last run only.
    int Run(const std::string &project, const fs::path &out) {
        stdOut.str({});
        stdErr.str({});
        return RunSbem(*module.Dm, project, out.string(), stdOut, stdErr);
    }
    // The header lines of the objects, in file order.
    static std::vector<std::string> Objects(const std::string &bytes) {
        std::vector<std::string> headers;
        std::istringstream in(bytes);
        // getline stops at '\n' and leaves the '\r' of the CRLF ending on the line; the substr
        // below drops it.
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] == '"')
                headers.push_back(line.substr(0, line.size() - 1));
        return headers;
    }

    TReferenceDataModule module{"sbemcli", false};
    std::ostringstream stdOut, stdErr;
};

TEST_F(SbemCommand, UkOfficeIsWrittenInTheWalksOrder) {
    const fs::path out = module.Tmp.Path() / "out.inp";
    ASSERT_EQ(Run(Example("uk_office.bld"), out), 0) << stdErr.str();
    EXPECT_EQ(stdOut.str(), "Written " + out.string() + "\n");
    const std::string bytes = ReadBytes(out);
    const std::vector<std::string> objects = Objects(bytes);
    // Entries 5 to 11, seven headers for the seven expected below; the file must hold at least
    // twelve objects for this range to exist.
    const std::vector<std::string> systems(objects.begin() + 5, objects.begin() + 12);
    const std::vector<std::string> expected = {
        "\"Roof PV\" = PVS",
        "\"CHP unit\" = CHP-GENERATOR",
        "\"Wind turbine\" = WIND-GENERATOR",
        "\"Water heater\" = DHW-GENERATOR", // fed by the collector: just before it
        "\"Roof collector\" = SES",
        "\"Kitchens DHW\" = DHW-GENERATOR",
        "\"Radiators\" = HVAC-SYSTEM",
    };
    EXPECT_EQ(systems, expected);
    EXPECT_EQ(objects.front(), "\"SBEM-PROJECT\" = GENERAL");
    const auto vav = bytes.find("\"Single-duct VAV\" = HVAC-SYSTEM");
    ASSERT_NE(vav, std::string::npos);
    // Searched from the VAV header on, so the same line in an earlier system cannot satisfy it.
    EXPECT_NE(bytes.find("   COOL-SSEER          = 1.388\r\n", vav), std::string::npos);
    EXPECT_NE(bytes.find("\r\n\r\n\"First floor offices\" = ZONE", vav), std::string::npos);
}

TEST_F(SbemCommand, RefusedZoneNamesWriteNothing) {
    const fs::path out = module.Tmp.Path() / "out.inp";
    // "Hall" takes four characters, so the refused one is the fifth in each name, hence "position
    // 5" below.
    for (const std::string name : {"Hall\nB", "Hall\tB", "HallΩB"}) {
        { std::ofstream(out, std::ios::binary) << "old"; }
        std::ostringstream err;
        // Opened again for each name: the pass before renamed the zone, and the lookup by its
        // first name must find it.
        ASSERT_TRUE(OpenForCommand(*module.Dm, Example("uk_office.bld"), err));
        TElement *zone = TElement::FindByName(*module.Dm->Building(), "First floor offices", false);
        ASSERT_NE(zone, nullptr);
        zone->Rename(name);
        // Stays empty if nothing is thrown, and the find below then gives npos instead of 0 and
        // fails.
        std::string message;
        try {
            ExportSBEMInput(*module.Dm, out.string());
        } catch (const SBEMTextError &e) {
            message = e.what();
        }
        EXPECT_EQ(message.find("SBEM input not written: element \"Hall"), 0u) << message;
        EXPECT_NE(message.find("position 5"), std::string::npos) << message;
        EXPECT_EQ(ReadBytes(out), "old");
    }
}

TEST_F(SbemCommand, AProjectNotReadyUnderTheUkStandardWritesNothing) {
    // the Swiss sample lacks the UK data
    const fs::path out = module.Tmp.Path() / "sample.inp";
    EXPECT_EQ(Run(Example("sample.bld"), out), 1);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_NE(stdErr.str().find("Not ready for calculus"), std::string::npos) << stdErr.str();
    EXPECT_EQ(stdOut.str(), "");
}

TEST_F(SbemCommand, AnUnwritableTargetExitsWithItsName) {
    const fs::path out = module.Tmp.Path() / "folder.inp";
    // A folder that is not empty stands at the target path, so it can be neither opened as a file
    // nor removed by a plain remove.
    fs::create_directories(out / "inside");
    EXPECT_EQ(Run(Example("uk_office.bld"), out), 1);
    EXPECT_NE(stdErr.str().find("\"" + out.string() + "\""), std::string::npos) << stdErr.str();
    EXPECT_TRUE(fs::is_directory(out / "inside"));
}

TEST_F(SbemCommand, NoNameWritesIntoTheUserFolder) {
    std::ostringstream err;
    ASSERT_TRUE(OpenForCommand(*module.Dm, Example("uk_office.bld"), err));
    // With an empty name the export picks the path itself and returns it: the project's base name
    // with .inp, under the user folder.
    const std::string written = ExportSBEMInput(*module.Dm, "");
    EXPECT_EQ(fs::path(written),
              fs::path(module.Dm->UserFolder()) / "bld" / "SBEM" / "uk_office.inp");
    EXPECT_TRUE(fs::exists(written));
}

} // namespace
