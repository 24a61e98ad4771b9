// The engine as the program runs it, with the stand-in engine: which program, what an earlier
// run leaves, what a run gives in each of the stand-in's behaviours, what the error file says,
// and the HTML reports as the frame shows them.
#include "sbem/html_report.h"
#include "sbem/sbem_engine.h"
#include "sbem/sim_reader.h"

#include "process_probe.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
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
    // The copy lets the results land in the temporary folder, as the engine writes them beside its
    // input.
    fs::copy_file(OfficeInput, input);
    struct Case {
        const char *Behaviour;
        TSBEMRunEnd End;
        bool Done;
        // The result files it left, whether they count or not.
        bool Results;
        std::optional<int> Status;
        std::optional<int> Signal;
        bool Err;
    };
    using E = TSBEMRunEnd;
    // In this order: the errors run follows an ok run whose results must not survive it.
    const Case cases[] = {
        {"ok", E::Exited, true, true, 0, {}, true},
        {"errors", E::Exited, false, false, 1, {}, true},
        // Its status is said, but it ended by itself: its results count.
        {"crash", E::Exited, true, true, 3, {}, true},
        {"nothing", E::Exited, false, false, 0, {}, false},
        {"flood", E::Exited, true, true, 0, {}, true},
        // Killed after writing part of its results: they do not count.
        {"results-killed", E::Signalled, false, true, {}, SIGKILL, false},
        // The results are the engine's to give; whether they can be read is the reader's.
        {"fifo", E::Exited, true, true, 0, {}, true},
        {"device", E::Exited, true, true, 0, {}, true},
        {"repeated", E::Exited, true, true, 0, {}, true},
        // Its child, left sleeping, neither holds the run up nor outlives it.
        {"orphan", E::Exited, true, true, 0, {}, true},
    };
    for (const Case &c : cases) {
        // The engine reads its behaviour from the environment it inherits, so this object has to
        // live until the run is over; it puts the old value back at the end of the turn.
        TBehaviour behaviour(c.Behaviour);
        std::vector<std::string> log;
        std::string output;
        TSBEMRunCallbacks callbacks;
        callbacks.Log = [&](const std::string &line) { log.push_back(line); };
        callbacks.Output = [&](const std::string &piece) { output += piece; };
        const auto start = std::chrono::steady_clock::now();
        const TSBEMRunResult r = RunSBEMEngine(StandIn, input, 60, callbacks);
        // Half the time-out of 60 s, so a run that was held up until it ran out would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30))
            << c.Behaviour;
        EXPECT_EQ(r.End, c.End) << c.Behaviour;
        // End tells how the process ended and Done whether its results count: results-killed
        // leaves both files and is still not done, crash ends with status 3 and is.
        EXPECT_EQ(r.Done, c.Done) << c.Behaviour;
        std::error_code ec;
        // symlink_status looks at the entry itself without following or opening it, so a FIFO, a
        // device or a link in the place of the results counts as there.
        EXPECT_EQ(fs::exists(fs::symlink_status(SimFileName(input), ec)), c.Results) << c.Behaviour;
        EXPECT_EQ(fs::exists(fs::symlink_status(SimCsvFileName(input), ec)), c.Results)
            << c.Behaviour;
        EXPECT_EQ(fs::exists(SBEMOutputFile(input, ".err")), c.Err) << c.Behaviour;
        EXPECT_EQ(r.ExitStatus, c.Status) << c.Behaviour;
        EXPECT_EQ(r.ExitSignal, c.Signal) << c.Behaviour;
        EXPECT_FALSE(r.Aborted);
        // Error stays empty even for the killed engine, since the run itself had no trouble; the
        // end is told by End and the signal.
        EXPECT_EQ(r.Error, "") << c.Behaviour;
        ASSERT_GE(log.size(), 2u);
        // The log's line is for reading: the quotes within the path stand unescaped. That the path
        // came through as one argument shows in the engine's own first line, checked below.
        EXPECT_EQ(log[0], "commandLine=\"" + StandIn + " \"" + input + "\" test\", StartedPath=\"" +
                              fs::path(StandIn).parent_path().string() + "\"");
        EXPECT_EQ(log.back(), c.Signal ? "ended by signal " + std::to_string(*c.Signal)
                                       : "exit status " + std::to_string(c.Status.value_or(-1)));
        EXPECT_TRUE(output.starts_with("stand-in engine on " + input + " (" + c.Behaviour + ")\n"))
            << c.Behaviour;
        // More than 10 MiB is far beyond what a pipe holds, so the engine gets to its end only if
        // its output is read while it runs.
        if (std::string(c.Behaviour) == "flood") {
            EXPECT_GT(output.size(), 10u * 1024 * 1024);
        }
    }
    EXPECT_TRUE(fs::exists(input)) << "the input stays";
}

