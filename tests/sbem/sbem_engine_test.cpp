// The engine as the program runs it, with the stand-in engine: which program, what an earlier
// run leaves, what a run gives in each of the stand-in's behaviours, what the error file says,
// and the HTML reports as the frame shows them.
#include "sbem/html_report.h"
#include "sbem/sbem_engine.h"
#include "sbem/sim_reader.h"

#include "process_probe.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

const std::string &StandIn = StandInEngine;
const std::string OfficeInput = std::string(CALV_TEST_DATA_DIR) + "/sbem/office_england.inp";

using TBehaviour = TStandInBehaviour;

TEST(SBEMEngineRun, EachBehaviourOfTheStandInGivesItsOutcome) {
    TempFolder tmp("engine");
    // Blanks and quotes in the path: it must reach the engine as one argument.
    const std::string input = tmp.File("my \"best\" office.inp");
    fs::copy_file(OfficeInput, input);
    struct Case {
        const char *Behaviour;
        bool Done;
        std::optional<int> Status;
        bool Err;
    };
    // In this order: the errors run follows an ok run whose results must not survive it.
    const Case cases[] = {{"ok", true, 0, true},
                          {"errors", false, 1, true},
                          {"crash", true, 3, true},
                          {"nothing", false, 0, false},
                          {"flood", true, 0, true}};
    for (const Case &c : cases) {
        TBehaviour behaviour(c.Behaviour);
        std::vector<std::string> log;
        std::string output;
        TSBEMRunCallbacks callbacks;
        callbacks.Log = [&](const std::string &line) { log.push_back(line); };
        callbacks.Output = [&](const std::string &piece) { output += piece; };
        const TSBEMRunResult r = RunSBEMEngine(StandIn, input, 60, callbacks);
        EXPECT_EQ(r.Done, c.Done) << c.Behaviour;
        EXPECT_EQ(fs::exists(SimFileName(input)), c.Done) << c.Behaviour;
        EXPECT_EQ(fs::exists(SimCsvFileName(input)), c.Done) << c.Behaviour;
        EXPECT_EQ(fs::exists(SBEMOutputFile(input, ".err")), c.Err) << c.Behaviour;
        EXPECT_EQ(r.ExitStatus, c.Status) << c.Behaviour;
        EXPECT_FALSE(r.Aborted);
        EXPECT_EQ(r.Error, "") << c.Behaviour;
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[0], "commandLine=\"" + StandIn + " \"" + input + "\" test\", StartedPath=\"" +
                              fs::path(StandIn).parent_path().string() + "\"");
        EXPECT_EQ(log.back(), "exit status " + std::to_string(c.Status.value_or(-1)));
        EXPECT_TRUE(output.starts_with("stand-in engine on " + input + " (" + c.Behaviour + ")\n"))
            << c.Behaviour;
        if (std::string(c.Behaviour) == "flood") {
            EXPECT_GT(output.size(), 10u * 1024 * 1024);
        }
    }
    EXPECT_TRUE(fs::exists(input)) << "the input stays";
}

TEST(SBEMEngineRun, AMissingEngineOrInputIsSaidAndNothingRuns) {
    TempFolder tmp("engine");
    const std::string input = tmp.File("office.inp");
    std::vector<std::string> log;
    TSBEMRunCallbacks callbacks;
    callbacks.Log = [&](const std::string &line) { log.push_back(line); };
    TSBEMRunResult r = RunSBEMEngine(tmp.File("no engine"), input, 60, callbacks);
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(log,
              std::vector<std::string>{"SBEM program file not found at " + tmp.File("no engine")});
    log.clear();
    r = RunSBEMEngine(StandIn, input, 60, callbacks);
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(log, std::vector<std::string>{"SBEM calculation file not found at " + input});
}

TEST(SBEMEngineRun, PathsRelativeToTheCurrentFolderReachTheEngineInItsOwn) {
    TempFolder tmp("engine");
    fs::create_directories(tmp.Path() / "runs");
    fs::create_directories(tmp.Path() / "bin");
    fs::copy_file(OfficeInput, tmp.Path() / "runs" / "office.inp");
    fs::copy_file(StandIn, tmp.Path() / "bin" / "engine");
    const fs::path before = fs::current_path();
    fs::current_path(tmp.Path());
    TBehaviour behaviour("ok");
    const TSBEMRunResult r = RunSBEMEngine("bin/engine", "runs/office.inp", 60, {});
    fs::current_path(before);
    EXPECT_TRUE(r.Done) << r.Error;
    EXPECT_EQ(r.ExitStatus, 0);
    EXPECT_TRUE(fs::exists(tmp.Path() / "runs" / "office.sim"));
}

