// Whole projects, one folder each under tests/data/cases: "project.bld", and either
// "expected.txt", what `calvane-cli calc --months` prints for it (worked by hand in the folder's
// "working.md"), or "refused.txt", lines the refusal must hold; an "options" file holding
// "systems" adds --systems. A new case is a new folder.
#include "commands/calc_command.h"
#include "datamodule/datamodule.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CaseFolders() {
    std::vector<fs::path> out;
    for (const auto &e : fs::directory_iterator(fs::path(TestDataFolder()) / "cases"))
        if (e.is_directory())
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> NonEmptyLines(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            out.push_back(line);
    return out;
}

TEST(ProjectCases, EachProjectPrintsWhatItsFolderExpects) {
    const std::vector<fs::path> cases = CaseFolders();
    ASSERT_FALSE(cases.empty());
    for (const fs::path &folder : cases) {
        SCOPED_TRACE(folder.filename().string());
        TReferenceDataModule session("cases", false);
        TCalcOptions options;
        options.Months = true;
        options.Systems = ReadBytes(folder / "options").find("systems") != std::string::npos;
        std::ostringstream out, err;
        const int status =
            RunCalc(*session.Dm, (folder / "project.bld").string(), options, out, err);
        if (fs::exists(folder / "expected.txt")) {
            EXPECT_EQ(status, 0) << err.str();
            EXPECT_EQ(FirstDifference(ReadBytes(folder / "expected.txt"), out.str()), "");
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(out.str(), "");
            for (const std::string &line : NonEmptyLines(ReadBytes(folder / "refused.txt")))
                EXPECT_NE(err.str().find(line), std::string::npos) << line << "\n" << err.str();
        }
    }
}

} // namespace
} // namespace calv::test
