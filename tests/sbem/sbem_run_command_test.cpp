// "calvane-cli sbem-run": what it prints of the stand-in engine's results, and what it says and
// answers when the engine fails, is missing, hangs or is interrupted, or the project is not
// ready.
#include "sbem/sbem_run_command.h"

#include "process_probe.h"
#include "sbem/exec_process.h"
#include "support/shipped_datamodule.h"

#include <gtest/gtest.h>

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

// Runs the command inside the test process, with its two output streams caught in strings and its
// exit status returned by Run.
class SbemRunCommand : public ::testing::Test {
protected:
    int Run(
        const std::string &project, TSbemRunOptions options,
        std::function<bool()> interrupted = [] { return false; }) {
        // Both streams are emptied at each call, so that the checks after a second run do not see
        // the text of the first.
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
    // Two folder levels that do not exist yet: the command has to create them, and their absence
    // afterwards shows that it stopped early.
    std::string dir = (tmp.Path() / "run" / "here").string();
    std::ostringstream out, err;
};

TEST_F(SbemRunCommand, PrintsTheRatingAndTablesTheStandInGave) {
    // The expected text is worked from the stand-in's own numbers.
    const std::string expected = ReadBytes(Data + "/sbem/expected/uk_office.txt");
    // With an empty expected text, the comparisons below could pass on an empty output.
    ASSERT_FALSE(expected.empty());
    TBehaviour behaviour("ok");
    ASSERT_EQ(Run(Example("uk_office.bld"), WithStandIn()), 0) << err.str();
    // FirstDifference gives an empty string when the two texts agree.
    EXPECT_EQ(FirstDifference(expected, out.str()), "");
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(fs::exists(fs::path(dir) / "uk_office.inp"));
    // Whatever the locale, the same bytes; and read again without a run.
    InCommaLocale([&] {
        EXPECT_EQ(Run(Example("uk_office.bld"), WithStandIn()), 0) << err.str();
        EXPECT_EQ(FirstDifference(expected, out.str()), "");
    });
    TBehaviour nothing("nothing"); // a run now would leave no results
    TSbemRunOptions readOnly;
    // No engine is set in these options. With NoRun the command reads the .sim file that the runs
    // above left in dir, so the output must match once more.
    readOnly.NoRun = true;
    EXPECT_EQ(Run(Example("uk_office.bld"), readOnly), 0) << err.str();
    EXPECT_EQ(FirstDifference(expected, out.str()), "");
}

// Without results the command answers 1 and prints nothing on out; the counts, the engine's
// messages and the path of the .err file go to err.
TEST_F(SbemRunCommand, AnEngineThatGaveNoResultsFailsWithWhatItsErrorFileSays) {
    TBehaviour behaviour("errors");
    EXPECT_EQ(Run(Example("uk_office.bld"), WithStandIn()), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "calvane-cli: the SBEM engine gave no results\n"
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
        // The exit status of the command, not of the engine: in the crash case the engine ends
        // with 3 and the command still answers 0, because the results were written.
        int Status;
        std::string Err;
        // Whether results are printed, told by the heading that opens the output.
        bool Printed;
    };
    const Case cases[] = {
        {"nothing", 60, 1, "calvane-cli: the SBEM engine gave no results\n", false},
        {"hang", 0.5, 1,
         "calvane-cli: the SBEM engine gave no results: Timout while receiving "
         "response\n",
         false},
        // Its results are there: they count, and its status is said.
        {"crash", 60, 0,
         "calvane-cli: the SBEM engine ended with status 3 after writing its results\n", true},
    };
    for (const Case &c : cases) {
        TBehaviour behaviour(c.Behaviour);
        EXPECT_EQ(Run(Example("uk_office.bld"), WithStandIn(c.Timeout)), c.Status) << c.Behaviour;
        EXPECT_EQ(err.str(), c.Err) << c.Behaviour;
        EXPECT_EQ(out.str().starts_with("[Rating]\n"), c.Printed) << c.Behaviour;
    }
}

TEST_F(SbemRunCommand, WithoutAnEngineOrResultsNothingIsRun) {
    ::unsetenv("CALVANE_SBEM_ENGINE");
    // Status 2 marks a missing engine setting, while a run that fails or a project that is not
    // ready gives 1. The variable is removed first, so that the surrounding environment cannot
    // supply an engine.
    EXPECT_EQ(Run(Example("uk_office.bld"), {}), 2);
    EXPECT_EQ(err.str(),
              "calvane-cli: no SBEM engine: give --engine PROGRAM or set CALVANE_SBEM_ENGINE\n");
    // The refusal has to come before the run folder is made.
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
    // With NoRun the missing engine no longer matters: the variable is unset again, yet the answer
    // is 1 with a complaint about the .sim file, not 2 with one about the engine.
    EXPECT_EQ(Run(Example("uk_office.bld"), readOnly), 1);
    EXPECT_EQ(err.str(), "calvane-cli: no SBEM results in " + dir + ": " +
                             (fs::path(dir) / "uk_office.sim").string() + " is missing\n");
}

TEST_F(SbemRunCommand, AProjectNotReadyPrintsItsMessagesAndStartsNoEngine) {
    // An engine that would leave its mark.
    const std::string marker = tmp.File("started");
    const std::string engine = tmp.File("engine.sh");
    // The unnamed stream closes the file at the end of this statement, so the script is complete
    // before it can be started.
    std::ofstream(engine) << "#!/bin/sh\ntouch '" << marker << "'\n";
    // Without the execute permission the script could not start, and the absent marker would prove
    // nothing.
    fs::permissions(engine, fs::perms::owner_all);
    TSbemRunOptions o;
    o.Engine = engine;
    EXPECT_EQ(Run(Example("sample.bld"), o), 1);
    EXPECT_NE(err.str().find("sample.bld: Not ready for calculus\n"), std::string::npos)
        << err.str();
    // This relies on the check before it: a text that is not found gives npos, which is also
    // greater than 0.
    EXPECT_GT(err.str().find("Not ready"), 0u) << "its messages come first";
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_EQ(out.str(), "");
}

TEST_F(SbemRunCommand, AnInterruptStopsTheEngine) {
    TBehaviour behaviour("hang");
    ::setenv("CALVANE_STANDIN_PIDS", tmp.File("pids").c_str(), 1);
    // Counts the polls made once the pid file exists. The first gives 1 and lets the run go on,
    // the second gives 2 and interrupts it, so the engine has started by then.
    int asked = 0;
    // The expected 130 is 128 plus 2, the number of SIGINT, as shells report a program ended by
    // Ctrl-C.
    EXPECT_EQ(Run(Example("uk_office.bld"), WithStandIn(0),
                  [&] { return fs::exists(tmp.File("pids")) && ++asked > 1; }),
              130);
    ::unsetenv("CALVANE_STANDIN_PIDS");
    EXPECT_EQ(err.str(), "calvane-cli: interrupted: the SBEM engine was stopped\n");
    pid_t engine = 0;
    std::ifstream(tmp.File("pids")) >> engine;
    // A pid of 0 means that none was read, and the next check would then test no real process.
    ASSERT_GT(engine, 0);
    EXPECT_TRUE(ProcessGone(engine));
}

#ifdef CALV_CLI
// Ctrl-C reaches the command, not the engine, which runs in its own process group: the command
// stops the engine's group itself.
TEST(SbemRunProgram, CtrlCStopsTheEnginesGroup) {
    // This test starts the built program as a child process, so that it receives a real SIGINT.
    TempFolder tmp("sbemrun-cli");
    TExecProcess cli("", CALV_CLI,
                     {"sbem-run", Example("uk_office.bld"), tmp.File("run"), "--engine", StandIn});
    ::setenv("CALVANE_STANDIN_BEHAVIOUR", "hang", 1);
    ::setenv("CALVANE_STANDIN_PIDS", tmp.File("pids").c_str(), 1);
    ::setenv("CALVANE_USER", tmp.File("user").c_str(), 1);
    ::setenv("CALVANE_DATA", (std::string(CALV_SOURCE_DIR) + "/data").c_str(), 1);
    // Makes OnAbort send the signal once, however often it is called afterwards.
    bool sent = false;
    cli.WaitMilliseconds = 20;
    // Serves as a hook while the command runs. It returns false so that the command is not aborted
    // from here and has to end by itself after SIGINT.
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
    // Had the signal not been sent, the checks below would say nothing about Ctrl-C.
    EXPECT_TRUE(sent);
    EXPECT_EQ(cli.ExitStatus, 130) << cli.Output;
    EXPECT_NE(cli.Output.find("interrupted: the SBEM engine was stopped"), std::string::npos)
        << cli.Output;
    // The file holds the engine's pid, then that of its child. The child's end shows that the
    // whole group was stopped and not just the engine.
    pid_t engine = 0, child = 0;
    std::ifstream(tmp.File("pids")) >> engine >> child;
    ASSERT_GT(child, 0);
    // Waits up to 200 times 10 ms, 2 s in all, since the child may vanish a little after the
    // command has ended.
    for (int i = 0; i < 200 && !ProcessGone(child); ++i)
        ::usleep(10000);
    EXPECT_TRUE(ProcessGone(child));
    EXPECT_TRUE(ProcessGone(engine));
}
#endif

} // namespace
