// "calvane-cli sbem-run": what it prints of the stand-in engine's results, and what it says and
// answers when the engine fails, is missing, hangs or is interrupted, or the project is not
// ready.
#include "commands/sbem_run_command.h"

#include "sbem/exec_process.h"
#include "sbem/process_probe.h"
#include "support/shipped_datamodule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace calv;
using namespace calv::test;
namespace fs = std::filesystem;

namespace {

const std::string Data = CALV_TEST_DATA_DIR;
const std::string &StandIn = StandInEngine;

std::string Example(const std::string &name) {
    return (fs::path(ExamplesFolder()) / name).string();
}

using TBehaviour = TStandInBehaviour;

// The expected text with each "@name@" replaced by the number the element so named has in this
// reading, its ElemRef.
std::string WithElemRefs(std::string text, TElement &building) {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
        const std::size_t end = text.find('@', at + 1);
        const std::string name = text.substr(at + 1, end - at - 1);
        const TElement *element = TNameIndexScope::Find(building, name);
        EXPECT_NE(element, nullptr) << name;
        const std::string ref = element ? std::to_string(element->Serial()) : "?";
        text.replace(at, end - at + 1, ref);
        at += ref.size();
    }
    return text;
}

class SbemRunCommand : public ::testing::Test {
protected:
    int Run(
        const std::string &project, TSbemRunOptions options,
        std::function<bool()> interrupted = [] { return false; }) {
        out.str("");
        err.str("");
        return RunSbemRun(*module.Dm, project, dir, options, interrupted, out, err);
    }
    TSbemRunOptions WithStandIn(double timeout = 60) const {
        TSbemRunOptions o;
        o.Engine = StandIn;
        o.TimeoutSeconds = timeout;
        return o;
    }

    TReferenceDataModule module{"sbemrun", false};
    TempFolder tmp{"sbemrun-dir"};
    std::string dir = (tmp.Path() / "run" / "here").string();
    std::ostringstream out, err;
};

TEST_F(SbemRunCommand, PrintsTheRatingAndTablesTheStandInGave) {
    // The expected text is worked from the stand-in's own numbers; each reading numbers the
    // project's elements anew.
    const std::string text = ReadBytes(Data + "/sbem/expected/uk_office.txt");
    ASSERT_FALSE(text.empty());
    TBehaviour behaviour("ok");
    ASSERT_EQ(Run(Example("uk_office.bld"), WithStandIn()), 0) << err.str();
    std::string expected = WithElemRefs(text, *module.Dm->Building());
    EXPECT_EQ(FirstDifference(expected, out.str()), "");
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(fs::exists(fs::path(dir) / "uk_office.inp"));
    // Whatever the locale, the same bytes; and read again without a run.
    InCommaLocale([&] {
        EXPECT_EQ(Run(Example("uk_office.bld"), WithStandIn()), 0) << err.str();
        EXPECT_EQ(FirstDifference(WithElemRefs(text, *module.Dm->Building()), out.str()), "");
    });
    TBehaviour nothing("nothing"); // a run now would leave no results
    TSbemRunOptions readOnly;
    readOnly.NoRun = true;
    EXPECT_EQ(Run(Example("uk_office.bld"), readOnly), 0) << err.str();
    EXPECT_EQ(FirstDifference(WithElemRefs(text, *module.Dm->Building()), out.str()), "");
}

TEST_F(SbemRunCommand, AnEngineThatGaveNoResultsFailsWithWhatItsErrorFileSays) {
    TBehaviour behaviour("errors");
    EXPECT_EQ(Run(Example("uk_office.bld"), WithStandIn()), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "calvane-cli: the SBEM engine ended with exit status 1 and gave no "
                         "results.\n"
                         "errors 2, warnings 5, cwarnings ---\n"
                         "Stand-in engine messages\n"
                         "ERROR : Zone Open office: no activity *** chosen\n"
                         "see " +
                             (fs::path(dir) / "uk_office.err").string() + "\n");
}