TEST(SBEMEngineRun, NoProcessOfTheEnginesGroupOutlivesTheRun) {
    TempFolder tmp("engine");
    const std::string input = tmp.File("office.inp");
    fs::copy_file(OfficeInput, input);
    struct Case {
        const char *Behaviour;
        double Timeout;
        TSBEMRunEnd End;
    };
    // Ended by itself with its child left sleeping; stopped at the time-out after writing part
    // of its results; and killed by the caller's abort.
    const Case cases[] = {{"orphan", 60, TSBEMRunEnd::Exited},
                          {"results-hang", 3, TSBEMRunEnd::TimedOut},
                          {"hang", 60, TSBEMRunEnd::Aborted}};
    for (const Case &c : cases) {
        TBehaviour behaviour(c.Behaviour);
        // A file for each case, so the ids of an earlier engine cannot be taken for this one's.
        const std::string pids = tmp.File(std::string(c.Behaviour) + ".pids");
        ::setenv("CALVANE_STANDIN_PIDS", pids.c_str(), 1);
        TSBEMRunCallbacks callbacks;
        // Stops the run once ids are written, so that there are processes to look for after the
        // kill.
        callbacks.Abort = [&] { return fs::exists(pids) && fs::file_size(pids) > 0; };
        // Only the hang case gets the callback: the other two write the file as well and would be
        // aborted before they reached the end they are here to show.
        const TSBEMRunResult r =
            RunSBEMEngine(StandIn, input, c.Timeout,
                          c.End == TSBEMRunEnd::Aborted ? callbacks : TSBEMRunCallbacks{});
        ::unsetenv("CALVANE_STANDIN_PIDS");
        EXPECT_EQ(r.End, c.End) << c.Behaviour;
        pid_t engine = 0, child = 0;
        std::ifstream(pids) >> engine >> child;
        ASSERT_GT(child, 0) << c.Behaviour;
        // SIGKILL is sent before the engine is reaped; the kernel may take a moment to end it.
        for (int i = 0; i < 200 && !ProcessGone(child); ++i)
            ::usleep(10000);
        EXPECT_TRUE(ProcessGone(child)) << c.Behaviour;
        EXPECT_TRUE(ProcessGone(engine)) << c.Behaviour;
    }
}

