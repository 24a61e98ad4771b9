// calc and check over many projects in one run: the project column, a damaged or unready project
// among sound ones, the list file, and the same bytes whatever the number of threads.
#include "commands/project_runs.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

std::string Example(const std::string &name) {
    return (fs::path(ExamplesFolder()) / name).string();
}

class CliProjects : public ::testing::Test {
protected:
    CliProjects() {
        settings.DataFolder = ShippedDataFolder();
        settings.UserFolder = (tmp.Path() / "user").string();
        settings.UserName = "anna";
        settings.WriteUserFiles = false;
    }

    int Run(TProjectRun run) {
        out.str({});
        err.str({});
        return RunProjects(settings, run, out, err);
    }
    // What the project prints alone, on a session of its own.
    std::string Alone(const std::string &project, TCliCommand command = TCliCommand::Calc,
                      bool months = false) {
        TProjectRun run;
        run.Command = command;
        run.Options.Months = months;
        run.Projects = {project};
        std::ostringstream o, e;
        RunProjects(settings, run, o, e);
        return o.str();
    }
    // A file that is no project: the house cut in the middle of its building.
    std::string Damaged() {
        const std::string text = ReadBytes(Example("house.bld"));
        const std::string file = tmp.File("damaged.bld");
        std::ofstream(file, std::ios::binary) << text.substr(0, text.size() * 2 / 3);
        return file;
    }

    TempFolder tmp{"cli_projects"};
    TDataModuleSettings settings;
    std::ostringstream out, err;
};

TEST_F(CliProjects, OneProjectPrintsWhatItPrintsAlone) {
    const std::string house = Example("house.bld");
    const std::string alone = Alone(house);
    ASSERT_EQ(TextLines(alone).front(),
              "Zone\tAE [m2]\tQh [MJ/m2]\tLimit [MJ/m2]\tHeating power [W]");
    TProjectRun run;
    run.Projects = {house};
    run.Jobs = 4;
    EXPECT_EQ(Run(run), 0) << err.str();
    EXPECT_EQ(out.str(), alone);
    EXPECT_EQ(err.str(), "");
}

TEST_F(CliProjects, EveryLineOfManyProjectsStartsWithItsPath) {
    // The house alone: header, "Logement", "Total"; with --months a blank line, the month
    // header and one line per month of its heating period.
    const std::string house = Example("house.bld"), flats = Example("two_zones.bld");
    const auto houseAlone = TextLines(Alone(house, TCliCommand::Calc, true));
    const auto flatsAlone = TextLines(Alone(flats, TCliCommand::Calc, true));
    TProjectRun run;
    run.Options.Months = true;
    run.Projects = {house, flats};
    ASSERT_EQ(Run(run), 0) << err.str();
    const auto lines = TextLines(out.str());
    ASSERT_EQ(lines.size(), houseAlone.size() + flatsAlone.size());
    EXPECT_EQ(lines[0], "Project\tZone\tAE [m2]\tQh [MJ/m2]\tLimit [MJ/m2]\tHeating power [W]");
    EXPECT_EQ(lines[1].rfind(house + "\tLogement\t150.000\t", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind(house + "\tTotal\t150.000\t", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4].rfind("Project\tZone\tMonth\t", 0), 0u) << lines[4];
    // Every other line: the path, then the line the project prints alone.
    const auto check = [&](const std::vector<std::string> &alone, std::size_t first,
                           const std::string &path) {
        for (std::size_t i = 0; i < alone.size(); ++i) {
            const std::string &line = lines[first + i];
            if (alone[i].empty())
                EXPECT_EQ(line, "");
            else if (i == 0 || alone[i - 1].empty())
                EXPECT_EQ(line, "Project\t" + alone[i]);
            else
                EXPECT_EQ(line, path + "\t" + alone[i]);
        }
    };
    check(houseAlone, 0, house);
    check(flatsAlone, houseAlone.size(), flats);
    EXPECT_EQ(lines[houseAlone.size() + 1].rfind(flats + "\tLogement rez\t", 0), 0u);
}

TEST_F(CliProjects, DamagedAndUnreadyProjectsFailAndTheRunGoesOn) {
    const std::string house = Example("house.bld"), damaged = Damaged(),
                      unready = Example("sample.bld"), flats = Example("two_zones.bld"),
                      missing = tmp.File("missing.bld");
    const std::string flatsAlone = Alone(flats);
    TProjectRun run;
    run.Projects = {house, damaged, unready, missing, flats};
    EXPECT_EQ(Run(run), 1);
    // Nothing on the output of the three that failed; the third sound one as it prints alone.
    std::size_t flatsFirst = 0, houseLines = 0;
    const auto lines = TextLines(out.str());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find(damaged), std::string::npos) << lines[i];
        EXPECT_EQ(lines[i].find(unready), std::string::npos) << lines[i];
        EXPECT_EQ(lines[i].find(missing), std::string::npos) << lines[i];
        if (lines[i].rfind(house + "\t", 0) == 0)
            ++houseLines;
        if (lines[i].rfind(flats + "\t", 0) == 0 && flatsFirst == 0)
            flatsFirst = i;
    }
    EXPECT_EQ(houseLines, 2u);
    const auto flatsLines = TextLines(flatsAlone);
    ASSERT_EQ(lines.size(), flatsFirst - 1 + flatsLines.size());
    for (std::size_t i = 1; i < flatsLines.size(); ++i)
        EXPECT_EQ(lines[flatsFirst - 1 + i], flats + "\t" + flatsLines[i]);
    // Every message line names its project in the first column, each failed one has some, in the
    // order given.
    std::vector<std::string> named;
    for (const auto &line : TextLines(err.str())) {
        const std::string path = line.substr(0, line.find('\t'));
        ASSERT_TRUE(path == damaged || path == unready || path == missing) << line;
        if (named.empty() || named.back() != path)
            named.push_back(path);
    }
    EXPECT_EQ(named, (std::vector<std::string>{damaged, unready, missing}));
    EXPECT_NE(err.str().find(unready + "\tcalvane-cli: " + unready + ": Not ready for calculus"),
              std::string::npos)
        << err.str();
}