TEST_F(SbemRunCommand, OtherFailuresOfTheEngineAreSaid) {
    struct Case {
        const char *Behaviour;
        double Timeout;
        int Status;
        std::string Err;
        bool Printed;
    };
    const Case cases[] = {
        {"nothing", 60, 1, "calvane-cli: the SBEM engine ended without giving any results.\n",
         false},
        {"hang", 1, 1,
         "calvane-cli: the SBEM engine gave no answer within 1 s and was stopped; its results "
         "are not used.\n",
         false},
        // Whatever part of its results it wrote: a stopped or killed engine has none.
        {"results-hang", 3, 1,
         "calvane-cli: the SBEM engine gave no answer within 3 s and was stopped; its results "
         "are not used.\n",
         false},
        {"results-killed", 60, 1,
         "calvane-cli: the SBEM engine was ended by signal 9 (SIGKILL); its results are not "
         "used.\n",
         false},
        // Ended by itself: its results count, and its status is said.
        {"crash", 60, 0,
         "calvane-cli: the SBEM engine ended with exit status 3 after writing its results.\n",
         true},
        {"orphan", 60, 0, "", true},
    };
    for (const Case &c : cases) {
        TBehaviour behaviour(c.Behaviour);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Run(Example("uk_office.bld"), WithStandIn(c.Timeout)), c.Status) << c.Behaviour;
        // Soon after its time-out, never left waiting (the margin is for a busy machine).
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::duration<double>(c.Timeout + 10 * TimeAllowance))
            << c.Behaviour;
        EXPECT_EQ(err.str(), c.Err) << c.Behaviour;
        EXPECT_EQ(out.str().starts_with("Rating\t"), c.Printed) << c.Behaviour;
        if (!c.Printed) {
            EXPECT_EQ(out.str(), "") << c.Behaviour;
        }
    }
}

TEST_F(SbemRunCommand, ResultFilesThatCannotBeReadFailAtOnceNamingTheFile) {
    // A pipe no one writes into, and a device without end, in the place of the CO2 check: with
    // a run and reading what a run left alike.
    struct Case {
        const char *Behaviour;
        const char *Reason;
    };
    const std::string csv = (fs::path(dir) / "uk_office_sim.csv").string();
    for (const Case &c :
         {Case{"fifo", "it is no regular file"}, Case{"device", "it is no regular file"}}) {
        TBehaviour behaviour(c.Behaviour);
        for (const bool noRun : {false, true}) {
            TSbemRunOptions options = WithStandIn(5);
            options.NoRun = noRun;
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(Run(Example("uk_office.bld"), options), 1) << c.Behaviour << noRun;
            EXPECT_LT(std::chrono::steady_clock::now() - start,
                      std::chrono::duration<double>(5 + 10 * TimeAllowance))
                << c.Behaviour;
            EXPECT_EQ(err.str(), "calvane-cli: The result file \"" + csv +
                                     "\" cannot be read: " + c.Reason + "\n")
                << c.Behaviour << noRun;
            EXPECT_EQ(out.str(), "") << c.Behaviour;
        }
    }
}

TEST_F(SbemRunCommand, ATimeOutOutsideASecondToAWeekIsAUsageError) {
    struct Case {
        double Timeout;
        bool Refused;
    };
    // 604 800 s is a week.
    const Case cases[] = {{0, true},      {0.5, true},      {-1, true},           {604800.5, true},
                          {1e10, true},   {HUGE_VAL, true}, {std::nan(""), true}, {1, false},
                          {604800, false}};
    TBehaviour behaviour("ok");
    // The refusals first: until a time-out in range came, nothing was written. One in range
    // runs (a second may not be enough for the engine on a busy machine: its status is not
    // this test's).
    for (const Case &c : cases) {
        const int status = Run(Example("uk_office.bld"), WithStandIn(c.Timeout));
        EXPECT_EQ(status == 2, c.Refused) << c.Timeout;
        if (c.Refused) {
            EXPECT_EQ(err.str(),
                      "calvane-cli: --timeout takes from 1 to 604800 seconds (a week)\n");
            EXPECT_EQ(out.str(), "");
            EXPECT_FALSE(fs::exists(dir)) << c.Timeout;
        }
    }
}

TEST_F(SbemRunCommand, WithoutAnEngineOrResultsNothingIsRun) {
    ::unsetenv("CALVANE_SBEM_ENGINE");
    EXPECT_EQ(Run(Example("uk_office.bld"), {}), 2);
    EXPECT_EQ(err.str(),
              "calvane-cli: no SBEM engine: give --engine PROGRAM or set CALVANE_SBEM_ENGINE\n");
    EXPECT_FALSE(fs::exists(dir));
    // The variable names it when --engine does not.
    ::setenv("CALVANE_SBEM_ENGINE", StandIn.c_str(), 1);
    TBehaviour behaviour("ok");
    EXPECT_EQ(Run(Example("uk_office.bld"), {}), 0) << err.str();
    ::unsetenv("CALVANE_SBEM_ENGINE");
    // Reading what is not there.
    fs::remove(fs::path(dir) / "uk_office.sim");
    TSbemRunOptions readOnly;
    readOnly.NoRun = true;
    EXPECT_EQ(Run(Example("uk_office.bld"), readOnly), 1);
    EXPECT_EQ(err.str(), "calvane-cli: no SBEM results in " + dir + ": " +
                             (fs::path(dir) / "uk_office.sim").string() + " is missing\n");
}