TEST(SBEMEngineRun, AMissingEngineOrInputIsSaidAndNothingRuns) {
    TempFolder tmp("engine");
    const std::string input = tmp.File("office.inp");
    std::vector<std::string> log;
    TSBEMRunCallbacks callbacks;
    callbacks.Log = [&](const std::string &line) { log.push_back(line); };
    // The input does not exist yet either, so EngineMissing also shows that the engine is looked
    // for first.
    TSBEMRunResult r = RunSBEMEngine(tmp.File("no engine"), input, 60, callbacks);
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(r.End, TSBEMRunEnd::EngineMissing);
    // The whole log is compared: there is no command line in it, as nothing was started.
    EXPECT_EQ(log,
              std::vector<std::string>{"SBEM program file not found at " + tmp.File("no engine")});
    EXPECT_EQ(SBEMRunOutcome(r), "The SBEM engine program was not found: " + tmp.File("no engine"));
    log.clear();
    r = RunSBEMEngine(StandIn, input, 60, callbacks);
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(r.End, TSBEMRunEnd::InputMissing);
    EXPECT_EQ(log, std::vector<std::string>{"SBEM calculation file not found at " + input});
    EXPECT_EQ(SBEMRunOutcome(r), "The SBEM input file was not found: " + input);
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
    // The engine is started in the folder it lies in, here bin, where runs/office.inp leads
    // nowhere: a relative path has to be made absolute before the start.
    const TSBEMRunResult r = RunSBEMEngine("bin/engine", "runs/office.inp", 60, {});
    // The current folder belongs to the whole process, so it is put back before the checks, also
    // for the tests that follow.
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
    EXPECT_EQ(r.End, TSBEMRunEnd::TimedOut);
    EXPECT_EQ(r.Error, "Timout while receiving response");
    // What it wrote before it was stopped does not count, however much of it there is.
    {
        // Replaces hang within these braces; at the closing one the destructor brings hang back
        // for the run below.
        TBehaviour partial("results-hang");
        r = RunSBEMEngine(StandIn, input, 3, {});
        EXPECT_TRUE(fs::exists(SimFileName(input)));
        EXPECT_EQ(r.End, TSBEMRunEnd::TimedOut);
        EXPECT_FALSE(r.Done);
    }
    int asked = 0;
    TSBEMRunCallbacks callbacks;
    callbacks.Abort = [&] { return ++asked == 3; };
    // A time-out of 0 sets no practical limit, so the callback is what ends this run.
    r = RunSBEMEngine(StandIn, input, 0, callbacks);
    EXPECT_TRUE(r.Aborted);
    EXPECT_EQ(r.End, TSBEMRunEnd::Aborted);
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(r.Error, "");
    EXPECT_EQ(asked, 3);
}

TEST(SBEMRunOutcome, EachEndIsSaidInASentenceWithItsFigure) {
    using E = TSBEMRunEnd;
    struct Case {
        E End;
        bool Done;
        std::optional<int> Status;
        std::optional<int> Signal;
        const char *English;
        // The dictionary key expected for the sentence, or null if nothing is to be said.
        const char *Key;
    };
    const Case cases[] = {
        {E::Exited, true, 0, {}, "", nullptr},
        {E::Exited,
         true,
         3,
         {},
         "The SBEM engine ended with exit status 3 after writing its results.",
         "SBEMRunStatusResults"},
        {E::Exited,
         false,
         1,
         {},
         "The SBEM engine ended with exit status 1 and gave no results.",
         "SBEMRunStatusNoResults"},
        {E::Exited,
         false,
         0,
         {},
         "The SBEM engine ended without giving any results.",
         "SBEMRunNoResults"},
        {E::Signalled,
         false,
         {},
         9,
         "The SBEM engine was ended by signal 9 (SIGKILL); its "
         "results are not used.",
         "SBEMRunSignal"},
        {E::Signalled,
         false,
         {},
         11,
         "The SBEM engine was ended by signal 11 (SIGSEGV); its "
         "results are not used.",
         "SBEMRunSignal"},
        // Our own SIGKILL at the time-out is not the engine's crash.
        {E::TimedOut,
         false,
         {},
         9,
         "The SBEM engine gave no answer within 2.5 s and was "
         "stopped; its results are not used.",
         "SBEMRunTimedOut"},
        {E::Aborted,
         false,
         {},
         9,
         "The SBEM run was stopped on request; its results are not used.",
         "SBEMRunAborted"},
        {E::Failed,
         false,
         {},
         {},
         "The SBEM engine could not be run: broken pipe",
         "SBEMRunFailed"},
    };
    for (const Case &c : cases) {
        TSBEMRunResult r;
        r.End = c.End;
        r.Done = c.Done;
        r.ExitStatus = c.Status;
        r.ExitSignal = c.Signal;
        // Limit and error are filled in for each case, so a sentence that takes up the wrong
        // figure shows: a time-out with signal 9 has to say 2.5 s.
        r.TimeoutSeconds = 2.5;
        r.Error = "broken pipe";
        EXPECT_EQ(SBEMRunOutcome(r), c.English) << c.English;
        // In another language: the dictionary's text under the key, the figure put in its place.
        std::vector<std::string> asked;
        // Stands in for the dictionary: it notes the key asked for and returns that key with a %s,
        // where the figure has to go.
        const std::string translated =
            SBEMRunOutcome(r, [&](const std::string &key, const std::string &french) {
                asked.push_back(key);
                EXPECT_FALSE(french.empty()) << key;
                return "<" + key + ": %s>";
            });
        if (!c.Key) {
            EXPECT_EQ(translated, "");
            EXPECT_TRUE(asked.empty());
            continue;
        }
        // One question and no more: a second key tried as a fallback would show here.
        EXPECT_EQ(asked, std::vector<std::string>{c.Key});
        const std::string english = c.English;
        // The figure the English sentence holds: "3", "9 (SIGKILL)", "2.5", the error...
        const std::size_t figure = translated.find(": ") + 2;
        EXPECT_NE(english.find(translated.substr(figure, translated.size() - figure - 1)),
                  std::string::npos)
            << translated;
    }
}