TEST_F(CliProjects, CheckOfManyFailsWhenAnyHasMessages) {
    const std::string house = Example("house.bld"), unready = Example("sample.bld");
    TProjectRun run;
    run.Command = TCliCommand::Check;
    run.Projects = {house, house};
    EXPECT_EQ(Run(run), 0);
    // No header in what check prints: the path on every line.
    EXPECT_EQ(out.str(), house + "\tReady for calculus\n" + house + "\tReady for calculus\n");
    run.Projects = {unready, house};
    EXPECT_EQ(Run(run), 1);
    const auto lines = TextLines(out.str());
    ASSERT_GE(lines.size(), 2u);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind(unready + "\t", 0), 0u) << lines[i];
    EXPECT_EQ(lines.back(), house + "\tReady for calculus");
}

TEST_F(CliProjects, ThreadsPrintTheSameBytesAsOneThread) {
    const std::string house = Example("house.bld"), flats = Example("two_zones.bld"),
                      solar = Example("solar_house.bld"), unready = Example("sample.bld"),
                      damaged = Damaged();
    TProjectRun run;
    run.Options.Months = true;
    run.Options.Norm = 2; // Minergie: two passes per project
    run.Projects = {house, flats, damaged, solar, unready, house, flats, solar, house, flats};
    const int status = Run(run);
    const std::string sequentialOut = out.str(), sequentialErr = err.str();
    ASSERT_EQ(status, 1);
    ASSERT_GT(TextLines(sequentialOut).size(), 40u);
    for (int jobs : {2, 3, 16}) {
        SCOPED_TRACE(jobs);
        run.Jobs = jobs;
        EXPECT_EQ(Run(run), status);
        EXPECT_EQ(out.str(), sequentialOut);
        EXPECT_EQ(err.str(), sequentialErr);
    }
}

TEST_F(CliProjects, NoProjectSeesTheReferenceEntriesAnotherBrought) {
    // A: the house at a station of its own, which its file carries. B: the same house without
    // the station's block, which alone is not ready for want of its station.
    std::string text = ReadBytes(Example("house.bld"));
    for (std::size_t at; (at = text.find("Lausanne")) != std::string::npos;)
        text.replace(at, 8, "Testville");
    const std::string withStation = tmp.File("with_station.bld");
    std::ofstream(withStation, std::ios::binary) << text;
    const std::size_t begin = text.find("BEGIN METEO"), end = text.find("BEGIN BUILDING");
    ASSERT_NE(begin, std::string::npos);
    const std::string without = tmp.File("without_station.bld");
    std::ofstream(without, std::ios::binary) << text.substr(0, begin) + text.substr(end);

    TProjectRun run;
    run.Projects = {without};
    const int aloneStatus = Run(run);
    const std::string aloneErr = err.str();
    ASSERT_EQ(aloneStatus, 1);
    ASSERT_EQ(out.str(), "");
    for (int jobs : {1, 2}) {
        SCOPED_TRACE(jobs);
        run.Jobs = jobs;
        run.Projects = {withStation, without, withStation};
        EXPECT_EQ(Run(run), 1);
        std::string expectedErr;
        for (const auto &line : TextLines(aloneErr))
            expectedErr += without + "\t" + line + "\n";
        EXPECT_EQ(err.str(), expectedErr);
        // The first and the last calculate at their own station.
        const auto lines = TextLines(out.str());
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[1].substr(0, lines[1].find('\t', withStation.size() + 1)),
                  withStation + "\tLogement");
        EXPECT_EQ(lines[5].rfind(withStation + "\tTotal\t150.000\t", 0), 0u) << lines[5];
    }
}

TEST_F(CliProjects, ListFileHoldsOnePathALine) {
    const std::string list = tmp.File("list.txt");
    std::ofstream(list, std::ios::binary) << "a.bld\r\n\n  \nfolder/b c.bld\nlast.bld";
    const auto projects = ReadProjectList(list);
    ASSERT_TRUE(projects);
    EXPECT_EQ(*projects, (std::vector<std::string>{"a.bld", "folder/b c.bld", "last.bld"}));
    EXPECT_FALSE(ReadProjectList(tmp.File("no-such-list.txt")));
}

} // namespace
} // namespace calv::test