TEST(SBEMEngineRun, AHangingEngineEndsAtTheTimeOutOrWhenAborted) {
    TempFolder tmp("engine");
    const std::string input = tmp.File("office.inp");
    fs::copy_file(OfficeInput, input);
    TBehaviour behaviour("hang");
    TSBEMRunResult r = RunSBEMEngine(StandIn, input, 0.4, {});
    EXPECT_FALSE(r.Done);
    EXPECT_FALSE(r.Aborted);
    EXPECT_EQ(r.Error, "Timout while receiving response");
    int asked = 0;
    TSBEMRunCallbacks callbacks;
    callbacks.Abort = [&] { return ++asked == 3; };
    r = RunSBEMEngine(StandIn, input, 0, callbacks);
    EXPECT_TRUE(r.Aborted);
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(r.Error, "");
    EXPECT_EQ(asked, 3);
}

TEST(SBEMEngineFiles, OldOutputsGoAndEverythingElseStays) {
    TempFolder tmp("engine");
    const std::vector<std::string> gone = {
        "office.sim",        "office.err",        "office.bdl",        "office.htm",
        "office.csv",        "office_sim.csv",    "office_output.htm", "office_brukl.htm",
        "office_dr.htm",     "office_not_dr.htm", "office_not.inp",    "office_not_sim.sim",
        "office_output.err", "office_brukl.csv"};
    const std::vector<std::string> kept = {"office.inp", "office.txt",  "office_x.htm",
                                           "other.sim",  "office2.sim", "officesim.csv"};
    for (const auto &list : {gone, kept})
        for (const std::string &name : list)
            std::ofstream(tmp / name) << "x";
    DeleteOldOutputs(tmp.File("office.inp"));
    for (const std::string &name : gone)
        EXPECT_FALSE(fs::exists(tmp / name)) << name;
    for (const std::string &name : kept)
        EXPECT_TRUE(fs::exists(tmp / name)) << name;
}

TEST(SBEMEngineFiles, OnlyTheReportsThatExistAreShownInTheirOrder) {
    TempFolder tmp("engine");
    const std::string input = tmp.File("office.inp");
    EXPECT_TRUE(SBEMHtmlReports(input).empty());
    for (const char *name : {"office_not_dr.htm", "office_output.htm", "office_other.htm"})
        std::ofstream(tmp / name) << "x";
    EXPECT_EQ(SBEMHtmlReports(input), (std::vector<std::string>{tmp.File("office_output.htm"),
                                                                tmp.File("office_not_dr.htm")}));
}

TEST(SBEMEngineSettings, TheVariableGoesBeforeTheSettings) {
    TempFolder tmp("engine");
    const std::string settings = tmp.File("config/Zorv/Calvane.ini");
    ::unsetenv(SBEMEngineVariable);
    EXPECT_EQ(ConfiguredSBEMEngine(settings), "") << "no file yet";
    SaveSBEMEngineSetting(settings, "/opt/engine/sbem");
    EXPECT_EQ(ConfiguredSBEMEngine(settings), "/opt/engine/sbem");
    EXPECT_EQ(ConfiguredSBEMEngine(""), "");
    ::setenv(SBEMEngineVariable, "/usr/local/bin/sbem", 1);
    EXPECT_EQ(ConfiguredSBEMEngine(settings), "/usr/local/bin/sbem");
    ::setenv(SBEMEngineVariable, "", 1);
    EXPECT_EQ(ConfiguredSBEMEngine(settings), "/opt/engine/sbem") << "an empty variable is unset";
    ::unsetenv(SBEMEngineVariable);
    // The other settings stay.
    {
        std::ofstream(settings)
            << "[forms\\TfmMain]\nme__ViewToolbar=TRUE\n[forms]\nrecent0=a.bld\n";
    }
    SaveSBEMEngineSetting(settings, "/opt/other");
    const std::string text = ReadBytes(settings);
    EXPECT_NE(text.find("me__ViewToolbar=TRUE"), std::string::npos) << text;
    EXPECT_NE(text.find("recent0=a.bld"), std::string::npos) << text;
    EXPECT_EQ(ConfiguredSBEMEngine(settings), "/opt/other");
}