TEST(SBEMEngineFiles, OldOutputsGoAndEverythingElseStays) {
    TempFolder tmp("engine");
    // What goes is told by stem and extension together: the .inp file of office_not goes while
    // office.inp, the input itself, stays, and names that merely begin alike, such as office2.sim,
    // are left alone.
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
    // Written with the later report first, so the order expected below cannot come from the order
    // of creation; office_other.htm has a name the list does not take.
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
        // This replaces the whole file, the saved engine path included, so the next save has to
        // add its own entry to sections it did not write.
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
    // The count is the number after the colon, with blanks and the tab dropped. In the ERROR line
    // the first two markers give way to "ERROR : " and the third stays, as it belongs to the text;
    // the empty line and "end" are left out.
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
    // -1 stands for a count the lines did not give, which is not the same as 0.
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
    // With no line left to show, Text gives a fixed sentence, even though the count of errors is
    // 0.
    EXPECT_EQ(ParseErrorSummary({"*** ERRORS: 0", "end"}).Text(), "SBEM process error");
}

TEST(SBEMHtmlReport, ObjectsAreLeftOutAndBrokenMarkupMended) {
    // The first object has an end and goes with what it encloses; the second has none and takes
    // the rest of the text with it. The superscript left open is closed before the paragraph's
    // end.
    const std::string html = "<p>A</p><OBJECT data=\"chart.swf\">chart</OBJECT>"
                             "<table WIDTH=\"107\"><tr><td>120 m<sup>2</P></td></tr></table>"
                             "<object data=\"x\">never closed";
    EXPECT_EQ(PrepareEngineReport(html),
              "<p>A</p><table width=\"77\"><tr><td>120 m<sup>2</sup></p></td></tr></table>");
    // 1070 begins with the digits of 107 and still stays: a width is not changed on its first
    // digits.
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
    // The positions act as a list with a place in it: after two links the list is 0, 250 and the
    // place is behind both. Each Back moves the place down by one and gives the entry there, 250
    // and then 0.
    EXPECT_EQ(h.Back(), "report#250");
    EXPECT_TRUE(h.CanGoForward());
    EXPECT_EQ(h.Back(), "report#0");
    EXPECT_FALSE(h.CanGoBack());
    // At the start Back gives nothing and leaves the place alone, so the next Forward gives entry
    // 0 and moves behind it.
    EXPECT_EQ(h.Back(), std::nullopt);
    EXPECT_EQ(h.Forward(), "report#0");
    // A link followed now drops what lay ahead.
    h.LinkFollowed("report#90");
    EXPECT_FALSE(h.CanGoForward());
    // The place was behind report#0, so 250 was dropped and 90 took its position; two steps back
    // now give 90 and 0.
    EXPECT_EQ(h.Back(), "report#90");
    EXPECT_EQ(h.Back(), "report#0");
}

} // namespace
} // namespace calv::test
