// The process runner: what the program gets (arguments, folder, input, environment,
// descriptors), what comes back (output in order, status), and that every way out leaves no
// process, zombie or descriptor behind.
#include "sbem/exec_process.h"

#include "process_probe.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts real programs and compares what the runner reports with what the program was bound to do.
// A test builds a runner, sets its callbacks and public fields, calls Execute with a time-out in
// seconds and then reads the result fields; the settings have to be there before Execute, as the
// run uses them while it waits. The tests share this process's environment, descriptors and
// children, so a variable set or a descriptor opened here has to be undone, and the last test
// counts on finding no child left over.
extern char **environ;

using namespace calv;
using namespace calv::test;
namespace fs = std::filesystem;

namespace {

// A POSIX sh script in the folder, executable.
std::string Script(const TempFolder &folder, const std::string &name, const std::string &body) {
    const std::string path = folder.File(name);
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the script is run; Linux refuses to execute a file that is still open for writing.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// The runner with the environment the test adds to its own.
class TRunner : public TExecProcess {
public:
    using TExecProcess::TExecProcess;
    std::vector<std::string> Extra;
    std::vector<std::string> Errors, Logs;

    // The callbacks hold this object's address, so a runner must stay where it is once this was
    // called; without the call both lists stay empty.
    void Record() {
        OnError = [this](TExecProcess &, const std::string &t) { Errors.push_back(t); };
        OnLog = [this](TExecProcess &, const std::string &t) { Logs.push_back(t); };
    }

protected:
    void GetEnvironment(std::vector<std::string> &list) override {
        TExecProcess::GetEnvironment(list);
        list.insert(list.end(), Extra.begin(), Extra.end());
    }
};

// The iterator has a descriptor of its own open on the folder while it counts, so the figure is
// one too high; comparing two counts cancels that.
std::size_t OpenDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

TEST(ExecProcess, AProgramThatWritesNothingAndEndsIsDoneInOneTurn) {
    TRunner run("", "/bin/true", {});
    int turns = 0;
    run.OnAbort = [&](TExecProcess &) { return ++turns > 5; };
    // A turn may wait for 2 s, far longer than the program lives, so one turn is enough if the
    // program's end is noticed within that same wait.
    run.WaitMilliseconds = 2000;
    EXPECT_TRUE(run.Execute(10));
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(run.Output, "");
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_FALSE(run.ExitSignal.has_value());
}

TEST(ExecProcess, ALongOutputComesInPiecesInOrderAndWhole) {
    // 40 000 numbered lines: 228 894 bytes (9 × 2 + 90 × 3 + 900 × 4 + 9 000 × 5 + 30 001 × 6).
    TempFolder tmp("exec");
    const std::string program =
        Script(tmp, "count.sh", "awk 'BEGIN { for (i = 1; i <= 40000; i++) print i }'");
    std::string expected;
    for (int i = 1; i <= 40000; ++i)
        expected += std::to_string(i) + "\n";
    ASSERT_EQ(expected.size(), 228894u);
    TRunner run("", program, {});
    std::vector<std::string> pieces;
    run.OnOutput = [&](TExecProcess &, const std::string &p) { pieces.push_back(p); };
    EXPECT_TRUE(run.Execute(30));
    EXPECT_GE(pieces.size(), 4u);
    std::string joined;
    for (const std::string &p : pieces) {
        EXPECT_LE(p.size(), TExecProcess::OutputPieceSize);
        EXPECT_FALSE(p.empty());
        joined += p;
    }
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(run.Output, "") << "with a callback nothing is kept";
}

TEST(ExecProcess, TheTimeOutStopsTheProgramAndEveryProcessItStarted) {
    TempFolder tmp("exec");
    fs::copy_file(std::string(CALV_TEST_DATA_DIR) + "/sbem/office_england.inp", tmp / "office.inp");
    TRunner run("", StandInEngine, {tmp.File("office.inp"), "test"});
    run.Extra = {"CALVANE_STANDIN_BEHAVIOUR=hang", "CALVANE_STANDIN_PIDS=" + tmp.File("pids")};
    run.Record();
    run.WaitMilliseconds = 50;
    EXPECT_FALSE(run.Execute(1.5));
    EXPECT_TRUE(run.TimedOut);
    EXPECT_FALSE(run.Aborted);
    EXPECT_EQ(run.Errors, std::vector<std::string>{"Timout while receiving response"});
    EXPECT_EQ(run.LastErrorText, "Timout while receiving response");
    EXPECT_EQ(run.ExitSignal, SIGKILL);
    pid_t engine = 0, child = 0;
    std::ifstream(tmp.File("pids")) >> engine >> child;
    ASSERT_GT(engine, 0);
    ASSERT_GT(child, 0);
    EXPECT_EQ(engine, run.ProcessId);
    EXPECT_TRUE(ProcessGone(engine));
    // The child is not ours to wait for, so its end may show a little later: up to 200 looks 10 ms
    // apart, 2 s in all.
    for (int i = 0; i < 200 && !ProcessGone(child); ++i)
        ::usleep(10000);
    EXPECT_TRUE(ProcessGone(child)) << "the engine's own child " << child;
}

TEST(ExecProcess, AnAbortStopsTheProgramWithoutAnError) {
    TRunner run("", "/bin/sleep", {"30"});
    run.Record();
    int turns = 0;
    run.OnAbort = [&](TExecProcess &) { return ++turns == 3; };
    run.WaitMilliseconds = 20;
    // A time-out of 0 leaves a year, so the abort is what ends the 30 s sleep early.
    EXPECT_FALSE(run.Execute(0));
    EXPECT_EQ(turns, 3);
    EXPECT_TRUE(run.Aborted);
    EXPECT_FALSE(run.TimedOut);
    EXPECT_TRUE(run.Errors.empty());
    EXPECT_EQ(run.LastErrorText, "");
    EXPECT_EQ(run.ExitSignal, SIGKILL);
    EXPECT_TRUE(ProcessGone(run.ProcessId));
}

TEST(ExecProcess, AMissingProgramIsReportedWithTheSystemsWords) {
    TRunner run("", "/no/such/program", {"an input.inp", "test"});
    run.Record();
    EXPECT_FALSE(run.Execute(5));
    EXPECT_FALSE(run.Started);
    EXPECT_EQ(run.LastOSError, 2);
    ASSERT_EQ(run.Errors.size(), 1u);
    EXPECT_EQ(run.Errors[0], "Process not started, Error=2 (No such file or directory)<br>"
                             "command line was /no/such/program \"an input.inp\" test");
}

TEST(ExecProcess, TheProgramStartsInItsFolderOrTheOneGiven) {
    TempFolder tmp("exec");
    fs::create_directory(tmp / "work");
    const std::string program = Script(tmp, "where.sh", "pwd -P");
    // pwd -P prints the path without symbolic links, so the expected one is resolved too, in case
    // the temporary folder is reached through a link.
    const std::string real = fs::canonical(tmp.Path()).string();
    struct Case {
        std::string Folder;
        std::string Expected;
    };
    // The given folder is used if it exists; a missing one and an empty name both fall back to the
    // folder the script lies in.
    for (const Case &c : {Case{tmp.File("work"), real + "/work\n"},
                          Case{tmp.File("no such folder"), real + "\n"}, Case{"", real + "\n"}}) {
        TRunner run(c.Folder, program, {});
        EXPECT_TRUE(run.Execute(10)) << c.Folder;
        EXPECT_EQ(run.Output, c.Expected) << c.Folder;
    }
    // Without a folder part the program is the start folder's.
    TRunner bare(tmp.Path().string(), "where.sh", {});
    EXPECT_EQ(bare.Program, tmp.File("where.sh"));
    EXPECT_TRUE(bare.Execute(10));
    EXPECT_EQ(bare.Output, real + "\n");
}

TEST(ExecProcess, ATimeOutOfZeroLeavesAYear) {
    TRunner run("", "/bin/true", {});
    EXPECT_TRUE(run.Execute(0));
    EXPECT_EQ(run.Deadline - run.StartTime, std::chrono::hours(24 * 365));
    TRunner two("", "/bin/true", {});
    EXPECT_TRUE(two.Execute(2));
    // The difference is exact, which needs the deadline to be reckoned from StartTime itself and
    // not from a second look at the clock.
    EXPECT_EQ(two.Deadline - two.StartTime, std::chrono::seconds(2));
}

TEST(ExecProcess, ATimeOutBeyondAYearOrNoNumberLeavesAYear) {
    // 1e10 s in nanoseconds is past the clock's 64-bit count: it must not wrap to a past
    // deadline, which would stop the program at once.
    const auto year = std::chrono::hours(24 * 365);
    // NaN is neither less nor greater than a year, so a plain check for too large a value lets it
    // through, and -1 would put the deadline before the start.
    for (const double timeout : {1e10, 1e300, HUGE_VAL, std::nan(""), -1.0}) {
        TRunner run("", "/bin/true", {});
        EXPECT_TRUE(run.Execute(timeout)) << timeout;
        EXPECT_FALSE(run.TimedOut) << timeout;
        EXPECT_EQ(run.Deadline - run.StartTime, year) << timeout;
    }
}

TEST(ExecProcess, AChildThatOutlivesTheProgramEndsWithIt) {
    // The child keeps the output pipe open: the run must neither wait for it nor leave it.
    TempFolder tmp("exec");
    const std::string program =
        Script(tmp, "leave.sh", "sleep 3600 &\necho $! > '" + tmp.File("child") + "'\necho done");
    TRunner run("", program, {});
    run.Record();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(run.Execute(30));
    // 10 s lies well below the 30 s time-out and the child's 3600 s, so waiting for either would
    // show.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.Output, "done\n");
    EXPECT_TRUE(run.Errors.empty());
    pid_t child = 0;
    std::ifstream(tmp.File("child")) >> child;
    ASSERT_GT(child, 0);
    for (int i = 0; i < 200 && !ProcessGone(child); ++i)
        ::usleep(10000);
    EXPECT_TRUE(ProcessGone(child));
}

TEST(ExecProcess, AMegabyteOfInputToAProgramThatEchoesAsItReadsComesBackWhole) {
    // Written all first, the input would fill the program's output pipe while it still reads,
    // and both sides would wait for ever.
    std::string input;
    for (int i = 0; input.size() < 1024 * 1024; ++i)
        input += "line " + std::to_string(i) + "\n";
    TRunner run("", "/bin/cat", {});
    run.InputText = input;
    run.WaitMilliseconds = 100;
    run.Record();
    EXPECT_TRUE(run.Execute(30));
    EXPECT_TRUE(run.Errors.empty());
    EXPECT_EQ(run.Output.size(), input.size());
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of a megabyte each.
    EXPECT_TRUE(run.Output == input);
    EXPECT_EQ(run.InputText, "") << "all of it was written";
}

TEST(ExecProcess, AProgramThatClosesItsInputGivesAWriteErrorNotASignal) {
    TempFolder tmp("exec");
    // The shell closes its own standard input, and the sleep keeps it alive for a second, so the
    // write fails while the program still runs.
    const std::string program = Script(tmp, "deaf.sh", "exec 0<&-\nsleep 1");
    TRunner run("", program, {});
    // 1 MiB is more than a pipe holds by default on Linux (64 KiB), so part of it is still to be
    // written when the reader closes.
    run.InputText = std::string(1 << 20, 'x');
    run.Record();
    EXPECT_FALSE(run.Execute(10));
    ASSERT_EQ(run.Errors.size(), 1u);
    // 32 is EPIPE. Writing to a pipe without a reader also raises SIGPIPE, which by default would
    // end the test program itself.
    EXPECT_EQ(run.Errors[0], "Error no 32 when writing to CGI (Broken pipe)");
    EXPECT_TRUE(ProcessGone(run.ProcessId));
}

TEST(ExecProcess, ArgumentsArriveAsTheyAreAndErrorsJoinTheOutput) {
    TempFolder tmp("exec");
    // printf repeats its format for each argument, so the count and then each argument come out
    // closed by a bar; the echo goes to standard error.
    const std::string program =
        Script(tmp, "args.sh", "printf '%s|' \"$#\" \"$@\"\necho oops >&2\nexit 0");
    const std::string odd = "/tmp/my \"best\" office; rm -rf $HOME `x`.inp";
    TRunner run("", program, {odd, "test"});
    EXPECT_TRUE(run.Execute(10));
    EXPECT_EQ(run.Output, "2|" + odd + "|test|oops\n");
}

TEST(ExecProcess, TheEnvironmentPassesUnchangedAndInOrder) {
    ::setenv("CALV_RUNNER_PROBE", "a=b c", 1);
    std::string expected;
    // Read after the setenv, which may move the array, so the copy has the new variable in its
    // place.
    for (char **e = environ; *e; ++e)
        expected += std::string(*e) + "\n";
    TExecProcess run("", "/usr/bin/env", {});
    EXPECT_TRUE(run.Execute(10));
    ::unsetenv("CALV_RUNNER_PROBE");
    EXPECT_EQ(run.Output, expected);
    EXPECT_NE(run.Output.find("\nCALV_RUNNER_PROBE=a=b c\n"), std::string::npos);
}

TEST(ExecProcess, TheProgramGetsOnlyItsThreeStandardDescriptors) {
    // Opened without close-on-exec, as careless code would.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    TRunner run("", "/bin/ls", {"/proc/self/fd"});
    EXPECT_TRUE(run.Execute(10));
    ::close(leaked);
    // 3 is the folder ls reads.
    EXPECT_EQ(run.Output, "0\n1\n2\n3\n");
}

TEST(ExecProcess, HowTheProgramEndedIsKeptAndLogged) {
    TempFolder tmp("exec");
    struct Case {
        std::string Body;
        std::optional<int> Status;
        std::optional<int> Signal;
        std::string Log;
    };
    const Case cases[] = {
        {"exit 3", 3, std::nullopt, "exit status 3"},
        {"exit 0", 0, std::nullopt, "exit status 0"},
        {"kill -TERM $$", std::nullopt, SIGTERM, "ended by signal 15"},
    };
    for (const Case &c : cases) {
        const std::string program = Script(tmp, "end.sh", c.Body);
        TRunner run("", program, {});
        run.Record();
        // Execute tells that the run came to its end by itself, not that the program succeeded:
        // exit status 3 and a signal give true as well.
        EXPECT_TRUE(run.Execute(10)) << c.Body;
        EXPECT_EQ(run.ExitStatus, c.Status) << c.Body;
        EXPECT_EQ(run.ExitSignal, c.Signal) << c.Body;
        ASSERT_FALSE(run.Logs.empty());
        EXPECT_EQ(run.Logs.back(), c.Log);
        EXPECT_EQ(run.Logs.front(),
                  "commandLine=\"" + program + "\", StartedPath=\"" + tmp.Path().string() + "\"");
    }
}

TEST(ExecProcess, AHundredRunsLeaveNoZombieAndNoDescriptor) {
    const std::size_t before = OpenDescriptors();
    for (int i = 0; i < 100; ++i) {
        // Odd runs use /bin/true, which ignores the argument; even ones sleep for 5 s and are
        // aborted in their second turn.
        TRunner run("", i % 2 ? "/bin/true" : "/bin/sleep", {"5"});
        int turns = 0;
        // Every other run is stopped while it runs.
        run.OnAbort = [&](TExecProcess &) { return i % 2 == 0 && ++turns > 1; };
        run.WaitMilliseconds = 1;
        run.Execute(10);
    }
    EXPECT_EQ(OpenDescriptors(), before);
    int status = 0;
    // -1 asks for any child of this process: ECHILD says there is none, neither running nor a
    // zombie, while 0 would mean that one still runs.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