TEST(SBEMErrorSummary, CountLinesGiveTheirCountsAndGo) {
    const TSBEMErrorSummary s = ParseErrorSummary({
        "Engine messages",
        "*** ERROR *** Zone Open office: no activity *** chosen",
        "  *** ERRORS found in the input file : 2",
        "*** WARNINGS found:5\t",
        "",
        "end",
    });
    EXPECT_EQ(s.Errors, 2);
    EXPECT_EQ(s.Warnings, 5);
    EXPECT_EQ(s.CWarnings, -1);
    EXPECT_EQ(s.Lines, (std::vector<std::string>{
                           "Engine messages", "ERROR : Zone Open office: no activity *** chosen"}));
    EXPECT_EQ(s.Text(), "Engine messages\nERROR : Zone Open office: no activity *** chosen\n");
}

TEST(SBEMErrorSummary, TheLinesAreMadeReadableOneByOne) {
    struct Case {
        std::vector<std::string> Lines;
        std::vector<std::string> Kept;
        int Errors, Warnings, CWarnings;
    };
    const Case cases[] = {
        // Only counts and "end": nothing is left to say.
        {{"*** ERRORS: 0", "*** WARNINGS: 1", "*** CWARNINGS: 3", "END"}, {}, 0, 1, 3},
        // A count that is no integer leaves its line as it stands.
        {{"*** WARNINGS found: many"}, {"*** WARNINGS found: many"}, -1, -1, -1},
        // Walked from the last line: the first of two counts of a kind stands.
        {{"*** ERRORS: 4", "*** ERRORS: 7"}, {}, 4, -1, -1},
        // One "***": what stands before it and the blanks after it go.
        {{"note *** \tthe roof is flat"}, {"the roof is flat"}, -1, -1, -1},
        // Blanks and tabs around a plain line go.
        {{"\t plain line \t"}, {"plain line"}, -1, -1, -1},
    };
    for (const Case &c : cases) {
        const TSBEMErrorSummary s = ParseErrorSummary(c.Lines);
        EXPECT_EQ(s.Lines, c.Kept) << c.Lines.front();
        EXPECT_EQ(s.Errors, c.Errors) << c.Lines.front();
        EXPECT_EQ(s.Warnings, c.Warnings) << c.Lines.front();
        EXPECT_EQ(s.CWarnings, c.CWarnings) << c.Lines.front();
    }
    EXPECT_EQ(ParseErrorSummary({"*** ERRORS: 0", "end"}).Text(), "SBEM process error");
}

TEST(SBEMHtmlReport, ObjectsAreLeftOutAndBrokenMarkupMended) {
    const std::string html = "<p>A</p><OBJECT data=\"chart.swf\">chart</OBJECT>"
                             "<table WIDTH=\"107\"><tr><td>120 m<sup>2</P></td></tr></table>"
                             "<object data=\"x\">never closed";
    EXPECT_EQ(PrepareEngineReport(html),
              "<p>A</p><table width=\"77\"><tr><td>120 m<sup>2</sup></p></td></tr></table>");
    EXPECT_EQ(PrepareEngineReport("<img width=\"1070\">"), "<img width=\"1070\">");
}

TEST(SBEMHtmlReport, BackAndForwardFollowTheRecordedPositions) {
    THtmlHistory h;
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_FALSE(h.CanGoForward());
    h.LinkFollowed("report#0");   // where the first link was followed from
    h.LinkFollowed("report#250"); // and the second
    EXPECT_TRUE(h.CanGoBack());
    EXPECT_FALSE(h.CanGoForward());
    EXPECT_EQ(h.Back(), "report#250");
    EXPECT_TRUE(h.CanGoForward());
    EXPECT_EQ(h.Back(), "report#0");
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_EQ(h.Back(), std::nullopt);
    EXPECT_EQ(h.Forward(), "report#0");
    // A link followed now drops what lay ahead.
    h.LinkFollowed("report#90");
    EXPECT_FALSE(h.CanGoForward());
    EXPECT_EQ(h.Back(), "report#90");
    EXPECT_EQ(h.Back(), "report#0");
}

} // namespace
} // namespace calv::test