TEST_F(SbemRunCommand, AProjectNamedAsItsOwnInputFileIsRefusedAndKept) {
    // "office.inp" run in its own folder would be replaced by the engine's input.
    fs::create_directories(dir);
    const fs::path project = fs::path(dir) / "office.inp";
    fs::copy_file(Example("uk_office.bld"), project);
    const std::string original = ReadBytes(project);
    TBehaviour behaviour("ok");
    EXPECT_EQ(Run(project.string(), WithStandIn()), 2);
    EXPECT_NE(err.str().find("is the input"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(ReadBytes(project), original);
    EXPECT_FALSE(fs::exists(fs::path(dir) / "office.sim"));
}

TEST_F(SbemRunCommand, AProjectNotReadyPrintsItsMessagesAndStartsNoEngine) {
    // An engine that would leave its mark.
    const std::string marker = tmp.File("started");
    const std::string engine = tmp.File("engine.sh");
    std::ofstream(engine) << "#!/bin/sh\ntouch '" << marker << "'\n";
    fs::permissions(engine, fs::perms::owner_all);
    TSbemRunOptions o;
    o.Engine = engine;
    EXPECT_EQ(Run(Example("sample.bld"), o), 1);
    EXPECT_NE(err.str().find("sample.bld: Not ready for calculus\n"), std::string::npos)
        << err.str();
    EXPECT_GT(err.str().find("Not ready"), 0u) << "its messages come first";
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_EQ(out.str(), "");
}

TEST_F(SbemRunCommand, AnInterruptStopsTheEngine) {
    TBehaviour behaviour("hang");
    ::setenv("CALVANE_STANDIN_PIDS", tmp.File("pids").c_str(), 1);
    int asked = 0;
    EXPECT_EQ(Run(Example("uk_office.bld"), WithStandIn(600),
                  [&] { return fs::exists(tmp.File("pids")) && ++asked > 1; }),
              130);
    ::unsetenv("CALVANE_STANDIN_PIDS");
    EXPECT_EQ(err.str(), "calvane-cli: interrupted: the SBEM engine was stopped\n");
    pid_t engine = 0;
    std::ifstream(tmp.File("pids")) >> engine;
    ASSERT_GT(engine, 0);
    EXPECT_TRUE(ProcessGone(engine));
}

#ifdef CALV_CLI
// Ctrl-C reaches the command, not the engine, which runs in its own process group: the command
// stops the engine's group itself.
TEST(SbemRunProgram, CtrlCStopsTheEnginesGroup) {
    TempFolder tmp("sbemrun-cli");
    TExecProcess cli("", CALV_CLI,
                     {"sbem-run", Example("uk_office.bld"), tmp.File("run"), "--engine", StandIn});
    ::setenv("CALVANE_STANDIN_BEHAVIOUR", "hang", 1);
    ::setenv("CALVANE_STANDIN_PIDS", tmp.File("pids").c_str(), 1);
    ::setenv("CALVANE_USER", tmp.File("user").c_str(), 1);
    ::setenv("CALVANE_DATA", (std::string(CALV_SOURCE_DIR) + "/data").c_str(), 1);
    bool sent = false;
    cli.WaitMilliseconds = 20;
    cli.OnAbort = [&](TExecProcess &p) {
        if (!sent && fs::exists(tmp.File("pids")) && fs::file_size(tmp.File("pids")) > 0) {
            ::kill(p.ProcessId, SIGINT);
            sent = true;
        }
        return false;
    };
    EXPECT_TRUE(cli.Execute(30));
    ::unsetenv("CALVANE_STANDIN_BEHAVIOUR");
    ::unsetenv("CALVANE_STANDIN_PIDS");
    ::unsetenv("CALVANE_USER");
    ::unsetenv("CALVANE_DATA");
    EXPECT_TRUE(sent);
    EXPECT_EQ(cli.ExitStatus, 130) << cli.Output;
    EXPECT_NE(cli.Output.find("interrupted: the SBEM engine was stopped"), std::string::npos)
        << cli.Output;
    pid_t engine = 0, child = 0;
    std::ifstream(tmp.File("pids")) >> engine >> child;
    ASSERT_GT(child, 0);
    for (int i = 0; i < 200 && !ProcessGone(child); ++i)
        ::usleep(10000);
    EXPECT_TRUE(ProcessGone(child));
    EXPECT_TRUE(ProcessGone(engine));
}
#endif

} // namespace
